#pragma once
// How narration's inline font codes read: "\xA7$" with the digits of a user
// font's number, "\xA7%" for the narration font, and the text between them.
// The painter switches fonts at the codes; the editor tools show where they
// stand.

#include <cstddef>
#include <string_view>

// "\xA7$" or "\xA7%" somewhere in the text, in one pass over it.
bool HasFontCode(std::string_view text);

// Receives the parts of a text in order.
class TFontCodeSink {
public:
    // Text drawn as it stands; a doubled section sign gives one of them.
    virtual void Literal(std::string_view text) = 0;
    // A code at [at, at + length) of the text: a user font's ("\xA7$", then
    // `digits`, which may be empty) or the narration font's ("\xA7%").
    virtual void Code(std::size_t at, std::size_t length, bool userFont,
                      std::string_view digits) = 0;

protected:
    ~TFontCodeSink() = default;
};

void ScanFontCodes(std::string_view text, TFontCodeSink& sink);
