/*
 * Splits narration text at its font codes and hands the pieces to a sink in text order, without
 * copying. A section sign is held back until the next character shows whether it begins a code;
 * before ordinary text or at the end of the text it is dropped.
 */
#include "document/FontCodes.h"

#include "document/Directives.h"
#include "util/CharUtils.h"

bool HasFontCode(std::string_view text) {
    for (std::size_t at = text.find(SectionSign); at != std::string_view::npos;
         at = text.find(SectionSign, at + 1)) {
        const std::string_view code = text.substr(at, 2);
        if (code == CodeUserFont || code == CodeTextFont)
            return true;
    }
    return false;
}

void ScanFontCodes(std::string_view text, TFontCodeSink& sink) {
    bool pending = false; // the previous character was an unconsumed section sign
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == SectionSign) {
            // The newer sign stays pending, so two signs before "$" give one literal sign and then
            // a code.
            if (pending)
                sink.Literal(text.substr(i, 1));
            pending = true;
            ++i;
        } else if (pending && c == '$') {
            std::size_t end = i + 1;
            while (end < text.size() && IsDigit(text[end]))
                ++end;
            // For "a\xA7$12b", i is 2 and end is 5: the code starts at 1, is 4 long and has the
            // digits "12".
            sink.Code(i - 1, end - i + 1, true, text.substr(i + 1, end - i - 1));
            pending = false;
            i = end;
        } else if (pending && c == '%') {
            sink.Code(i - 1, 2, false, {});
            pending = false;
            ++i;
        } else {
            // Everything up to the next section sign goes as it stands.
            pending = false;
            std::size_t next = text.find(SectionSign, i);
            if (next == std::string_view::npos)
                next = text.size();
            sink.Literal(text.substr(i, next - i));
            i = next;
        }
    }
}
