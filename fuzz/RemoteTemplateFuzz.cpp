// The remote-config template reader on arbitrary text, then the server's evaluation of what
// it accepted for every kind of device, then the value conversions the game reads through.
// A rejected template names the file and leaves an empty template (the game keeps its
// defaults); an accepted one has named, distinct conditions whose expressions evaluate
// without error on every device, and serves only keys it defines.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "FuzzCheck.h"
#include "platform/sdk/firebase/RemoteConfig.h"
#include "platform/sdk/firebase/RemoteTemplate.h"

namespace {

using engine::sdk::DevicePlatform;
using namespace engine::sdk::firebase;

void CheckConversions(const std::string& text) {
    const ConfigValue value(text, ValueSource::RemoteValue);
    FUZZ_CHECK(value.StringValue() == text);
    const double d = value.DoubleValue();
    FUZZ_CHECK(std::isfinite(d), text);
    const std::int64_t whole = value.LongValue();
    // A number text reads the same number either way, up to the truncation of a fraction.
    if (d != 0.0 && std::fabs(d) < 9.0e15) {
        FUZZ_CHECK(static_cast<double>(whole) == std::trunc(d), text);
    }
    (void)value.BooleanValue();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const RemoteTemplateLoad load = ParseRemoteTemplate(text, "remote.json");
    if (!load.error.empty()) {
        FUZZ_CHECK(fuzzing::StartsWith(load.error, "remote.json: "), load.error);
        FUZZ_CHECK(load.value.conditions.empty() && load.value.parameters.empty(), load.error);
        return 0;
    }

    std::set<std::string> conditionNames;
    for (const RemoteCondition& c : load.value.conditions) {
        FUZZ_CHECK(!c.name.empty());
        // Conditions are picked by name; two of one name would make one of them unreachable.
        FUZZ_CHECK(conditionNames.insert(c.name).second, c.name);
    }
    for (const auto& [key, parameter] : load.value.parameters) {
        for (const auto& [condition, value] : parameter.conditionalValues) {
            FUZZ_CHECK(conditionNames.count(condition) == 1, key + " / " + condition);
        }
        if (parameter.defaultValue) CheckConversions(*parameter.defaultValue);
        for (const auto& [condition, value] : parameter.conditionalValues) {
            if (value) CheckConversions(*value);
        }
    }

    for (const DevicePlatform platform :
         {DevicePlatform::Android, DevicePlatform::IPhone, DevicePlatform::WindowsEditor,
          DevicePlatform::OtherDesktop}) {
        const auto served = EvaluateTemplate(load.value, platform);
        for (const auto& [key, value] : served) {
            const auto it = load.value.parameters.find(key);
            FUZZ_CHECK(it != load.value.parameters.end(), key);
            const RemoteParameter& p = it->second;
            // What is served is the default or one of the conditional values, never made up.
            bool known = p.defaultValue && *p.defaultValue == value;
            for (const auto& [condition, v] : p.conditionalValues)
                known = known || (v && *v == value);
            FUZZ_CHECK(known, key);
        }
        // A parameter with a value and no conditions is served as it stands on every device.
        for (const auto& [key, p] : load.value.parameters) {
            if (p.defaultValue && p.conditionalValues.empty()) {
                const auto it = served.find(key);
                FUZZ_CHECK(it != served.end() && it->second == *p.defaultValue, key);
            }
        }
    }
    return 0;
}
