// The web reader's entry points, called by the page's script (web/reader.js)
// with UTF-8 strings. One reader for the page's whole life.
#include "session/Zoom.h"
#include "web/WebReader.h"

#include <emscripten.h>

namespace {

TWebReader& Reader() {
    static TWebReader reader;
    return reader;
}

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
EMSCRIPTEN_KEEPALIVE void qkn_goto(const char* marker) {
    Reader().Goto(marker);
}
EMSCRIPTEN_KEEPALIVE void qkn_set_resume(const char* marker) {
    Reader().SetResumePage(marker);
}
EMSCRIPTEN_KEEPALIVE void qkn_resume() {
    Reader().Resume();
}
// A step of the window's zoom: in (1), out (-1) or back to actual size (0).
EMSCRIPTEN_KEEPALIVE int qkn_zoom(int step) {
    const int now = Reader().ZoomPercent();
    Reader().SetZoom(step > 0 ? ZoomStepIn(now) : step < 0 ? ZoomStepOut(now) : 100);
    return Reader().ZoomPercent();
}
// 0: the story's own colours, 1: light text on black, 2: dark text on white.
EMSCRIPTEN_KEEPALIVE void qkn_reading_colours(int scheme) {
    Reader().SetReadingColours(scheme == 1   ? TReadingColours::LightOnBlack
                               : scheme == 2 ? TReadingColours::DarkOnWhite
                                             : TReadingColours::Story);
}
EMSCRIPTEN_KEEPALIVE void qkn_file_info() {
    Reader().ShowFileInfo();
}
EMSCRIPTEN_KEEPALIVE void qkn_program_info() {
    Reader().ShowProgramInfo();
}

} // extern "C"

int main() {
    return 0;
}
