#pragma once
// The four full-screen canvases of a scene that loads through the loader; the value is the
// index into SplashCanvases::canvases.

#include <cstdint>

enum class SplashCanvas : std::int32_t {
    InternetNotAvailable = 0,
    MainScreen = 1,
    PrivacyPolicy = 2,
    Loading = 3,
};
