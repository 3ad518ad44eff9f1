/*
 * Turns calls for shapes, pictures and text into ImGui draw lists and draws those lists with
 * OpenGL code of its own. Painting has to happen between UiLayer::Begin, which makes the layer's
 * ImGui context current and starts a frame, and UiLayer::End, which closes the frame and passes
 * the finished lists to the backend. The backend holds the fonts, programs, buffers and textures
 * that layer and painter share. Fonts are baked into one atlas when the layer is made; a picture
 * becomes a texture the first time it is painted and is kept until the layer goes.
 */
#include "platform/render/UiPainter.h"

// Has to come before glcorearb.h, which otherwise declares only pointer types and not the
// functions called below.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Picture.h"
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

// The fonts belong to the context's atlas, so these pointers die with the context. The GL objects
// need a call to ReleaseGl, since no destructor here frees them.
struct UiPainter::Backend {
    ImGuiContext* context = nullptr;
    ImFont* regular = nullptr;  // large
    ImFont* bold = nullptr;
    ImFont* regularSmall = nullptr;
    ImFont* boldSmall = nullptr;
    // Set once SetupGl has succeeded. While it is false no picture is uploaded and End draws
    // nothing.
    bool rendererReady = false;

    // The GL side: both programs read the same vertex buffer (position, atlas coordinate,
    // colour), which is refilled each frame.
    GLuint solid = 0;
    GLint solidProjection = -1;
    GLuint textured = 0;
    GLint texturedProjection = -1;
    GLint texturedAtlas = -1;
    GLuint atlas = 0;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;

    // Pictures uploaded as textures, by file name (0: the picture could not be read).
    std::map<std::string, GLuint, std::less<>> pictures;
    GLuint PictureTexture(std::string_view file);

    // Needs the context current and the fonts built. After a false return the caller has to call
    // ReleaseGl for whatever was already made.
    bool SetupGl(std::string& error);
    void ReleaseGl();
    void Render(const ImDrawData& data) const;

    // Belongs to the current context and starts empty each frame, so the reference must not be
    // kept from one frame to the next.
    ImDrawList& list() { return *ImGui::GetBackgroundDrawList(); }
    // Opacity scales only the alpha and shade only the colour, so a shaded item covers what lies
    // below it as much as before. That equals a black layer blended on top, provided what lies
    // below is dimmed by the same share. White at alpha 0.5 with opacity 0.5 and shade 0.4 becomes
    // 102, 102, 102, 64.
    ImU32 Color(const Vector4& c, float opacity, float shade) const {
        return ImGui::ColorConvertFloat4ToU32({Clamp01(c.r) * shade, Clamp01(c.g) * shade,
                                               Clamp01(c.b) * shade, Clamp01(c.a * opacity)});
    }
    ImFont* Font(bool wantBold, float size) const {
        // Up to 26.4 pixels the 22 pixel glyphs serve, enlarged by a fifth at most. Text of 27
        // pixels takes the 56 pixel glyphs at a scale of about 0.48.
        const bool small = size <= kAtlasSmall * 1.2f;
        ImFont* b = small && boldSmall != nullptr ? boldSmall : bold;
        ImFont* r = small && regularSmall != nullptr ? regularSmall : regular;
        // Bold falls back to regular, which the UiLayer constructor fills with the built-in font
        // if need be.
        return wantBold && b != nullptr ? b : r;
    }
};

// The backend has to outlive the painter; UiLayer sees to that by declaring it first, so it is
// destroyed last.
UiPainter::UiPainter(Backend& backend) : backend_(backend) {}

// The fill's vertices carry the atlas's white texel, which is what lets Render send them to the
// solid program.
void UiPainter::Rect(Vector2 min, Vector2 max, Vector4 color, float rounding) {
    backend_.list().AddRectFilled(ToIm(min), ToIm(max), backend_.Color(color, alpha, shade),
                                  rounding);
}

