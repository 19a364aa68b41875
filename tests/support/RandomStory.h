#pragma once
// Random stories for comparing the author tools with the window: small,
// valid and subtly broken, from a seed, the same bytes on every machine.
// They name companions the caller writes beside them: "pic.bmp" (a small
// picture), "linked3.qkn" (a story every reader opens) and "linked4.qkn" (a
// 4.0 story the 3.0 reader refuses).

#include <cstdint>
#include <string>

std::string RandomStory(std::uint64_t seed);
