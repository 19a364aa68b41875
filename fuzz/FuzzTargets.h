#pragma once
// The work of each fuzzer, as plain functions: the libFuzzer entry points call
// them, and so does the regression test that replays every input a fuzzer
// ever tripped over. Each returns 0; a fault shows as a crash, a sanitizer
// report or an abort on a broken invariant.

#include <cstddef>
#include <cstdint>

// Loads the bytes as a story and parses it with every version class.
int FuzzParse(const std::uint8_t* data, std::size_t size);
// The same, then draws and measures every page on a recording canvas.
int FuzzDraw(const std::uint8_t* data, std::size_t size);
// The same, then releases every key 0x00-0xFF on every page.
int FuzzKeys(const std::uint8_t* data, std::size_t size);
// One font specification line.
int FuzzFontSpec(const std::uint8_t* data, std::size_t size);
// One image line on the page of a version 4.0 story, drawn in an empty
// scratch folder that holds a single tiny picture.
int FuzzImageLine(const std::uint8_t* data, std::size_t size);

// One picture file, read as an image line would read it.
int FuzzPicture(const std::uint8_t* data, std::size_t size);

// A story, expanded from a small input (see FuzzCanvas.cpp), drawn on the
// real Qt canvas. Needs QtGui; it makes its own offscreen QGuiApplication
// when there is none. Not among the targets below, which run without one.
int FuzzCanvas(const std::uint8_t* data, std::size_t size);

// Looks a target up by the name of its regression folder ("parse", "draw",
// "keys", "fontspec", "imageline", "picture"); null for an unknown name.
using TFuzzTarget = int (*)(const std::uint8_t*, std::size_t);
TFuzzTarget FindFuzzTarget(const char* name);
