#pragma once
// A test that needs an outside tool (Graphviz, groff, lintian...) skips where
// the tool is missing, so that a developer without it still gets a clean run.
// In CI (CI set, and not "false" or "0") a missing tool is a missing install
// step in scripts/setup.sh: there the test fails instead, so that it can never
// hide as a skip.

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

inline bool RunningInCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

// Ends the calling test (or SetUp) when `available` is false.
#define QKN_NEEDS(available, what)                                                                 \
    do {                                                                                           \
        if (!(available)) {                                                                        \
            if (RunningInCi())                                                                     \
                FAIL() << what << " is missing in CI: scripts/setup.sh must install it";           \
            GTEST_SKIP() << what << " is missing";                                                 \
        }                                                                                          \
    } while (0)
