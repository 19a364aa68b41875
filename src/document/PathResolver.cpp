// Placeholder until path resolution lands.
#include "document/PathResolver.h"
#include "platform/SysUtils.h"

std::string ResolveStoryPath(const std::string& ansiName, const std::string&) {
    return FileExists(ansiName) ? ansiName : std::string();
}
