#pragma once
#include <string>
#include <vector>

// Opens the viewer window and runs it until it closes; returns the exit code.
// args: the positional command-line arguments, native paths; platformNamed:
// Qt's -platform option is among argv's; readerVersion: the format version,
// 1 to 4, whose reader the System menu starts on.
int RunViewerWindow(int& argc, char** argv, const std::vector<std::string>& args,
                    bool platformNamed, int readerVersion);
