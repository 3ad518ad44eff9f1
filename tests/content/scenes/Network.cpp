/*
 * Thin calls onto the engine's application, screen and quality settings, which hold all the state;
 * nothing here undoes what a test sets.
 */
#include "Network.h"

#include "platform/app/Application.h"

namespace scene_test {

void SetOnline(bool online) {
    engine::Application::SetNetworkMode(online ? engine::NetworkMode::Online
                                               : engine::NetworkMode::Offline);
}
void SetPlatform(const std::string& name) {
    // The name must be one ParsePlatform knows, since value() needs a result.
    engine::Application::Service().SetPlatform(engine::ParsePlatform(name).value());
}
int TargetFrameRate() {
    return engine::Application::targetFrameRate();
}
int SleepTimeout() {
    return engine::Screen::sleepTimeout();
}
int OpenedUrlCount() {
    return static_cast<int>(engine::Application::Service().openedUrls().size());
}
std::string LastOpenedUrl() {
    const auto& urls = engine::Application::Service().openedUrls();
    // Calling back() on an empty list is undefined, hence the empty string.
    return urls.empty() ? std::string() : urls.back();
}

int QualityLevel() {
    return engine::QualitySettings::GetQualityLevel();
}

}  // namespace scene_test
