#pragma once
// Renderer: draws the loaded scenes and the UI with OpenGL 3.3 core (the shaders are kept
// to what GLES 3 also runs). It is an engine service: it draws in the render phase (10),
// into whatever framebuffer is bound, with the GL context of the thread that made it.
//
// What it draws, in this order: the key light's shadow map (what stands still is kept in it
// from frame to frame; only what moves is drawn again, and only where its shadow may fall in
// view); the ModelRenderers held in front of
// the view (the cat's paws), in a depth range of their own before everything else; every
// visible MeshRenderer,
// ModelRenderer and CharacterFigure of the active objects (nearest first), lit in linear light
// by one directional light with its shadows and a two-colour ambient taken from the sky, and
// written as sRGB; the gradient sky in the pixels they left open (inside a building with
// RoomCells, only the shapes of the rooms the camera can see into, and the sky only where a
// window may show it: RoomVisibility.h); particles and billboards
// (camera-facing, blended); then the UI. The view is the active camera (Camera::Active());
// without one, `fallbackView`. With application settings, the sky is their sky material and
// the ambient follows it when the environment is refreshed; without, `sky`. The application's
// graphics-quality level sets how many pixels the view is drawn at and how much detail the
// meshes and particles get (GraphicsQuality.h); the UI is always drawn at full size.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace engine {

class UiPainter;

struct SkyLook {
    Vector4 top{0.47f, 0.70f, 0.96f, 1.0f};      // straight up
    Vector4 horizon{0.96f, 0.91f, 0.84f, 1.0f};  // at eye level; also the fog colour
    Vector4 ground{0.62f, 0.55f, 0.50f, 1.0f};   // light bounced up from the floor
};

struct LightLook {
    Vector3 direction{-0.35f, -1.0f, 0.45f};  // the way the light travels (world)
    Vector4 color{1.0f, 0.95f, 0.86f, 1.0f};
    float intensity = 0.55f;    // of the directional light
    float ambient = 0.62f;      // of the sky's ambient
    float fogDensity = 0.008f;  // per metre
};

struct RenderView {
    Vector3 position{0.0f, 1.6f, -4.0f};
    Quaternion rotation = kIdentity;  // forward is +z
    float fieldOfView = 60.0f;        // vertical, degrees
    float nearClip = 0.05f;           // metres
    float farClip = 200.0f;           // metres
};

// An RGBA picture, rows from the top.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // The pixel at (x, y) from the top-left, as 0..255 channels.
    glm::u8vec4 At(int x, int y) const;
};

// What one frame drew: its draw calls and the triangles they drew (an instanced call counts
// once, with the triangles of all its instances).
struct FrameDrawCounts {
    int drawCalls = 0;
    std::int64_t triangles = 0;
};

// Writes `image` as a PNG at `path` (through a temporary file, so a failed write leaves any
// older file whole). Returns an empty text, or what went wrong.
std::string WritePng(const PixelImage& image, const std::string& path);

class Renderer final : public EngineService {
public:
    // Needs a current OpenGL context; if it cannot set itself up, ok() is false and error()
    // says why, and it draws nothing.
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool ok() const;
    const std::string& error() const;

    // Size of the framebuffer in pixels; the UI is laid out in the same pixels.
    void SetFramebufferSize(int width, int height);
    int width() const;
    int height() const;

    SkyLook sky;
    LightLook light;
    RenderView fallbackView;
    bool drawEveryFrame = true;  // false: draw only frames that are captured
    bool drawInterface = true;   // false: the 3D view alone, without the UI (scene pictures)
    // false: the view draws every shape its frustum holds, whichever room of a building
    // (RoomCells) it stands in, and the sky over the whole view.
    bool cullHiddenRooms = true;

    // Captures the first frame whose unscaled time reaches `seconds` into the PNG `path`.
    void CaptureAt(std::string path, double seconds);
    bool captureDone() const;
    // Empty when the capture was written, otherwise what went wrong.
    const std::string& captureError() const;

    // Drawn on top of the UI each frame, in framebuffer pixels (test scenes, overlays). When
    // `cover` gives a colour, the overlay hides the whole frame this frame: the frame is
    // cleared to that colour and the overlay drawn over it, with neither the view nor the UI
    // under it drawn (an opaque full-screen ad).
    void SetOverlay(std::function<void(UiPainter&)> overlay,
                    std::function<std::optional<Vector4>()> cover = {});

    void OnRenderPhase() override;
    // Draws one frame now into the bound framebuffer.
    void Draw();
    // Waits until the GPU has finished the frame (for timing and captures).
    void Finish() const;
    // The bound framebuffer's pixels (call after Draw, before the buffers are swapped).
    PixelImage ReadPixels() const;

    // The key light's shadow map: its side in texels, chosen by the graphics-quality level
    // (none at the lowest, larger at higher levels; the highest without application settings)
    // unless set here. 0 draws no shadows. The map covers a square ahead of the camera at that
    // side; when what stands still (a house) fits in 1.6 million texels of that size, the map
    // covers all of it instead, at the same texel size, and keeps it from frame to frame.
    void SetShadowMapSize(std::optional<int> texels);
    int shadowMapSize() const;

    // The view the next frame is drawn from.
    RenderView CurrentView() const;
    // The pixels the last frame's 3D view was drawn at: the framebuffer's size times the
    // render scale of the graphics-quality level (GraphicsQuality.h); 0 when the frame drew
    // no view (an opaque backdrop covered it).
    int viewWidth() const;
    int viewHeight() const;
    // The 3D view's draws of the last frame: the shadow map, the shapes, the sky, particles and
    // markers, and the stretch of a smaller view over the frame (not the UI).
    const FrameDrawCounts& lastFrameCounts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
