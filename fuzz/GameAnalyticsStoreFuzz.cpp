// The GameAnalytics queue opening whatever bytes lie in ga_events.sqlite. A store it cannot
// use is moved aside unchanged under a numbered name with one error line and a new one
// starts; a store it can use opens quietly. Either way events are then queued and sent, and
// every batch the collector gets is valid JSON holding only events.

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "SdkStart.h"
#include "platform/core/Log.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"

namespace {

using engine::LogLevel;
namespace ga = engine::sdk::gameanalytics;

const fuzzing::ScratchFolder& Folder() {
    static const fuzzing::ScratchFolder folder("mc-ga-fuzz");
    return folder;
}

struct Start : fuzzing::SdkStart {
    Start()
        : SdkStart(Folder().path(), [](engine::sdk::SimSettings& sim) {
              sim.gameAnalytics.collectorReachable = false;  // batches go when asked
          }) {
        host->gameAnalytics().Initialize(std::string(32, 'g'), std::string(40, 's'));
    }
    ga::GameAnalyticsService& service() { return host->gameAnalytics(); }
    // Lines at warning or above, except the warnings about queued rows that are not events
    // (a store may hold any rows); the text of the other lines may quote the file.
    int Problems() const {
        int n = 0;
        for (const auto& line : log.lines()) {
            const bool droppedRow = line.level == LogLevel::Warning &&
                                    fuzzing::StartsWith(line.text, "GameAnalytics: queued event ");
            if (line.level >= LogLevel::Warning && !droppedRow) ++n;
        }
        return n;
    }
    // Every line is one line: nothing the file holds breaks the log.
    bool OneLineEach() const {
        for (const auto& line : log.lines()) {
            for (char c : line.text) {
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
            }
        }
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = Folder();
    folder.Empty();
    const auto file = folder.path() / "ga_events.sqlite";
    const auto aside = folder.path() / "ga_events.sqlite.damaged-1";
    const auto outbox = folder.path() / "ga_outbox.jsonl";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzing::WriteAll(file, bytes);
    {
        Start start;
        FUZZ_CHECK(start.service().initialized(), start.FirstLine());
        FUZZ_CHECK(start.OneLineEach(), start.FirstLine());
        if (std::filesystem::exists(aside)) {
            FUZZ_CHECK(start.Problems() == 1, start.FirstLine());
            FUZZ_CHECK(fuzzing::ReadAll(aside) == bytes, "the damaged store was changed");
        } else {
            FUZZ_CHECK(start.Problems() == 0, start.FirstLine());
        }
        const std::int64_t before = start.service().queued();
        start.service().AddDesignEvent("Fuzz:Event", 1.5);
        FUZZ_CHECK(start.service().queued() == before + 1, start.FirstLine());
        int batches = 0;
        while (start.service().SendBatch()) FUZZ_CHECK(++batches < 100000);
        FUZZ_CHECK(start.service().queued() == 0, std::to_string(start.service().queued()));
        start.engine.Shutdown();
    }
    bool sentOurs = false;
    std::ifstream lines(outbox);
    for (std::string line; std::getline(lines, line);) {
        const auto batch = nlohmann::json::parse(line, nullptr, false);
        FUZZ_CHECK(batch.is_object() && batch.contains("body") && batch["body"].is_string(), line);
        const auto body = nlohmann::json::parse(batch["body"].get<std::string>(), nullptr, false);
        FUZZ_CHECK(body.is_array(), line);
        for (const auto& event : body) {
            FUZZ_CHECK(event.is_object(), line);
            sentOurs = sentOurs || event.value("event_id", "") == "Fuzz:Event";
        }
    }
    FUZZ_CHECK(sentOurs, "the new event was never sent");
    Start again;
    FUZZ_CHECK(again.Problems() == 0, again.FirstLine());
    FUZZ_CHECK(!std::filesystem::exists(folder.path() / "ga_events.sqlite.damaged-2"));
    return 0;
}
