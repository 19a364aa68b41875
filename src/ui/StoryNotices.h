#pragma once
// The bars above the page that tell what the story's own file says about how
// it reads: a story written for the 3.0 reader read by the 4.0 reader, and a
// story saved as UTF-8. Each open or reload of a story says it anew.

#include "ui/MessageBar.h"

#include <functional>

class QBoxLayout;
class TQKNFile;

class TStoryNotices {
public:
    // Adds its bars to the column, above what comes after them.
    TStoryNotices(QWidget* parent, QBoxLayout* column);

    // What the story tells, or nothing without one.
    void Show(const TQKNFile* story);

    TMessageBar* ScriptReader() const { return FScriptReader; }
    TMessageBar* Encoding() const { return FEncoding; }

    // The script reader bar's button: read the story again with the 3.0 reader.
    std::function<void()> OnReadWithScripts;

private:
    TMessageBar* FScriptReader;
    TMessageBar* FEncoding;
};
