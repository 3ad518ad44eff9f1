// The consent service reading whatever bytes lie in consent.json. A file it can use gives a
// known status quietly; any other is moved aside unchanged under a numbered name with one
// error line, and the player is asked again (status unknown). Either way the next answer is
// written whole and read back on the next start without complaint.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "SdkStart.h"
#include "platform/core/Log.h"
#include "platform/sdk/ump/ConsentInformation.h"

namespace {

using engine::LogLevel;
namespace ump = engine::sdk::ump;

const fuzzing::ScratchFolder& Folder() {
    static const fuzzing::ScratchFolder folder("mc-consent-fuzz");
    return folder;
}

struct Start : fuzzing::SdkStart {
    Start() : SdkStart(Folder().path(), nullptr) {}
    ump::ConsentService& consent() { return host->consent(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = Folder();
    folder.Empty();
    const auto file = folder.path() / "consent.json";
    const auto aside = folder.path() / "consent.json.damaged-1";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzing::WriteAll(file, bytes);
    {
        Start start;
        const auto status = start.consent().status();
        FUZZ_CHECK(
            status == ump::ConsentStatus::Unknown || status == ump::ConsentStatus::NotRequired ||
            status == ump::ConsentStatus::Required || status == ump::ConsentStatus::Obtained);
        if (std::filesystem::exists(aside)) {
            FUZZ_CHECK(start.log.CountAtLeast(LogLevel::Error) == 1, start.FirstLine());
            FUZZ_CHECK(start.log.lines().size() == 1, start.FirstLine());
            FUZZ_CHECK(fuzzing::ReadAll(aside) == bytes, "the damaged file was changed");
            FUZZ_CHECK(!std::filesystem::exists(file), "the damaged file is still in place");
            FUZZ_CHECK(status == ump::ConsentStatus::Unknown);
        } else {
            FUZZ_CHECK(start.log.lines().empty(), start.FirstLine());
            FUZZ_CHECK(fuzzing::ReadAll(file) == bytes, "a good file was changed by reading it");
        }
        // An answer from the player (the headless form consents at once) is saved.
        bool done = false;
        ump::ConsentRequestParameters request;
        start.consent().Update(request, [&](const auto&) {
            start.consent().ShowFormIfRequired([&](const auto&) { done = true; });
        });
        for (int frame = 0; frame < 10 && !done; ++frame) start.engine.RunFrames(1);
        FUZZ_CHECK(done, "the consent flow did not finish");
        FUZZ_CHECK(start.consent().CanRequestAds());
        start.engine.Shutdown();
    }
    Start again;
    FUZZ_CHECK(again.log.lines().empty(), again.FirstLine());
    FUZZ_CHECK(again.consent().status() == ump::ConsentStatus::Obtained);
    return 0;
}
