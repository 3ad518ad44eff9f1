#pragma once
// The kind of device the stand-ins report to their services. The desktop build emulates a
// phone; the application layer decides which one and hands it over at start-up.

namespace engine::sdk {

enum class DevicePlatform {
    Android,        // remote-config conditions see device.os == 'android'
    IPhone,         // device.os == 'ios'
    WindowsEditor,  // no device.os condition matches
    OtherDesktop,   // no device.os condition matches
};

// The text a "device.os" condition compares with; empty for the desktop kinds.
inline const char* DeviceOs(DevicePlatform platform) {
    switch (platform) {
        case DevicePlatform::Android:
            return "android";
        case DevicePlatform::IPhone:
            return "ios";
        default:
            return "";
    }
}

}  // namespace engine::sdk
