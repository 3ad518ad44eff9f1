#pragma once
// A real GL context off screen (no display needed) with the renderer on a headless engine.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Harness.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"

namespace testing_support {

class OffscreenRender : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override { Open(true); }
    void TearDown() override { Close(); }

    // A window, with a depth buffer of its own or without, and the renderer on a new engine.
    void Open(bool depthBuffer) {
        std::string error;
        window_ = engine::Window::Open(
            {.width = kWidth, .height = kHeight, .offscreen = true, .depthBuffer = depthBuffer},
            error);
        ASSERT_NE(window_, nullptr) << error;
        harness_ = std::make_unique<Harness>();
        renderer_ = &harness_->engine().AddService<engine::Renderer>();
        ASSERT_TRUE(renderer_->ok()) << renderer_->error();
        renderer_->SetFramebufferSize(kWidth, kHeight);
    }
    void Close() {
        harness_.reset();  // the renderer goes while its context is still there
        window_.reset();
    }

    engine::PixelImage Frame() {
        harness_->Step();
        return renderer_->ReadPixels();
    }

    Harness& h() { return *harness_; }
    engine::Renderer& renderer() { return *renderer_; }

private:
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<Harness> harness_;
    engine::Renderer* renderer_ = nullptr;
};

inline int Brightness(const glm::u8vec4& c) {
    return c.r + c.g + c.b;
}

}  // namespace testing_support
