// The preference store opening whatever bytes lie in its file. A file it cannot use is moved
// aside unchanged with one error line and the store starts from defaults; a file it can use
// opens quietly. Either way the store then works: a save succeeds, the next start reads it
// back without complaint, and values that were in a good file are still there.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::PreferenceStore;

// Keys the seed files hold, so values from a good file can be followed through a save.
constexpr const char* kKeys[] = {"FirstPlay", "Music", "Sound", "Vibration", "Level", "Name", ""};

const fuzzing::ScratchFolder& Folder() {
    static const fuzzing::ScratchFolder folder("mc-prefs-fuzz");
    return folder;
}

struct Snapshot {
    bool has = false;
    std::int32_t i = 0;
    std::uint32_t fBits = 0;
    std::string s;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Read(const PreferenceStore& store, const char* key) {
    Snapshot snap;
    snap.has = store.HasKey(key);
    snap.i = store.GetInt(key, -12345);
    const float f = store.GetFloat(key, -0.5f);
    std::memcpy(&snap.fBits, &f, sizeof f);
    snap.s = store.GetString(key, "(none)");
    return snap;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& folder = Folder().path();
    Folder().Empty();
    const fs::path file = folder / PreferenceStore::kFileName;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzing::WriteAll(file, bytes);

    engine::LogCapture log;
    Snapshot before[std::size(kKeys)];
    {
        PreferenceStore store(folder.string());
        const std::string aside = store.movedAsidePath();
        if (!aside.empty()) {
            FUZZ_CHECK(log.CountAtLeast(LogLevel::Error) == 1);
            FUZZ_CHECK(!fs::exists(file), "the damaged file is still in place");
            FUZZ_CHECK(fs::path(aside).parent_path() == folder, aside);
            FUZZ_CHECK(fuzzing::ReadAll(aside) == bytes,
                       "the damaged file was changed on its way aside");
            for (const char* key : kKeys) FUZZ_CHECK(!store.HasKey(key), key);
        } else {
            // Nothing else holds the file, so it is either good or damaged: never "busy".
            FUZZ_CHECK(log.CountAtLeast(LogLevel::Warning) == 0,
                       log.lines().empty() ? "" : log.lines().front().text);
        }
        for (std::size_t k = 0; k < std::size(kKeys); ++k) before[k] = Read(store, kKeys[k]);

        store.SetInt("fuzz.count", 7);
        store.SetString("fuzz.text", "it's saved");
        FUZZ_CHECK(store.Save(), log.lines().empty() ? "" : log.lines().back().text);
    }

    log.Clear();
    PreferenceStore again(folder.string());
    FUZZ_CHECK(again.movedAsidePath().empty(), "a file the store wrote itself was refused");
    FUZZ_CHECK(log.CountAtLeast(LogLevel::Warning) == 0,
               log.lines().empty() ? "" : log.lines().front().text);
    FUZZ_CHECK(again.GetInt("fuzz.count") == 7);
    FUZZ_CHECK(again.GetString("fuzz.text") == "it's saved");
    for (std::size_t k = 0; k < std::size(kKeys); ++k) {
        FUZZ_CHECK(Read(again, kKeys[k]) == before[k], kKeys[k]);
    }
    return 0;
}
