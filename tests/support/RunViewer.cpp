/*
 * Runs the viewer in a forked child and returns its exit status and output. Output goes to
 * temporary files, not pipes, so a child that prints much cannot block while the parent waits.
 * They are read once the child has ended, then deleted.
 */
#include "RunViewer.h"
#include "StoryText.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

TRunResult RunViewer(const std::vector<std::string>& args, const TRunSetup& setup) {
    char outName[] = "/tmp/qkn-out-XXXXXX";
    char errName[] = "/tmp/qkn-err-XXXXXX";
    const int out = mkstemp(outName);
    const int err = mkstemp(errName);
    TRunResult r;
    const pid_t pid = fork();
    if (pid == 0) {
        if (!setup.StdoutPath.empty()) {
            const int target = open(setup.StdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (target < 0)
                _exit(126);
            // From here out refers to the caller's file, so the dup2 onto 1 below writes there and
            // r.Out stays empty.
            dup2(target, out);
        }
        const int in =
            open(setup.StdinPath.empty() ? "/dev/null" : setup.StdinPath.c_str(), O_RDONLY);
        if (in < 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        std::string exe = QKN_VIEWER_EXE;
        argv.push_back(exe.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        // Applied after the clearing, so Env can set DISPLAY again.
        for (const auto& [name, value] : setup.Env)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        if (setup.KillAfterSeconds > 0)
            alarm(setup.KillAfterSeconds); // the timer outlives exec
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The child exits with 126 or 127 when set-up or execv fails; SIGALRM, 14, gives 128 + 14 =
    // 142.
    r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    close(out);
    close(err);
    r.Out = ReadFile(outName);
    r.Err = ReadFile(errName);
    unlink(outName);
    unlink(errName);
    return r;
}
