#pragma once
// Bytes the process holds from the heap right now, every thread's arena and
// the large blocks mapped on their own included. Under AddressSanitizer its
// allocator keeps the count instead of glibc's.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// GCC ships the sanitizer runtime without its headers.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

inline std::size_t HeapInUse() {
    return __sanitizer_get_current_allocated_bytes();
}
#else
#include <malloc.h>

inline std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
#endif
