#pragma once

#include <cstdio>
#include <cstdlib>

// A property that must hold for every input; a failure ends the run so that the fuzzer keeps the
// input (and a replay of it fails its test).
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);                      \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
