#pragma once
// Plain words after the viewer's own messages: which field is wrong and what
// form is expected. The messages themselves stay word for word.

#include "document/Sections.h"
#include "platform/SysUtils.h"

#include <functional>
#include <string>
#include <string_view>

class TLines;

// Where a load error happened: the line, and the section it was read in with
// the line of that section's first entry.
struct TErrorPlace {
    int Line = 0;
    TSection Section = TSection::None;
    int SectionStart = 0;
};

// A hint for a load error, or empty. `editorLine` numbers loaded lines as an
// editor shows them.
std::string LoadErrorHint(const TLines& lines, const TErrorPlace& place, TErrorKind kind,
                          const std::function<int(int)>& editorLine);
