#include "platform/render/UiPainter.h"

#include <backends/imgui_impl_opengl3.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/render/UiLayer.h"

namespace engine {

namespace {

// The Debian font package's files; the default font stands in if they are missing.
constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Glyphs are rasterised once at two sizes; text uses the smallest that is not smaller than
// asked and scales it down (scaling down more than about two and a half times blurs thin
// strokes away, so small text has its own size).
constexpr float kAtlasSmall = 22.0f;
constexpr float kAtlasLarge = 56.0f;

ImVec2 ToIm(Vector2 v) {
    return {v.x, v.y};
}

}  // namespace

struct UiPainter::Backend {
    ImGuiContext* context = nullptr;
    ImFont* regular = nullptr;  // large
    ImFont* bold = nullptr;
    ImFont* regularSmall = nullptr;
    ImFont* boldSmall = nullptr;
    bool rendererReady = false;

    ImDrawList& list() { return *ImGui::GetBackgroundDrawList(); }
    ImU32 Color(const Vector4& c, float opacity) const {
        return ImGui::ColorConvertFloat4ToU32(
            {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a * opacity)});
    }
    ImFont* Font(bool wantBold, float size) const {
        const bool small = size <= kAtlasSmall * 1.2f;
        ImFont* b = small && boldSmall != nullptr ? boldSmall : bold;
        ImFont* r = small && regularSmall != nullptr ? regularSmall : regular;
        return wantBold && b != nullptr ? b : r;
    }
};

UiPainter::UiPainter(Backend& backend) : backend_(backend) {}

void UiPainter::Rect(Vector2 min, Vector2 max, Vector4 color, float rounding) {
    backend_.list().AddRectFilled(ToIm(min), ToIm(max), backend_.Color(color, alpha), rounding);
}

void UiPainter::RectOutline(Vector2 min, Vector2 max, Vector4 color, float rounding,
                            float thickness) {
    backend_.list().AddRect(ToIm(min), ToIm(max), backend_.Color(color, alpha), rounding, 0,
                            thickness);
}

void UiPainter::FilledRect(Vector2 min, Vector2 max, Vector4 color, FillMethod method, float amount,
                           float rounding) {
    amount = Clamp01(amount);
    if (amount <= 0.0f) return;
    if (amount >= 1.0f) {
        Rect(min, max, color, rounding);
        return;
    }
    ImDrawList& list = backend_.list();
    const ImU32 c = backend_.Color(color, alpha);
    switch (method) {
        case FillMethod::Horizontal:
            list.PushClipRect(ToIm(min), {min.x + (max.x - min.x) * amount, max.y}, true);
            list.AddRectFilled(ToIm(min), ToIm(max), c, rounding);
            list.PopClipRect();
            break;
        case FillMethod::Vertical:
            list.PushClipRect({min.x, max.y - (max.y - min.y) * amount}, ToIm(max), true);
            list.AddRectFilled(ToIm(min), ToIm(max), c, rounding);
            list.PopClipRect();
            break;
        case FillMethod::Radial360: {
            // A pie from 12 o'clock, clockwise, clipped to the rectangle.
            const Vector2 centre = (min + max) * 0.5f;
            const float radius = glm::length(max - min);
            const float start = -3.14159265f / 2.0f;
            const float end = start + amount * 2.0f * 3.14159265f;
            list.PushClipRect(ToIm(min), ToIm(max), true);
            list.PathLineTo(ToIm(centre));
            list.PathArcTo(ToIm(centre), radius, start, end,
                           std::max(8, static_cast<int>(64 * amount)));
            list.PathFillConvex(c);
            list.PopClipRect();
            break;
        }
    }
}

void UiPainter::Circle(Vector2 centre, float radius, Vector4 color) {
    backend_.list().AddCircleFilled(ToIm(centre), radius, backend_.Color(color, alpha), 0);
}

Vector2 UiPainter::MeasureText(std::string_view text, float size, bool bold) const {
    const ImVec2 s = backend_.Font(bold, size)
                         ->CalcTextSizeA(size, 1e9f, 0.0f, text.data(), text.data() + text.size());
    return {s.x, s.y};
}

