/*
 * Starts a program with its standard output on a pipe, reads until the pipe closes and subtracts
 * its own start time from the paint time found in the text.
 */
#include "StartTiming.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

long long MonotonicNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

double SecondsToFirstPaint(const std::string& program, const std::vector<std::string>& args) {
    int pipeFds[2];
    // Close-on-exec keeps both original ends out of the child; only the copy made on its standard
    // output survives.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // Qt's warnings about the offscreen platform would only clutter the report.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const long long start = MonotonicNanoseconds();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, the read loop below would never see the end of the
    // output.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return -1;
    }

    std::string output;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            output.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    // Collects the ended child so that no zombie stays behind; its exit status does not affect the
    // result.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    const std::size_t at = output.find("first-paint ");
    if (at == std::string::npos)
        return -1;
    // 12 is the length of "first-paint ", so parsing starts at the digits.
    const long long painted = std::strtoll(output.c_str() + at + 12, nullptr, 10);
    return static_cast<double>(painted - start) / 1e9;
}
