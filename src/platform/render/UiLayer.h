#pragma once
// The UI drawing layer behind UiPainter: owns the immediate-mode drawing context, its
// fonts and its GL objects. Private to the renderer.

#include <cstdint>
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
    // Ends the frame begun by Begin and returns a fingerprint of what was painted: two
    // frames with the same fingerprint draw the same pixels over the same background.
    std::uint64_t Close();
    // Draws the closed frame.
    void Draw();
    // Close and Draw.
    void End();

private:
    std::unique_ptr<UiPainter::Backend> backend_;
    std::unique_ptr<UiPainter> painter_;
    std::string error_;
};

}  // namespace engine
