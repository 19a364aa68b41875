#pragma once
// The language server's fuzzer: the bytes are what an editor writes to the
// server's standard input, framed or not.

#include <cstddef>
#include <cstdint>

int FuzzLsp(const std::uint8_t* data, std::size_t size);