void UiPainter::Picture(Vector2 min, Vector2 max, std::string_view file, Vector4 tint,
                        float rounding) {
    const GLuint texture = backend_.PictureTexture(file);
    if (texture == 0) return;
    // The texture coordinates run from 0 at the top to 1 at the bottom, so the first row of the
    // picture's pixels lands on the top edge.
    backend_.list().AddImageRounded(
        reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)), ToIm(min), ToIm(max),
        {0.0f, 0.0f}, {1.0f, 1.0f}, backend_.Color(tint, alpha, shade), rounding);
}

// Looks a file up once and keeps the answer, a failure (0) included, so a picture that cannot be
// read is not tried again each frame.
GLuint UiPainter::Backend::PictureTexture(std::string_view file) {
    // The map's std::less<> lets the view be looked up without building a string for each painted
    // picture.
    if (const auto it = pictures.find(file); it != pictures.end()) return it->second;
    GLuint texture = 0;
    if (const auto image = Pictures::Find(file); image && rendererReady) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Only level 0 is uploaded. GL's default minifying filter wants mipmaps, and without them
        // the texture would count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Keeps linear filtering at an edge from mixing in texels of the opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The unpack settings are shared by all uploads, so they are set here for tightly packed
        // rows, whatever an earlier upload left.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->width, image->height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image->rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    pictures.emplace(std::string(file), texture);
    return texture;
}

void UiPainter::RectOutline(Vector2 min, Vector2 max, Vector4 color, float rounding,
                            float thickness) {
    // The 0 passes no corner flags, which ImGui takes as rounding all four corners.
    backend_.list().AddRect(ToIm(min), ToIm(max), backend_.Color(color, alpha, shade), rounding, 0,
                            thickness);
}

// Paints the whole shape under a smaller clip rectangle instead of a smaller shape, so rounded
// corners stay where the full shape has them and the cut edge is straight.
void UiPainter::FilledRect(Vector2 min, Vector2 max, Vector4 color, FillMethod method, float amount,
                           float rounding) {
    amount = Clamp01(amount);
    if (amount <= 0.0f) return;
    if (amount >= 1.0f) {
        Rect(min, max, color, rounding);
        return;
    }
    ImDrawList& list = backend_.list();
    const ImU32 c = backend_.Color(color, alpha, shade);
    switch (method) {
        case FillMethod::Horizontal:
            // The true intersects this clip with the one in force, so a caller's PushClip still
            // holds. A rectangle from x 100 to 300 at amount 0.25 is cut at x 150.
            list.PushClipRect(ToIm(min), {min.x + (max.x - min.x) * amount, max.y}, true);
            list.AddRectFilled(ToIm(min), ToIm(max), c, rounding);
            list.PopClipRect();
            break;
        case FillMethod::Vertical:
            // Fills from the bottom up. With y counted downwards, a rectangle from y 100 to 200 at
            // amount 0.25 shows from y 175 to 200.
            list.PushClipRect({min.x, max.y - (max.y - min.y) * amount}, ToIm(max), true);
            list.AddRectFilled(ToIm(min), ToIm(max), c, rounding);
            list.PopClipRect();
            break;
        case FillMethod::Radial360: {
            // A pie from 12 o'clock, clockwise, clipped to the rectangle.
            const Vector2 centre = (min + max) * 0.5f;
            // The whole diagonal is twice the distance from the centre to a corner, so the arc's
            // straight segments stay outside the rectangle and the clip alone shapes the edge.
            const float radius = glm::length(max - min);
            // Angle 0 points to 3 o'clock and, with y down, angles grow clockwise, so 12 o'clock
            // is minus a quarter turn. An amount of 0.25 ends at angle 0.
            const float start = -3.14159265f / 2.0f;
            const float end = start + amount * 2.0f * 3.14159265f;
            list.PushClipRect(ToIm(min), ToIm(max), true);
            list.PathLineTo(ToIm(centre));
            // The segments grow with the sweep, 16 for a quarter turn and 48 for three quarters,
            // with a floor of 8 for thin slices.
            list.PathArcTo(ToIm(centre), radius, start, end,
                           std::max(8, static_cast<int>(64 * amount)));
            list.PathFillConvex(c);
            list.PopClipRect();
            break;
        }
    }
}

