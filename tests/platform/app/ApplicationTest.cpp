// Application facts and settings on the headless engine.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

#include "Harness.h"
#include "platform/app/Application.h"

using engine::Application;
using engine::LogLevel;
using engine::NetworkMode;
using engine::NetworkReachability;

namespace {

TEST(Application, ReportsAndroidAndTheGameVersionByDefault) {
    testing_support::Harness h;
    EXPECT_EQ(Application::platform(), engine::Platform::Android);
    EXPECT_FALSE(Application::isEditor());
    // The expected version is a macro supplied by the build, so it is not repeated here as a
    // literal.
    EXPECT_EQ(Application::version(), MC_EXPECTED_VERSION);
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::SystemSetting);
}

TEST(Application, OpensOnlyPlainWebAddresses) {
    struct Case {
        std::string url;
        bool accepted;
        // Null for accepted addresses. It is read only in the refusal branch, since searching for
        // a null string would be undefined.
        const char* inWarning;  // a fragment of the warning line of a refusal
    };
    // Scheme, host and characters are each refused with their own reason. The last row shows that
    // the scheme is matched without regard to case and that percent escapes pass.
    const std::vector<Case> cases = {
        {"https://x.y/a;rm -rf ~", false, "space"},
        {"file:///etc/passwd", false, "only http and https"},
        {"javascript:alert(document.cookie)", false, "only http and https"},
        {"https://x.y/\x1b[2J", false, "https://x.y/\\x1b[2J"},  // logged escaped
        {"https://x.y/a\nb", false, "control character"},
        {"https://x.y/\"$(id)\"", false, "percent-encoded"},
        {"http://", false, "no host"},
        {"https://play.example.com/store/apps/details?id=com.example.cat&hl=en", true, nullptr},
        {"HTTP://example.org/privacy%20policy", true, nullptr},
    };
    testing_support::Harness h;
    std::vector<std::string> expectedOpened;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Clearing per case makes the line count and lines()[0] below belong to this address
        // alone.
        h.log().Clear();
        EXPECT_EQ(Application::OpenURL(c.url), c.accepted);
        if (c.accepted) {
            expectedOpened.push_back(c.url);
            EXPECT_EQ(h.log().CountAtLeast(LogLevel::Warning), 0);
        } else {
            // Asserted rather than expected, because the next lines index the first entry and must
            // not run on an empty log.
            ASSERT_EQ(h.log().lines().size(), 1u);
            EXPECT_EQ(h.log().lines()[0].level, LogLevel::Warning);
            EXPECT_NE(h.log().lines()[0].text.find(c.inWarning), std::string::npos)
                << h.log().lines()[0].text;
        }
    }
    // The service gathers addresses across the whole loop, so this checks their order and that no
    // refused one was recorded.
    EXPECT_EQ(Application::Service().openedUrls(), expectedOpened);
    // Recorded only: no browser process was started.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    // waitpid returns -1 with ECHILD when the process has no children at all. errno has to be read
    // before another call can change it.
    EXPECT_EQ(errno, ECHILD);
}

TEST(Application, ReachabilityFollowsTheModeWhileTheGameRuns) {
    testing_support::Harness h;
    Application::SetNetworkMode(NetworkMode::Offline);
    h.Step();
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    Application::SetNetworkMode(NetworkMode::Online);
    h.Step();
    EXPECT_NE(Application::internetReachability(), NetworkReachability::NotReachable);
}

TEST(Application, AutoReachabilityNeedsAnInterfaceBeyondLoopbackAndLink) {
    using engine::detail::InterfaceInfo;
    // Each description below differs from the usable ethernet one by a single flag, so each
    // refusal has one cause.
    const InterfaceInfo loopback{.up = true, .running = true, .loopback = true, .hasAddress = true};
    const InterfaceInfo ethernet{.up = true, .running = true, .hasAddress = true};
    InterfaceInfo down = ethernet;
    down.running = false;
    InterfaceInfo linkOnly = ethernet;
    linkOnly.linkLocalOnly = true;
    InterfaceInfo noAddress = ethernet;
    noAddress.hasAddress = false;

    EXPECT_FALSE(engine::detail::AnyInterfaceOnline({}));
    // Four unusable interfaces do not add up to a connection.
    EXPECT_FALSE(engine::detail::AnyInterfaceOnline({loopback, down, linkOnly, noAddress}));
    // A single usable interface is enough, even when listed last among unusable ones.
    EXPECT_TRUE(engine::detail::AnyInterfaceOnline({loopback, linkOnly, ethernet}));
}

TEST(Application, QualityLevelIsClampedAndListenersHearChanges) {
    testing_support::Harness h;
    auto& app = Application::Service();
    std::vector<int> heard;
    const int id = app.AddQualityListener([&](int level, bool) { heard.push_back(level); });
    // The top level is the index of the last name, so the test holds for whatever number of levels
    // exists.
    const int last = static_cast<int>(engine::QualitySettings::names().size()) - 1;
    engine::QualitySettings::SetQualityLevel(0);
    engine::QualitySettings::SetQualityLevel(0);   // no change, nothing heard
    engine::QualitySettings::SetQualityLevel(99);  // clamped to the top level
    engine::QualitySettings::SetQualityLevel(-3);
    // Four calls give three notifications: 0, then 99 clamped to the last index, then -3 clamped
    // to 0. The repeated 0 is silent.
    EXPECT_EQ(heard, (std::vector<int>{0, last, 0}));
    app.RemoveQualityListener(id);
    engine::QualitySettings::SetQualityLevel(1);
    // The level still changes to 1 after removal, but the listener hears nothing, so the count
    // stays at three.
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
}

// Records each pause callback in order, so that repeated or missing ones show up.
class PauseWatcher : public engine::Behaviour {
public:
    std::vector<bool> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
};

TEST(Application, PauseAndResumeReachBehaviours) {
    testing_support::Harness h;
    PauseWatcher* watcher = nullptr;
    h.Build([&](engine::Scene& s) {
        watcher = &s.CreateObject("Watcher").AddComponent<PauseWatcher>();
    });
    Application::SetPaused(true);
    EXPECT_TRUE(Application::isPaused());
    // Pausing while already paused is not passed on, which is why true appears once in the
    // expected list.
    Application::SetPaused(true);
    Application::SetPaused(false);
    EXPECT_EQ(watcher->seen, (std::vector<bool>{true, false}));
}

TEST(RenderSettings, EnvironmentRefreshFollowsTheNewSky) {
    testing_support::Harness h;
    // The counter is compared relative to its starting value, as setting up the engine may already
    // have moved it.
    const auto before = Application::Service().environmentVersion();
    engine::RenderSettings::SetSkybox(
        {.name = "GameplaySky", .top = {0, 0, 1}, .horizon = {1, 1, 1}});
    EXPECT_EQ(Application::Service().environmentVersion(), before) << "only a refresh relights";
    engine::RenderSettings::UpdateEnvironment();
    // One refresh raises the version by exactly one.
    EXPECT_EQ(Application::Service().environmentVersion(), before + 1);
    EXPECT_EQ(engine::RenderSettings::skybox().name, "GameplaySky");
    // Colours are held as vectors with z as blue and x as red. The sky's top is pure blue and its
    // horizon white, so blue must outweigh red in the mix.
    const engine::Vector3 ambient = engine::RenderSettings::ambientLight();
    EXPECT_GT(ambient.z, ambient.x) << "a blue sky gives a bluish ambient";
}

}  // namespace
