#pragma once
// Releasing keys on a story as the window does, for --keys.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TQKNFile;
class TStorySession;

// Releases the keys in turn on the session, and after each has `show` show
// the page it leads to (none: nothing is drawn), so every page on the way is
// drawn as the window draws it. A reader that carries directives out leaves
// the story at the first key that carries one out, and so do the keys: the
// page that key reaches is shown, and the key's position returned; -1 when
// every key was released. What the window shows as an error box (a refused
// directive, a linked story that cannot be found or does not load, a page
// that fails to draw) raises.
int PlayKeys(TStorySession& session, const std::vector<std::uint16_t>& keys,
             const std::function<void()>& show);

// What the directive left behind by the last key does, in words: "%%END: the
// reader ends the program here".
std::string CarriedOutText(const TQKNFile& doc);
