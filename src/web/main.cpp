// The web reader's entry points, called by the page's script (web/reader.js)
// with UTF-8 strings. One reader for the page's whole life.
#include "web/WebReader.h"

#include <emscripten.h>

#include <string>

namespace {

TWebReader& Reader() {
    static TWebReader reader;
    return reader;
}

// The page's address names the page on show; kept until the next call.
std::string Address;

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void qkn_view(int width, int height, double ratio) {
    Reader().SetView(width, height, ratio);
}
EMSCRIPTEN_KEEPALIVE void qkn_open(const char* path) {
    Reader().Open(path);
}
EMSCRIPTEN_KEEPALIVE void qkn_set_reader_version(int version) {
    Reader().SetReaderVersion(version);
}
EMSCRIPTEN_KEEPALIVE int qkn_reader_version() {
    return Reader().ReaderVersion();
}
EMSCRIPTEN_KEEPALIVE void qkn_release_key(const char* key, int keypad, int shift, int alt,
                                          int ctrl) {
    Reader().ReleaseKey(key, keypad != 0, shift != 0, alt != 0, ctrl != 0);
}
EMSCRIPTEN_KEEPALIVE void qkn_choose(int label) {
    Reader().Choose(label);
}
EMSCRIPTEN_KEEPALIVE void qkn_begin() {
    Reader().Begin();
}
EMSCRIPTEN_KEEPALIVE void qkn_back() {
    Reader().Back();
}
EMSCRIPTEN_KEEPALIVE void qkn_forward() {
    Reader().Forward();
}
EMSCRIPTEN_KEEPALIVE void qkn_goto(const char* marker) {
    Reader().Goto(marker);
}
EMSCRIPTEN_KEEPALIVE const char* qkn_page_address() {
    Address = Reader().PageAddress();
    return Address.c_str();
}

} // extern "C"

int main() {
    return 0;
}
