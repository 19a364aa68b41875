#pragma once
// A story as the language server holds it, made from text in a test.

#include "app/CheckStory.h"
#include "document/EditorLines.h"
#include "document/Lines.h"
#include "document/QKNFile.h"
#include "lsp/StoryView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

class TStoryFixture {
public:
    // `text` is Windows-1252 as the file holds it; `path` is where the story
    // stands for (its folder is where named files are looked for).
    explicit TStoryFixture(std::string text, int version = 4, std::string path = "story.qkn")
        : FChecked(CheckStoryKeeping(TLines::FromBytes(std::move(text)), path, version)) {
        if (FChecked.Doc)
            FEditor = std::make_unique<TEditorLines>(FChecked.Doc->Lines());
    }

    bool Loaded() const { return FChecked.Doc != nullptr; }
    TStoryView View() const {
        EXPECT_TRUE(Loaded());
        return {*FChecked.Doc, FChecked.Doc->Lines().Text(), *FEditor};
    }
    std::string_view Text() const { return FChecked.Doc->Lines().Text(); }
    // Where the n-th (0-based) `needle` starts in the text, plus `into`.
    std::size_t At(std::string_view needle, int nth = 0, std::size_t into = 0) const {
        std::size_t at = Text().find(needle);
        for (int i = 0; i < nth && at != std::string_view::npos; ++i)
            at = Text().find(needle, at + 1);
        EXPECT_NE(at, std::string_view::npos) << needle;
        return at + into;
    }
    // The text of a span.
    std::string_view Of(TTextSpan s) const { return Text().substr(s.Begin, s.End - s.Begin); }
    const std::vector<TFinding>& Findings() const { return FChecked.Findings; }

private:
    TCheckedStory FChecked;
    std::unique_ptr<TEditorLines> FEditor;
};
