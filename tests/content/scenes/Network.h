#pragma once
// Application facts the scene tests set and read, through the application facade.

#include <string>

namespace scene_test {

void SetOnline(bool online);
// "android", "ios", "editor" or "desktop".
void SetPlatform(const std::string& name);
int TargetFrameRate();
int SleepTimeout();
int OpenedUrlCount();
std::string LastOpenedUrl();
int QualityLevel();

}  // namespace scene_test
