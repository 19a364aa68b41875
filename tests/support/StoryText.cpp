/*
 * Builds story text in memory and handles the files tests need. A TTempDir makes its folder on
 * construction and removes it with everything inside on destruction, so paths returned by Write
 * are good only while that object lives.
 */
#include "StoryText.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

std::string Crlf(std::initializer_list<std::string_view> lines) {
    std::string s;
    for (std::string_view l : lines) {
        s += l;
        s += "\r\n";
    }
    return s;
}

std::string Story(std::initializer_list<std::string_view> body) {
    std::string s = Crlf({"QKN", "<BODY>"});
    for (std::string_view l : body) {
        s += l;
        s += "\r\n";
    }
    return s;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TTempDir::TTempDir() {
    // mkdtemp replaces the six X's in place, so afterwards pattern holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "qkn-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    FPath = pattern;
}

TTempDir::~TTempDir() {
    // With an error code, a failed removal is ignored and does not throw from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
}

std::string TTempDir::Write(const std::string& name, std::string_view bytes) const {
    const std::string path = FPath + "/" + name;
    // Lets the name contain subfolders, such as "sub/a.qkn".
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}
