#pragma once
// A remote-configuration template in the service's own JSON format: named conditions with
// expressions, and parameters with a default value and values per condition. The stand-in's
// server evaluates it for the device that fetches.
//
//   {"conditions": [{"name": "ios", "expression": "device.os == 'ios'"}],
//    "parameters": {"isAdsOn": {"defaultValue": {"value": "true"},
//                               "conditionalValues": {"ios": {"value": "false"}}}}}
//
// Conditions understood: device.os == / != 'text', true, false, !, &&, || and parentheses.
// "parameterGroups" hold parameters too; "version", "etag", "description", "tagColor" and
// "valueType" are accepted and ignored.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/DevicePlatform.h"

namespace engine::sdk::firebase {

struct RemoteCondition {
    std::string name;
    std::string expression;
};

struct RemoteParameter {
    // nullopt: "useInAppDefault", the server sends no value and the app's default applies.
    std::optional<std::string> defaultValue;
    std::map<std::string, std::optional<std::string>> conditionalValues;  // by condition name
};

struct RemoteTemplate {
    std::vector<RemoteCondition> conditions;  // in priority order: the first true one wins
    std::map<std::string, RemoteParameter> parameters;
};

struct RemoteTemplateLoad {
    RemoteTemplate value;
    std::string error;  // "FILE: PLACE: PROBLEM"; empty when the template was good
};

RemoteTemplateLoad LoadRemoteTemplate(const std::string& path);
RemoteTemplateLoad ParseRemoteTemplate(const std::string& text, const std::string& fileName);

// The key/value pairs the server sends to a device of `platform`.
std::map<std::string, std::string> EvaluateTemplate(const RemoteTemplate& remote,
                                                    DevicePlatform platform);

}  // namespace engine::sdk::firebase
