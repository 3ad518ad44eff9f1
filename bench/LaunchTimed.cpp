// Starts a program with the moment of its start in its environment, so that it can time its
// start-up from outside itself: the clock is read here, just before the exec, and handed over
// as MC_LAUNCHED_AT_NS (CLOCK_MONOTONIC, nanoseconds).
//
//   launch_timed PROGRAM [ARGUMENTS...]
//
// Exit status: the program's own (this process becomes it), or 127 when it cannot be started.

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: launch_timed PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    setenv("MC_LAUNCHED_AT_NS", std::to_string(ns).c_str(), 1);
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "launch_timed: cannot start %s: %s\n", argv[1], std::strerror(errno));
    return 127;
}
