/*
 * Runs the viewer in a child process with its two output streams sent to temporary files, waits
 * for it to end, then reads the files back and deletes them. With files in place of pipes, a child
 * that prints a lot cannot block while the parent only waits.
 */
#include "RunViewer.h"
#include "StoryText.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

TRunResult RunViewer(const std::vector<std::string>& args) {
    char outName[] = "/tmp/qkn-out-XXXXXX";
    char errName[] = "/tmp/qkn-err-XXXXXX";
    const int out = mkstemp(outName);
    const int err = mkstemp(errName);
    TRunResult r;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        std::string exe = QKN_VIEWER_EXE;
        argv.push_back(exe.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // The headless modes must not need a display.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // An end by signal is reported as a shell does: signal 9 gives 137.
    r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    close(out);
    close(err);
    r.Out = ReadFile(outName);
    r.Err = ReadFile(errName);
    unlink(outName);
    unlink(errName);
    return r;
}
