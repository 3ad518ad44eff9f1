/*
 * Turns one reading per frame into scaled, unscaled and fixed time, and offers the running
 * engine's values through static functions. Sample moves the frame values forward; DueFixedSteps
 * then tells how far fixed time lags behind, and BeginFixedStep moves it up one step at a time.
 * Between BeginFixedStep and EndFixedSteps the static time and deltaTime read the fixed values
 * instead.
 */
#include "platform/core/Time.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace engine {

Clock::Clock(ClockMode mode, double manualFrameTime)
    : mode_(mode),
      manualFrameTime_(manualFrameTime),
      start_(std::chrono::steady_clock::now()),
      last_(start_) {}

void Clock::Sample() {
    double unscaled;
    if (mode_ == ClockMode::Manual) {
        // Every manual frame, the first included, lasts exactly one frame time.
        unscaled = manualFrameTime_;
        manualRealtime_ += unscaled;
    } else {
        const auto now = std::chrono::steady_clock::now();
        // The first real frame gets zero, so the time between construction and the first sample
        // does not count as a step.
        unscaled = frameCount_ == 0 ? 0.0 : std::chrono::duration<double>(now - last_).count();
        last_ = now;
    }
    ++frameCount_;
    unscaledDeltaTime_ = unscaled;
    unscaledTime_ += unscaled;
    // The cap comes before the scale: a one-second stall at scale 2 with the default cap gives 2/3
    // of a second.
    deltaTime_ =
        paused_ ? 0.0 : std::min(unscaled, static_cast<double>(maximumDeltaTime_)) * timeScale_;
    time_ += deltaTime_;
}

double Clock::realtimeSinceStartup() const {
    if (mode_ == ClockMode::Manual) return manualRealtime_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Clock::SetTimeScale(float scale) {
    timeScale_ = std::max(0.0f, scale);
}

int Clock::DueFixedSteps() {
    // Fixed time chases scaled time; a tiny tolerance keeps 50 Hz steps at 90 frames a second
    // from drifting by one step through rounding.
    const double due = (time_ - fixedTime_) / fixedDeltaTime_ + 1e-6;
    // With time 0.05, fixed time 0 and steps of 0.02, 2.5 steps are due and 2 is returned; the
    // half waits for later frames.
    return due < 1.0 ? 0 : static_cast<int>(due);
}

void Clock::BeginFixedStep() {
    inFixedStep_ = true;
    fixedTime_ += fixedDeltaTime_;
}

void Clock::EndFixedSteps() {
    inFixedStep_ = false;
}

void Clock::CatchUpFixedTime() {
    const int behind = DueFixedSteps();
    // Skips whole steps only, so the leftover fraction of a step is kept.
    if (behind > 0) fixedTime_ += behind * static_cast<double>(fixedDeltaTime_);
}

namespace {
Clock& C() {
    return Engine::Current().clock();
}
}  // namespace

float Time::deltaTime() {
    const Clock& c = C();
    return c.inFixedStep() ? c.fixedDeltaTime() : c.deltaTime();
}
float Time::unscaledDeltaTime() {
    return C().unscaledDeltaTime();
}
float Time::time() {
    const Clock& c = C();
    return c.inFixedStep() ? c.fixedTime() : c.time();
}
float Time::unscaledTime() {
    return C().unscaledTime();
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(C().realtimeSinceStartup());
}
float Time::timeScale() {
    return C().timeScale();
}
void Time::SetTimeScale(float scale) {
    C().SetTimeScale(scale);
}
float Time::fixedDeltaTime() {
    return C().fixedDeltaTime();
}
float Time::maximumDeltaTime() {
    return C().maximumDeltaTime();
}
std::int64_t Time::frameCount() {
    return C().frameCount();
}

}  // namespace engine