void UiPainter::Circle(Vector2 centre, float radius, Vector4 color) {
    // The 0 lets ImGui choose the number of segments from the radius.
    backend_.list().AddCircleFilled(ToIm(centre), radius, backend_.Color(color, alpha, shade), 0);
}

// Unlike Text this does not wrap: only line breaks in the text start a new line, and the width is
// that of the widest line.
Vector2 UiPainter::MeasureText(std::string_view text, float size, bool bold) const {
    const ImVec2 s = backend_.Font(bold, size)
                         ->CalcTextSizeA(size, 1e9f, 0.0f, text.data(), text.data() + text.size());
    return {s.x, s.y};
}

// Wraps the text to the rectangle's width, then places the block by align.y and each line by
// align.x, where 0 is the top or left edge and 1 the bottom or right. Nothing is clipped here: a
// block too tall for its rectangle sticks out, by the same amount above and below at align.y 0.5.
void UiPainter::Text(Vector2 min, Vector2 max, std::string_view text, float size, Vector4 color,
                     Vector2 align, bool bold) {
    if (text.empty() || size <= 0.0f) return;
    ImFont* font = backend_.Font(bold, size);
    const float width = std::max(1.0f, max.x - min.x);
    // The wrapping call takes a scale on the baked size, not a size in pixels: 28 pixel text from
    // the 56 pixel font gives 0.5.
    const float scale = size / font->FontSize;
    // Break into lines the way the font wraps them, then place each line on its own.
    struct Line {
        const char* begin;
        const char* end;
        float width;
    };
    // The lines point into the caller's text, which is enough because they are used up before this
    // returns.
    std::vector<Line> lines;
    const char* p = text.data();
    const char* const stop = text.data() + text.size();
    while (p < stop) {
        const char* lineEnd = std::find(p, stop, '\n');
        const char* cursor = p;
        // Runs at least once, so an empty line between two line breaks still gets its entry and
        // keeps its height.
        do {
            const char* wrap = font->CalcWordWrapPositionA(scale, cursor, lineEnd, width);
            if (wrap == cursor) wrap = std::min(lineEnd, cursor + 1);  // one wide glyph
            const ImVec2 s = font->CalcTextSizeA(size, 1e9f, 0.0f, cursor, wrap);
            lines.push_back({cursor, wrap, s.x});
            cursor = wrap;
            while (cursor < lineEnd && *cursor == ' ') ++cursor;
        } while (cursor < lineEnd);
        p = lineEnd < stop ? lineEnd + 1 : stop;
        // The outer loop stops before the empty line that follows a final line break, so it is
        // added here: "a\n" counts as two lines when the block is aligned.
        if (lineEnd < stop && p == stop) lines.push_back({p, p, 0.0f});
    }
    const float total = size * static_cast<float>(lines.size());
    // Three lines of size 20 take 60 pixels; centred in a height of 100 they start 20 below the
    // top.
    float y = min.y + (max.y - min.y - total) * align.y;
    const ImU32 c = backend_.Color(color, alpha, shade);
    for (const Line& line : lines) {
        const float x = min.x + (max.x - min.x - line.width) * align.x;
        // Only the drawn position is rounded to whole pixels. The running y keeps its fraction, so
        // rounding errors do not add up over many lines.
        backend_.list().AddText(font, size, {std::round(x), std::round(y)}, c, line.begin,
                                line.end);
        y += size;
    }
}

