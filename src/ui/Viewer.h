#pragma once
#include <string>
#include <vector>

// Runs the viewer window; args are the positional command-line arguments.
int RunViewerWindow(int& argc, char** argv, const std::vector<std::string>& args);
