#pragma once
// The UI drawing layer behind UiPainter: owns the immediate-mode drawing context, its
// fonts and its GL objects. Private to the renderer.

#include <memory>
#include <string>

#include "platform/render/UiPainter.h"

namespace engine {

class UiLayer {
public:
    UiLayer();
    ~UiLayer();
    UiLayer(const UiLayer&) = delete;
    UiLayer& operator=(const UiLayer&) = delete;

    // Empty when the layer is ready; otherwise why the UI will not be drawn.
    const std::string& error() const { return error_; }

    // Starts a UI frame of `width` x `height` pixels; returns the painter for it.
    UiPainter& Begin(int width, int height, float deltaSeconds);
    // Draws what was painted since Begin.
    void End();

private:
    std::unique_ptr<UiPainter::Backend> backend_;
    std::unique_ptr<UiPainter> painter_;
    std::string error_;
};

}  // namespace engine
