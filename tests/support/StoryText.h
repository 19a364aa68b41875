#pragma once
// Small helpers for tests that write stories: lines joined with CR LF, and a
// temporary folder that cleans up after itself, and reading a file back.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

// The lines joined with CR LF, each line ended.
std::string Crlf(std::initializer_list<std::string_view> lines);

// A minimal header that every version class reads ("QKN" without a version
// mark, no fonts), then "<BODY>" and the lines.
std::string Story(std::initializer_list<std::string_view> body);

// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::string& Path() const { return FPath; }
    // Writes the bytes to a file in the folder and returns its full path.
    std::string Write(const std::string& name, std::string_view bytes) const;

private:
    std::string FPath;
};

// Runs what follows (and the programs it starts) in `dir`, and goes back to
// the folder before when it leaves.
class TWorkingDir {
public:
    explicit TWorkingDir(const std::string& dir) : FOld(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~TWorkingDir() { std::filesystem::current_path(FOld); }
    TWorkingDir(const TWorkingDir&) = delete;
    TWorkingDir& operator=(const TWorkingDir&) = delete;

private:
    std::filesystem::path FOld;
};
