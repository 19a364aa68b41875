// The libFuzzer entry point of one target; the build compiles this file once
// per target with QKN_FUZZ_TARGET naming its function.
#include "FuzzLsp.h"
#include "FuzzTargets.h"

#ifndef QKN_FUZZ_TARGET
#error "QKN_FUZZ_TARGET names the target function"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return QKN_FUZZ_TARGET(data, size);
}
