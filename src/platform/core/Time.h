#pragma once
// The frame clock. One sample per frame (phase 1 of the frame); everything in a frame reads
// the same values. Headless runs and tests use the manual clock, which advances by a fixed
// frame time, so a run is repeatable frame for frame. Times are in seconds.

#include <chrono>
#include <cstdint>

namespace engine {

enum class ClockMode { Real, Manual };

class Clock {
public:
    explicit Clock(ClockMode mode = ClockMode::Manual, double manualFrameTime = 1.0 / 90.0);

    // Takes this frame's sample. Called once per frame by the engine.
    void Sample();

    ClockMode mode() const { return mode_; }
    void SetManualFrameTime(double seconds) { manualFrameTime_ = seconds; }
    double manualFrameTime() const { return manualFrameTime_; }

    float deltaTime() const { return static_cast<float>(deltaTime_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    float time() const { return static_cast<float>(time_); }
    double timePrecise() const { return time_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    double realtimeSinceStartup() const;
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale);
    // While the application is paused (in the background, or under a full-screen ad) game
    // time stands still whatever the time scale; real time goes on.
    void SetPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds; }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    std::int64_t frameCount() const { return frameCount_; }

    // Fixed steps: the engine asks how many are due this frame and counts each one it runs.
    int DueFixedSteps();
    void BeginFixedStep();
    void EndFixedSteps();
    // After a frame that could not run every due step, the rest are dropped.
    void CatchUpFixedTime();
    bool inFixedStep() const { return inFixedStep_; }

private:
    ClockMode mode_;
    double manualFrameTime_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_;
    double manualRealtime_ = 0.0;  // the manual clock's idea of real time
    double deltaTime_ = 0.0;
    double unscaledDeltaTime_ = 0.0;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    float timeScale_ = 1.0f;
    bool paused_ = false;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    float fixedDeltaTime_ = 0.02f;
    double fixedTime_ = 0.0;
    std::int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

// Read access to the running engine's clock, for game code. Inside a fixed step, time and
// deltaTime read the fixed clock, as the usual engines do.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static float maximumDeltaTime();
    static std::int64_t frameCount();
};

}  // namespace engine