void UiPainter::Text(Vector2 min, Vector2 max, std::string_view text, float size, Vector4 color,
                     Vector2 align, bool bold) {
    if (text.empty() || size <= 0.0f) return;
    ImFont* font = backend_.Font(bold, size);
    const float width = std::max(1.0f, max.x - min.x);
    const float scale = size / font->FontSize;
    // Break into lines the way the font wraps them, then place each line on its own.
    struct Line {
        const char* begin;
        const char* end;
        float width;
    };
    std::vector<Line> lines;
    const char* p = text.data();
    const char* const stop = text.data() + text.size();
    while (p < stop) {
        const char* lineEnd = std::find(p, stop, '\n');
        const char* cursor = p;
        do {
            const char* wrap = font->CalcWordWrapPositionA(scale, cursor, lineEnd, width);
            if (wrap == cursor) wrap = std::min(lineEnd, cursor + 1);  // one wide glyph
            const ImVec2 s = font->CalcTextSizeA(size, 1e9f, 0.0f, cursor, wrap);
            lines.push_back({cursor, wrap, s.x});
            cursor = wrap;
            while (cursor < lineEnd && *cursor == ' ') ++cursor;
        } while (cursor < lineEnd);
        p = lineEnd < stop ? lineEnd + 1 : stop;
        if (lineEnd < stop && p == stop) lines.push_back({p, p, 0.0f});
    }
    const float total = size * static_cast<float>(lines.size());
    float y = min.y + (max.y - min.y - total) * align.y;
    const ImU32 c = backend_.Color(color, alpha);
    for (const Line& line : lines) {
        const float x = min.x + (max.x - min.x - line.width) * align.x;
        backend_.list().AddText(font, size, {std::round(x), std::round(y)}, c, line.begin,
                                line.end);
        y += size;
    }
}

void UiPainter::PushClip(Vector2 min, Vector2 max) {
    backend_.list().PushClipRect(ToIm(min), ToIm(max), true);
}

void UiPainter::PopClip() {
    backend_.list().PopClipRect();
}

// UiLayer ----------------------------------------------------------------------------------

UiLayer::UiLayer() : backend_(std::make_unique<UiPainter::Backend>()) {
    IMGUI_CHECKVERSION();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    backend_->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(backend_->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the UI keeps no files of its own
    io.LogFilename = nullptr;

    static const ImWchar kRanges[] = {
        0x0020, 0x00FF,  // Latin and Latin-1
        0x2013, 0x2026,  // dashes, quotes, bullet, ellipsis
        0x2190, 0x2193,  // arrows
        0x2713, 0x2717,  // check and cross marks
        0,
    };
    ImFontConfig config;
    // Large glyphs scaled down need no oversampling; it would only quadruple the atlas.
    config.OversampleH = 1;
    config.OversampleV = 1;
    if (std::filesystem::exists(kFontRegular)) {
        backend_->regular =
            io.Fonts->AddFontFromFileTTF(kFontRegular, kAtlasLarge, &config, kRanges);
        backend_->regularSmall =
            io.Fonts->AddFontFromFileTTF(kFontRegular, kAtlasSmall, &config, kRanges);
    }
    if (std::filesystem::exists(kFontBold)) {
        backend_->bold = io.Fonts->AddFontFromFileTTF(kFontBold, kAtlasLarge, &config, kRanges);
        backend_->boldSmall =
            io.Fonts->AddFontFromFileTTF(kFontBold, kAtlasSmall, &config, kRanges);
    }
    if (backend_->regular == nullptr) {
        Log::Warning("UI font not found; text uses the built-in font");
        ImFontConfig fallback;
        fallback.SizePixels = 26.0f;
        backend_->regular = io.Fonts->AddFontDefault(&fallback);
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool es = version != nullptr && std::string_view(version).starts_with("OpenGL ES");
    backend_->rendererReady = ImGui_ImplOpenGL3_Init(es ? "#version 300 es" : "#version 330 core");
    if (!backend_->rendererReady) error_ = "the UI drawing layer could not start";
    painter_ = std::make_unique<UiPainter>(*backend_);
    ImGui::SetCurrentContext(previous);
}

UiLayer::~UiLayer() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(backend_->context);
    if (backend_->rendererReady) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(backend_->context);
    ImGui::SetCurrentContext(previous == backend_->context ? nullptr : previous);
}

UiPainter& UiLayer::Begin(int width, int height, float deltaSeconds) {
    ImGui::SetCurrentContext(backend_->context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {static_cast<float>(std::max(width, 1)),
                      static_cast<float>(std::max(height, 1))};
    io.DisplayFramebufferScale = {1.0f, 1.0f};
    io.DeltaTime = std::max(deltaSeconds, 1e-4f);
    if (backend_->rendererReady) ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    painter_->alpha = 1.0f;
    return *painter_;
}

void UiLayer::End() {
    ImGui::Render();
    if (backend_->rendererReady) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