// The new clip can only narrow the current one. It holds for everything painted until the matching
// PopClip.
void UiPainter::PushClip(Vector2 min, Vector2 max) {
    backend_.list().PushClipRect(ToIm(min), ToIm(max), true);
}

void UiPainter::PopClip() {
    backend_.list().PopClipRect();
}

// The UI's GL drawing ----------------------------------------------------------------------

bool UiPainter::Backend::SetupGl(std::string& error) {
    solid = LinkProgram(shaders::kUiSolidVertex, shaders::kUiSolidFragment, error);
    if (solid == 0) return false;
    solidProjection = glGetUniformLocation(solid, "uProjection");
    textured = LinkProgram(shaders::kUiTexturedVertex, shaders::kUiTexturedFragment, error);
    if (textured == 0) return false;
    texturedProjection = glGetUniformLocation(textured, "uProjection");
    texturedAtlas = glGetUniformLocation(textured, "uAtlas");

    // The glyph atlas, uploaded once: white with the glyphs' coverage in alpha.
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // These pixels are owned by the font atlas and go with ClearTexData below, so the upload has
    // to come first.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    // ImGui copies this id into the draw commands that use the atlas, and Render binds the texture
    // from there.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(atlas)));
    // The glyphs are baked and the picture is in the GL: the font files and the atlas's
    // pixels would only take up memory (about 5 MB) from here on.
    io.Fonts->ClearInputData();
    io.Fonts->ClearTexData();

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The vertex array remembers the index buffer but not the array buffer binding, which is why
    // Render binds vbo again and not ibo.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    // Both programs have to take position, atlas coordinate and colour at locations 0, 1 and 2.
    // PointVertices sets where each is read from.
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glBindVertexArray(0);
    // One check stands for the GL calls above, since GL keeps an error until it is read.
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "OpenGL reported error " + std::to_string(e);
        return false;
    }
    return true;
}

// Skips names that are 0 and resets the rest to 0, so it can follow a SetupGl that stopped halfway
// and can run twice, as it does when a layer that failed to start is destroyed.
void UiPainter::Backend::ReleaseGl() {
    for (auto& [file, texture] : pictures) {
        if (texture != 0) glDeleteTextures(1, &texture);
    }
    pictures.clear();
    if (ibo != 0) glDeleteBuffers(1, &ibo);
    if (vbo != 0) glDeleteBuffers(1, &vbo);
    if (vao != 0) glDeleteVertexArrays(1, &vao);
    if (atlas != 0) glDeleteTextures(1, &atlas);
    if (textured != 0) glDeleteProgram(textured);
    if (solid != 0) glDeleteProgram(solid);
    ibo = vbo = vao = atlas = textured = solid = 0;
}

namespace {

// Vertex attribute pointers for the vertices from `first` on in the bound vertex buffer.
void PointVertices(unsigned first) {
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    // Indices count from the command's first vertex, so the pointers move instead of the indices.
    // With ImGui's usual 20 byte vertex, first 1000 starts at byte 20000.
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(ImDrawVert);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(ImDrawVert, uv)));
    // GL_TRUE maps the colour bytes 0..255 to 0..1 for the shaders.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(base + offsetof(ImDrawVert, col)));
}

}  // namespace

