#pragma once
// The one file a headless mode may write: the picture named by -o. It never
// harms the story, never blocks on a special file, and appears whole or not at
// all.

#include <cstddef>
#include <stdexcept>
#include <string>

// A failure about the output file; the message is the system's reason.
class EOutputError : public std::runtime_error {
public:
    EOutputError(std::string file, const std::string& message);
    const std::string& File() const { return FFile; }

private:
    std::string FFile;
};

// Refuses an output that is the story itself (by device and inode, so links
// count too) or that exists and is not a regular file (a FIFO would block).
void CheckOutputPath(const std::string& output, const std::string& story);

// Writes the data to a new file beside the output and renames it over the
// output: a failed write leaves the old file, or no file, behind. An existing
// output keeps its permission bits. Names are the bytes the system gave.
void WriteOutputFile(const std::string& output, const char* data, std::size_t size);
