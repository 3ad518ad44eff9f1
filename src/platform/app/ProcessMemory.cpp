#include "platform/app/ProcessMemory.h"

#include <unistd.h>

#include <fstream>

namespace engine {

std::optional<std::int64_t> ResidentKilobytes() {
    // statm: total program size, then resident pages, both in pages.
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    if (!(statm >> size >> resident)) return std::nullopt;
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return std::nullopt;
    return resident * (page / 1024);
}

}  // namespace engine