void UiPainter::Backend::Render(const ImDrawData& data) const {
    const int fbWidth = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
    const int fbHeight = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
    if (fbWidth <= 0 || fbHeight <= 0 || data.TotalVtxCount == 0) return;

    // Straight alpha over the scene; the framebuffer's alpha collects coverage the same way.
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha 0.5 painted over alpha 0.5 leaves 0.75 in the framebuffer: the source alpha is added
    // whole, not multiplied by itself.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Paint order alone decides what ends up on top, so face culling and the depth and stencil
    // tests must not drop a triangle.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbWidth, fbHeight);

    // Pixels to clip space, y down.
    const float left = data.DisplayPos.x;
    const float right = data.DisplayPos.x + data.DisplaySize.x;
    const float top = data.DisplayPos.y;
    const float bottom = data.DisplayPos.y + data.DisplaySize.y;
    // Each inner brace is a column, as GL expects with GL_FALSE for transpose. In an 800 x 600
    // frame, x 0 and 800 map to -1 and 1, and y 0 and 600 to 1 and -1.
    const float projection[4][4] = {
        {2.0f / (right - left), 0.0f, 0.0f, 0.0f},
        {0.0f, 2.0f / (top - bottom), 0.0f, 0.0f},
        {0.0f, 0.0f, -1.0f, 0.0f},
        {(right + left) / (left - right), (top + bottom) / (bottom - top), 0.0f, 1.0f},
    };
    // Uniforms are stored per program, so both get the projection. The solid program comes last
    // and stays in use, which is what `current` starts from.
    glUseProgram(textured);
    glUniformMatrix4fv(texturedProjection, 1, GL_FALSE, &projection[0][0]);
    glUniform1i(texturedAtlas, 0);
    glUseProgram(solid);
    glUniformMatrix4fv(solidProjection, 1, GL_FALSE, &projection[0][0]);
    GLuint current = solid;
    // The unit uAtlas was set to read.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);

    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    const ImVec2 clipOrigin = data.DisplayPos;
    const ImVec2 clipScale = data.FramebufferScale;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        // Replaces the whole storage, so the upload need not wait for draws still reading the
        // previous list.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.VtxBuffer.Size) *
                         static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list.VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.IdxBuffer.Size) *
                         static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list.IdxBuffer.Data, GL_STREAM_DRAW);
        // Matches no command's offset, so the first command drawn from each list sets the
        // pointers.
        unsigned pointedAt = ~0u;
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback != nullptr) continue;  // the painter adds none
            // Still counted from the top here. In a frame 600 high, a clip from y 100 to 150
            // becomes a scissor box that starts 450 rows up and is 50 high.
            const ImVec2 clipMin{(cmd.ClipRect.x - clipOrigin.x) * clipScale.x,
                                 (cmd.ClipRect.y - clipOrigin.y) * clipScale.y};
            const ImVec2 clipMax{(cmd.ClipRect.z - clipOrigin.x) * clipScale.x,
                                 (cmd.ClipRect.w - clipOrigin.y) * clipScale.y};
            // An empty clip shows nothing, and glScissor rejects a negative size.
            if (clipMax.x <= clipMin.x || clipMax.y <= clipMin.y) continue;
            // GL counts scissor rows from the bottom.
            glScissor(static_cast<int>(clipMin.x),
                      static_cast<int>(static_cast<float>(fbHeight) - clipMax.y),
                      static_cast<int>(clipMax.x - clipMin.x),
                      static_cast<int>(clipMax.y - clipMin.y));
            // Atlas or picture: ImGui starts a new command when the texture changes, so one
            // binding serves the whole command.
            glBindTexture(GL_TEXTURE_2D,
                          static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.GetTexID())));
            if (cmd.VtxOffset != pointedAt) {
                PointVertices(cmd.VtxOffset);
                pointedAt = cmd.VtxOffset;
            }
            // Runs of triangles that only use the atlas's white texel go to the solid
            // program; the order of the triangles, and so the blending, stays as painted.
            const ImDrawIdx* indices = list.IdxBuffer.Data + cmd.IdxOffset;
            const ImDrawVert* vertices = list.VtxBuffer.Data + cmd.VtxOffset;
            // Comparing floats exactly works because ImGui copies TexUvWhitePixel unchanged into
            // the vertices of plain fills.
            const auto isSolid = [&](unsigned triangle) {
                for (unsigned k = 0; k < 3; ++k) {
                    const ImVec2 uv = vertices[indices[triangle * 3 + k]].uv;
                    if (uv.x != white.x || uv.y != white.y) return false;
                }
                return true;
            };
            const unsigned triangles = cmd.ElemCount / 3;
            unsigned first = 0;
            while (first < triangles) {
                // Triangles that are solid, solid, textured, textured, textured, solid make three
                // draws, of 2, 3 and 1 triangles.
                const bool runSolid = isSolid(first);
                unsigned end = first + 1;
                while (end < triangles && isSolid(end) == runSolid) ++end;
                const GLuint program = runSolid ? solid : textured;
                if (program != current) {
                    glUseProgram(program);
                    current = program;
                }
                // The last argument is a byte offset into the index buffer: with 16 bit indices,
                // IdxOffset 300 and first 10 give (300 + 30) * 2 = 660.
                glDrawElements(
                    GL_TRIANGLES, static_cast<GLsizei>((end - first) * 3),
                    sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                    reinterpret_cast<const void*>((cmd.IdxOffset + first * 3) * sizeof(ImDrawIdx)));
                first = end;
            }
        }
    }

    // Leave the state the scene expects at the start of the next frame.
    glDisable(GL_SCISSOR_TEST);
    // The depth test, stencil test and face culling stay off; code that needs them has to switch
    // them on.
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
}

