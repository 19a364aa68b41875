#pragma once
// Releasing keys on a story as the window does, for --keys.

#include <cstdint>
#include <string>
#include <vector>

class TQKNFile;

// Releases the keys in turn. A reader that carries directives out leaves the
// story at the first key that carries one out, and so do the keys: returns
// that key's position, or -1 when every key was released. What the window
// shows as an error box (a refused directive, a linked story that cannot be
// found or does not load) raises.
int PlayKeys(TQKNFile& doc, const std::vector<std::uint16_t>& keys);

// What the directive left behind by the last key does, in words: "%%END: the
// reader ends the program here".
std::string CarriedOutText(const TQKNFile& doc);
