// A reader's step: a page drawn in an entry state hands its state on, also
// when it fails; keys lead to pages, or out of the document.
#include "StoryText.h"

#include "document/NullCanvas.h"
#include "document/QKNFile.h"
#include "session/ReaderStep.h"

#include <gtest/gtest.h>

namespace {

// Page A has one odd quote and so ends in speech. Page B holds an inline code whose number is too
// large for a 32-bit integer, which matters only if the code is read in narration. A's three
// choices cover a plain jump, a directive with a target and a directive that fails.
const std::vector<std::string_view> Body = {"<UFONT>",
                                            "A/12//FFFFFF",
                                            "<BODY>",
                                            "$$A",
                                            "an odd quote \" here",
                                            "\xA7SELECT ?",
                                            "\xA7POS b ?= B #b",
                                            "\xA7POS c ?= %%CLOSE B #c",
                                            "\xA7POS o ?= %%OPEN x #o",
                                            "\xA7&",
                                            "$$B",
                                            "\"\xA7$99999999999\" she shouts",
                                            "<END>"};

// A reader of that version with the story open.
std::unique_ptr<TStorySession> Reader(int version, TCanvas& canvas) {
    std::string bytes = Story({});
    for (std::string_view l : Body)
        bytes += std::string(l) + "\r\n";
    // Session and document both get the caller's canvas by address, so a test declares the canvas
    // before the reader and it is destroyed after it.
    auto reader = std::make_unique<TStorySession>(&canvas);
    reader->SetReaderVersion(version);
    // The document is parsed for the same version the session was just set to; the two must agree.
    reader->Adopt(CreateQKNFile(version, &canvas, TLines::FromBytes(bytes)), "story.qkn");
    return reader;
}

} // namespace

TEST(ReaderStep, HandsTheDrawingStateOnAlsoWhenTheDrawingFails) {
    TNullCanvas canvas;
    const auto reader = Reader(4, canvas);
    // A plain pointer into the session, which owns the document; it is valid as long as the reader
    // keeps this story open.
    const TQKNFile* doc = reader->CurrentFile();
    TReaderStep step(*reader);
    const TReaderStep::TDrawing first = step.Draw(0, doc->TextState());
    EXPECT_FALSE(first.Failed);
    EXPECT_EQ(first.Exit.TextMode, tmSpeech);

    // Entered in narration, B's first quote opens speech, the code falls inside it and the page
    // draws.
    const TReaderStep::TDrawing fresh = step.Draw(1, TTextState{tmNarration, tmNarration, {}});
    EXPECT_FALSE(fresh.Failed);
    // Entered in speech, the same quote closes it, so the code is read in narration and its number
    // fails to convert.
    const TReaderStep::TDrawing inSpeech = step.Draw(1, first.Exit);
    ASSERT_TRUE(inSpeech.Failed);
    EXPECT_EQ(inSpeech.Kind, TErrorKind::BadInteger);
    EXPECT_EQ(inSpeech.Message, "'99999999999' is not a valid integer value");
    EXPECT_EQ(inSpeech.Line, doc->Markers()[1].Line + 1);
    // The quote had already ended the speech when the code failed, and that state is handed on.
    EXPECT_EQ(inSpeech.Exit.TextMode, tmNarration);
    EXPECT_EQ(doc->CurrentMarker(), 1);
}

// Only the 3.0 reader carries a directive out and leaves the document.
TEST(ReaderStep, KeysLeadToPagesOrOutOfTheDocument) {
    TNullCanvas canvas;
    for (const int version : {3, 4}) {
        SCOPED_TRACE(version);
        const auto reader = Reader(version, canvas);
        const TReaderStep step(*reader);
        const std::vector<TReaderStep::TLead> keys = step.Keys(0);
        ASSERT_EQ(keys.size(), 3u);
        EXPECT_EQ(keys[0].Key, 'B');
        // Shows gives the index of the page a key leads to, or -1 when it leads to none.
        EXPECT_EQ(step.Shows(keys[0]), 1);
        EXPECT_EQ(keys[1].Action, saClose);
        // The target after the directive is kept for both readers; only what Shows makes of it
        // differs.
        EXPECT_EQ(keys[1].Marker, 1);
        EXPECT_EQ(step.Shows(keys[1]), version == 3 ? -1 : 1);
        EXPECT_TRUE(keys[2].Fails);
        EXPECT_EQ(step.Shows(keys[2]), -1);
    }
}