// UiLayer ----------------------------------------------------------------------------------

UiLayer::UiLayer() : backend_(std::make_unique<UiPainter::Backend>()) {
    IMGUI_CHECKVERSION();
    // Another ImGui context may be current, so it is put back once the layer is built.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    backend_->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(backend_->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the UI keeps no files of its own
    io.LogFilename = nullptr;

    // Pairs of first and last character, ended by 0. Static because ImGui keeps only the pointer
    // and reads the ranges when the atlas is built.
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
    // ImGui asserts on a font file it cannot open, so a missing one is skipped beforehand.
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
    // Bakes all fonts added so far, so it has to follow the last of them and come before SetupGl
    // uploads the atlas.
    io.Fonts->Build();
    io.BackendRendererName = "mischief-cat-gl";
    // Promises that Render honours VtxOffset, which lets a list with 16 bit indices hold more than
    // 65536 vertices.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    std::string glError;
    backend_->rendererReady = backend_->SetupGl(glError);
    if (!backend_->rendererReady) {
        backend_->ReleaseGl();
        error_ = "the UI drawing layer could not start: " + glError;
    }
    // Made even after a failed start, so Begin still has a painter to return; End then drops what
    // it painted.
    painter_ = std::make_unique<UiPainter>(*backend_);
    ImGui::SetCurrentContext(previous);
}

UiLayer::~UiLayer() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(backend_->context);
    backend_->ReleaseGl();
    ImGui::DestroyContext(backend_->context);
    // Begin leaves this layer's context current, so the previous one may be the context just
    // destroyed and must not be restored.
    ImGui::SetCurrentContext(previous == backend_->context ? nullptr : previous);
}

// Leaves the layer's context current on return, because the painter's calls and End work on
// whichever context is current.
UiPainter& UiLayer::Begin(int width, int height, float deltaSeconds) {
    ImGui::SetCurrentContext(backend_->context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {static_cast<float>(std::max(width, 1)),
                      static_cast<float>(std::max(height, 1))};
    // One UI unit is one frame pixel, so painter coordinates need no scaling.
    io.DisplayFramebufferScale = {1.0f, 1.0f};
    // ImGui wants a time step above zero, so a step of 0 is raised to a tenth of a millisecond.
    io.DeltaTime = std::max(deltaSeconds, 1e-4f);
    ImGui::NewFrame();
    // Ends any fade left from the last frame. The shade is not reset here; DrawUi puts it back to
    // 1 when it is done.
    painter_->alpha = 1.0f;
    return *painter_;
}

void UiLayer::End() {
    // Closes the frame even when nothing can be drawn, so that the next NewFrame finds it
    // finished.
    ImGui::Render();
    if (backend_->rendererReady) backend_->Render(*ImGui::GetDrawData());
}

}  // namespace engine
