#pragma once
// A broken promise of a reader under fuzzing: print what failed and abort, which libFuzzer
// reports as a crash and keeps the input that caused it.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

[[noreturn]] inline void Broken(const char* file, int line, const char* what,
                                const std::string& detail) {
    std::fprintf(stderr, "%s:%d: broken promise: %s%s%s\n", file, line, what,
                 detail.empty() ? "" : " -- ", detail.c_str());
    std::abort();
}

inline bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace fuzzing

// FUZZ_CHECK(condition) or FUZZ_CHECK(condition, detail text).
#define FUZZ_CHECK(cond, ...)                                                                \
    do {                                                                                     \
        if (!(cond)) ::fuzzing::Broken(__FILE__, __LINE__, #cond, std::string{__VA_ARGS__}); \
    } while (false)
