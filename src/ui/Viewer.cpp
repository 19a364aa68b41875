// Placeholder until the window lands.
#include "ui/Viewer.h"

#include <cstdio>

int RunViewerWindow(int&, char**, const std::vector<std::string>&) {
    std::fputs("qkn-viewer: the window is not built yet; use --dump\n", stderr);
    return 1;
}
