#include "platform/render/Renderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/render/Billboard.h"
#include "platform/render/CharacterFigure.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlShaders.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelAsset.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/Primitives.h"
#include "platform/render/RoomVisibility.h"
#include "platform/render/UiDraw.h"
#include "platform/render/UiLayer.h"
#include "platform/render/UiPainter.h"
#include "platform/render/ViewSource.h"

namespace engine {

namespace {

// A box in a mesh's own frame: its centre and half its size along each axis.
struct LocalBounds {
    Vector3 centre{0.0f};
    Vector3 half{0.5f};
};

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
    bool twoSided = false;  // drawn with both faces (the one-sided plane)
    bool box = false;       // the box: six flat faces, each on a side of its bounds
    LocalBounds bounds;     // of its vertices
};

// Corner 0..7 of `b`: bit 0 picks the far side in x, bit 1 in y, bit 2 in z.
Vector3 Corner(const LocalBounds& b, int corner) {
    return b.centre + Vector3((corner & 1) ? b.half.x : -b.half.x,
                              (corner & 2) ? b.half.y : -b.half.y,
                              (corner & 4) ? b.half.z : -b.half.z);
}

// The box around `b` placed in the world by `model`, along the world's axes.
LocalBounds WorldBox(const Matrix4& model, const LocalBounds& b) {
    const glm::mat3 turn(model);
    const glm::mat3 reach(glm::abs(turn[0]), glm::abs(turn[1]), glm::abs(turn[2]));
    return {Vector3(model * Vector4(b.centre, 1.0f)), reach * b.half};
}

template <typename Vertex>
LocalBounds BoundsOf(const std::vector<Vertex>& vertices) {
    if (vertices.empty()) return {};
    Vector3 lo = vertices.front().position;
    Vector3 hi = lo;
    for (const Vertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// The six planes of a view-projection's clip volume, facing inwards (x, y, z: the normal in
// world space; w: the offset), taken from the rows of the matrix.
struct Frustum {
    std::array<Vector4, 6> planes{};

    explicit Frustum(const Matrix4& m) {
        const auto row = [&](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
        for (int axis = 0; axis < 3; ++axis) {
            planes[static_cast<std::size_t>(axis * 2)] = row(3) + row(axis);
            planes[static_cast<std::size_t>(axis * 2 + 1)] = row(3) - row(axis);
        }
    }

    // False when the box `bounds`, placed in the world by `model`, lies wholly outside.
    bool Overlaps(const Matrix4& model, const LocalBounds& bounds) const {
        const Vector3 centre(model * Vector4(bounds.centre, 1.0f));
        const Vector3 x = Vector3(model[0]) * bounds.half.x;
        const Vector3 y = Vector3(model[1]) * bounds.half.y;
        const Vector3 z = Vector3(model[2]) * bounds.half.z;
        for (const Vector4& p : planes) {
            const Vector3 n(p);
            const float reach =
                std::abs(glm::dot(n, x)) + std::abs(glm::dot(n, y)) + std::abs(glm::dot(n, z));
            if (glm::dot(n, centre) + p.w < -reach) return false;
        }
        return true;
    }
};

// The uniforms of one build of the lit program.
struct LitProgram {
    GLuint program = 0;
    GLint viewProjection = -1, lightViewProjection = -1, toLight = -1, lightColor = -1, skyTop = -1,
          skyGround = -1, fogColor = -1, fogDensity = -1, camera = -1, shadowMap = -1;
};

// Half the side of the square the key light's shadows cover, centred ahead of the camera.
constexpr float kShadowReach = 6.5f;

// The share of the depth buffer kept for what is drawn in front of the view (the cat's paws);
// the scene takes the rest behind it.
constexpr double kInFrontDepth = 0.02;

struct SpriteVertex {
    Vector3 position;
    Vector2 corner;  // -1..1 across the sprite
    Vector4 color;
    float rim;  // 1 for markers
};

Vector3 Rgb(const Vector4& c) {
    return {c.r, c.g, c.b};
}

// An sRGB colour in linear light (the lit program's inputs and the light it adds up).
Vector3 Linear(const Vector3& c) {
    // The lit program's own gamma of 2 (see GlShaders.h), so sky and shapes agree.
    const Vector3 positive = glm::max(c, Vector3(0.0f));
    return positive * positive;
}

}  // namespace

glm::u8vec4 PixelImage::At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

struct Renderer::Impl {
    std::string error;
    int width = 1280;
    int height = 720;

    // The lit program for each surface pattern (SurfacePattern's order), with the key light's
    // shadow and without: each paints its own pattern only, so a pixel pays for no other.
    static constexpr std::size_t kPatterns = 4;
    std::array<LitProgram, kPatterns> litShadowed;
    std::array<LitProgram, kPatterns> litPlain;
    GLuint shadowProgram = 0;
    GLint shadowViewProjection = -1;
    // The shadow map comes in two layers: the still casters' depth, drawn again only when one
    // of them (or the map's place) changes, and a copy of it with this frame's moving casters
    // added (Granny, the dog, what is carried or thrown). There are two copies, drawn in turn:
    // one is read by this frame's lit pass while the other is drawn for the next. A copy is
    // only brought back to the still layer where the moving casters were drawn into it.
    struct TexelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1 and y1 past the last texel
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    struct ShadowTarget {
        GLuint texture = 0;
        GLuint framebuffer = 0;
        std::vector<TexelRect> differs;  // where it may differ from the still layer
    };
    std::array<ShadowTarget, 3> shadowTargets{};  // the still casters, and the two copies
    int shadowWidth = 0, shadowHeight = 0;        // of the textures made
    GLuint shadowRead = 0;                        // the texture the next lit pass reads
    std::optional<std::uint64_t> stillShadowKey;  // what the still layer holds
    // How long each still-looking component has stood where it is, in frames.
    struct Stillness {
        Matrix4 model{1.0f};
        int frames = 0;
        std::uint64_t seen = 0;
    };
    std::unordered_map<const void*, Stillness> stillness;
    std::uint64_t frameNumber = 0;
    // Where the shadow map lies this frame, seen from the light.
    struct ShadowLayout {
        Matrix4 lightViewProjection{1.0f};
        int width = 0;
        int height = 0;
    };
    ShadowLayout shadowLayout;
    // Each frame's shadow map is drawn before its view and read by the next frame's, so the
    // rasteriser draws it while the view is handed over and the lit pass never waits for it:
    // the shadows are a frame behind what casts them.
    bool shadowReady = false;
    int drawnShadowSize = 0;  // the texel size the last frame's map was drawn for
    Matrix4 worldToShadow{1.0f};
    GLuint sky = 0;
    GLint skyInverse = -1, skyCamera = -1, skyTop = -1, skyHorizon = -1, skyGround = -1,
          skyToLight = -1, skyLightColor = -1;
    GLuint sprite = 0;
    GLint spriteViewProjection = -1, spriteShade = -1;
    // What this frame's black curtains (a fade, a panel's dim) leave of the view (1: none).
    // The view's light is dimmed by it as the view is drawn, instead of the curtains being
    // blended over the frame (BlackCurtains).
    float viewShade = 1.0f;
    GLuint emptyVao = 0;
    GLuint instanceVbo = 0;
    GLuint spriteVao = 0;
    GLuint spriteVbo = 0;
    static constexpr std::size_t kShapes = 5;
    std::array<GpuMesh, kShapes * 2> meshes{};        // [shape * 2 + detail]
    std::map<const ModelMesh*, GpuMesh> modelMeshes;  // static meshes of models, uploaded once
    std::map<const ModelMesh*, std::shared_ptr<const ModelAsset>> modelOwners;
    std::deque<GpuMesh>
        skinned;  // this frame's posed meshes, reused frame to frame (kept in place)
    std::size_t skinnedUsed = 0;
    std::vector<ModelVertex> posed;
    std::vector<SpriteVertex> sprites;
    std::unique_ptr<UiLayer> ui;
    std::function<void(UiPainter&)> overlay;
    std::function<std::optional<Vector4>()> overlayCover;

    std::string capturePath;
    double captureAt = 0.0;
    bool capturePending = false;
    bool captureDone = false;
    std::string captureError;

    bool Setup();
    bool SetupLit(LitProgram& p, bool shadows, std::size_t pattern);
    void Release();
    void Upload(MeshShape shape, MeshDetail detail);
    const GpuMesh* UploadModel(const std::shared_ptr<const ModelAsset>& asset,
                               const ModelMesh& mesh);
    const GpuMesh* UploadPosed(const ModelMesh& mesh, const std::vector<ModelVertex>& vertices);
    void AddModel(const ModelRenderer& renderer, const RenderView& view, float seconds);
    void AddFigureModel(const CharacterFigure& figure, const Matrix4& world, const RenderView& view,
                        float seconds);
    // Instances of one mesh drawn in one call.
    struct Batch {
        const GpuMesh* mesh;
        std::size_t pattern;  // SurfacePattern; the view's pass draws it with its program
        std::size_t first;    // in `instances`
        std::size_t count;
        bool keyLit = true;  // the view's pass looks its pixels up in the shadow map
    };
    // Marks the draws that have stood still for a while.
    void MarkStill();
    // Where the key light's shadow map lies this frame, at the texel size of a square of
    // `size` texels: over everything that stands still when that fits, otherwise a square
    // ahead of the camera.
    ShadowLayout FitShadowMap(const RenderView& view, const Vector3& toLight, int size) const;
    // Brings the shadow map up to date: the still layer when it has changed, and this frame's
    // moving casters over one of the copies, never `inUse` (the texture a lit pass already
    // handed over reads). Leaves the new map in `shadowRead` and `worldToShadow`; returns
    // whether the still layer was drawn again.
    bool DrawShadows(GLuint inUse);
    // Draws `batches` into the bound shadow target, over what it holds or cleared first.
    void DrawCasters(const std::vector<Batch>& batches, bool clear);
    // The texels of the shadow map that `batches` may cover: a rectangle for each instance,
    // those that overlap merged.
    std::vector<TexelRect> CoveredTexels(const std::vector<Batch>& batches) const;
    // Makes the shadow targets `texelsAcross` x `texelsUp`.
    void MakeShadowTargets(int texelsAcross, int texelsUp);
    // Leaves out what neither the view nor the shadow map can show, orders what is left and
    // hands the GL its per-instance data.
    // `lightDirection`: the way the key light travels (unit length); `viewPosition`: the
    // camera's.
    void SortAndUploadInstances(const Matrix4& viewProjection,
                                const std::optional<Matrix4>& lightViewProjection,
                                const Vector3& lightDirection, const Vector3& viewPosition);
    // The shadow map's size at the current graphics quality (0: no shadows).
    int ShadowSize() const;
    std::optional<int> shadowOverride;
    // Draws `batches` of the uploaded instances; `lit`: the view's pass (planes show their
    // undersides), otherwise the shadow map's.
    void DrawBatches(const std::vector<Batch>& batches, bool lit);
    // The lit programs of this frame's view (with shadows or without), while it is drawn:
    // batches the key light cannot reach where the view sees them take the plain ones.
    const std::array<LitProgram, kPatterns>* litPrograms = nullptr;
    void AddSprite(const Vector3& centre, float size, const Vector4& color, bool rim,
                   const Vector3& right, const Vector3& up);
    // Gathers this frame's shapes and sprites from the active objects, and the rooms of the
    // building they stand in (the first RoomCells found).
    void Collect(const RenderView& view, float seconds);
    const RoomCells* roomCells = nullptr;
    // The rooms this frame's view can see into; the view's pass leaves out the others' shapes
    // and the sky where no window shows.
    RoomVisibility rooms;
    bool cullHiddenRooms = true;
    // Clears the frame and draws the 3D view: shapes, sky, particles and markers.
    void DrawView(const RenderView& view, const SkyLook& drawnSky, const SkyLook& lightingSky,
                  const LightLook& light);
    // The sky over the pixels of `viewport` the shapes left open, within the screen rectangle
    // where the outside shows when rooms are culled.
    void DrawSky(const std::array<GLint, 4>& viewport, const Matrix4& inverseViewProjection,
                 const RenderView& view, const SkyLook& drawnSky, const Vector3& toLight,
                 const Vector3& lightColor);

    struct ShapeDraw;
    // Whether a shape stands in a room the view can see into (or reaches the outside, seen).
    bool InSeenRoom(const ShapeDraw& d) const;
    struct ShapeDraw {
        const GpuMesh* mesh;
        Matrix4 model;
        Vector4 color;
        float pattern;
        bool castsShadow;
        float distance;  // squared, from the camera to the shape's origin
        // The component drawn, to tell a still shape from one that moves; none for the parts
        // of a figure, which move by themselves.
        const void* owner;
        bool posed;          // its vertices are posed this frame (a skinned mesh, a figure)
        bool still = false;  // it has stood where it is for a while (MarkStill)
        // A face of it that the view sees may face the key light (SortAndUploadInstances).
        bool keyLit = true;
        bool seen = true;  // drawn in the view; false for a stand-in that only casts a shadow
    };
    // This frame's draws of the scene, and those held in front of the view (collected apart).
    std::vector<ShapeDraw> draws;
    std::vector<ShapeDraw> inFrontDraws;
    std::vector<Batch> inFrontBatches;       // drawn first, in a depth range of their own
    std::vector<std::size_t> viewOrder;      // the draws the view shows, in drawing order
    std::vector<std::size_t> stillCasters;   // the draws the shadow map holds, by mesh: still
    std::vector<std::size_t> movingCasters;  // and moving
    std::vector<Batch> viewBatches;
    std::vector<Batch> stillCasterBatches;
    std::vector<Batch> movingCasterBatches;
    std::uint64_t stillCastersKey = 0;  // this frame's still casters and the map's layout
    // The nearest instance of each group (mesh, pattern, key light) of this frame's view.
    std::map<std::tuple<const GpuMesh*, float, bool>, float> nearest;
    struct ShapeInstance {
        Matrix4 model;
        glm::mat3 normal;
        Vector3 color;
    };
    std::vector<ShapeInstance> instances;
    SkySource skySource;

    // The look of this frame's quality level, read once at the start of the frame.
    GraphicsLook look;
    // The frame the 3D view is drawn into, with a depth buffer of its own, when the look draws
    // it smaller than the window or the window's frame has no depth buffer (a software
    // rasteriser stretches a picture on its fast path only into a frame without one). A view
    // of the window's size goes straight into a window with depth.
    GLuint viewFramebuffer = 0, viewColor = 0, viewDepth = 0;
    int viewWidth = 0, viewHeight = 0;
    int drawnWidth = 0, drawnHeight = 0;  // the last frame's view, in pixels
    bool windowHasDepth = true;
    bool warnedNoViewFramebuffer = false;
    // Binds a view framebuffer of `w` x `h` pixels, made or resized as needed; false when
    // the driver refuses it (the view is then drawn straight into the window's frame).
    bool BindViewFramebuffer(int w, int h);
    // Covers the bound framebuffer (the whole frame) with the view's picture: copied texel for
    // texel when it has the frame's size, stretched when the look draws it smaller.
    void PresentView();
    GLuint stretch = 0;
    GLint stretchView = -1;

    // A frame an opaque backdrop covers shows the interface alone: cleared to the backdrop's
    // colour, with what the interface paints over it.
    void DrawCovered(const FrameCover& cover, const std::vector<UIDrawItem>& items, float dt);

    // This frame's draws so far, and the last whole frame's.
    FrameDrawCounts counting;
    FrameDrawCounts counted;
    void CountDraw(GLsizei vertices, GLsizei copies = 1) {
        ++counting.drawCalls;
        counting.triangles += static_cast<std::int64_t>(vertices / 3) * copies;
    }
};

void Renderer::Impl::PresentView() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(stretch);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, viewColor);
    glUniform1i(stretchView, 0);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    CountDraw(6);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::DrawCovered(const FrameCover& cover, const std::vector<UIDrawItem>& items,
                                 float dt) {
    // The backdrop's colour in the 8 bits per channel the UI would have painted it with, dimmed
    // by the black curtains over it.
    const BlackCurtains curtains = FindBlackCurtains(items, cover.item + 1, width, height);
    const auto eightBit = [&](float c) {
        return std::round(Clamp01(c) * 255.0f) / 255.0f * curtains.underFirst;
    };
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(eightBit(cover.color.r), eightBit(cover.color.g), eightBit(cover.color.b), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    UiPainter& painter = ui->Begin(width, height, dt);
    DrawUi(painter, items, cover.item + 1, height, curtains);
    if (overlay) overlay(painter);
    ui->End();
}

bool Renderer::Impl::BindViewFramebuffer(int w, int h) {
    if (viewFramebuffer == 0) {
        glGenFramebuffers(1, &viewFramebuffer);
        glGenTextures(1, &viewColor);
        glGenRenderbuffers(1, &viewDepth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, viewFramebuffer);
    if (w != viewWidth || h != viewHeight) {
        // In the window's own byte order where the GL takes it (GL ES does not) and clamped at
        // its edges: the rasteriser's fast paths take no other.
        glBindTexture(GL_TEXTURE_2D, viewColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        if (glGetError() != GL_NO_ERROR) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, viewDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, viewColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, viewDepth);
        viewWidth = w;
        viewHeight = h;
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    return true;
}

void Renderer::Impl::Collect(const RenderView& view, float seconds) {
    draws.clear();
    inFrontDraws.clear();
    sprites.clear();
    roomCells = nullptr;
    if (!Engine::HasCurrent()) return;
    const Vector3 camRight = view.rotation * kRight;
    const Vector3 camUp = view.rotation * kUp;
    skinnedUsed = 0;
    const auto addShape = [&](MeshShape shape, const Matrix4& model, const Vector4& color,
                              SurfacePattern pattern, bool castsShadow, const void* owner,
                              std::optional<MeshDetail> chosen) {
        const Vector3 at(model[3]);
        const float distance2 = SqrMagnitude(at - view.position);
        // Shapes that cover only a few degrees of the view get the coarse mesh.
        const float extent =
            std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                      glm::length(Vector3(model[2]))});
        const float below = look.coarseMeshBelow;
        const MeshDetail detail = chosen ? *chosen
                                  : below >= 1.0f || extent * extent < below * below * distance2
                                      ? MeshDetail::Coarse
                                      : MeshDetail::Fine;
        const GpuMesh* mesh =
            &meshes[static_cast<std::size_t>(shape) * 2 + static_cast<std::size_t>(detail)];
        draws.push_back({mesh, model, color, static_cast<float>(pattern), castsShadow, distance2,
                         owner, owner == nullptr});
    };
    ForEachObject([&](SceneObject& object) {
        for (const auto& component : object.components()) {
            Component* c = component.get();
            if (auto* mesh = dynamic_cast<MeshRenderer*>(c)) {
                if (mesh->visible) {
                    addShape(mesh->shape, mesh->ModelMatrix(), mesh->color, mesh->pattern,
                             mesh->castsShadow, mesh, mesh->detail);
                }
            } else if (auto* model = dynamic_cast<ModelRenderer*>(c)) {
                if (model->visible) AddModel(*model, view, seconds);
            } else if (auto* figure = dynamic_cast<CharacterFigure*>(c)) {
                if (!figure->visible) continue;
                const Matrix4 world = object.transform().localToWorldMatrix();
                if (!figure->model.empty() && ModelAsset::Find(figure->model)) {
                    AddFigureModel(*figure, world, view, seconds);
                    continue;
                }
                for (const FigurePart& part : figure->Parts(PoseOf(*figure), seconds)) {
                    addShape(part.shape, world * part.local, part.color, SurfacePattern::None, true,
                             nullptr, std::nullopt);
                }
            } else if (auto* burst = dynamic_cast<ParticleBurst*>(c)) {
                if (!burst->isActiveAndEnabled()) continue;
                const auto& particles = burst->particles();
                const auto stride = static_cast<std::size_t>(std::max(1, look.particleStride));
                for (std::size_t i = 0; i < particles.size(); i += stride) {
                    const ParticleBurst::Particle& p = particles[i];
                    const float left = burst->Remaining(p);
                    Vector4 color = burst->color;
                    color.a *= Clamp01(left * 2.0f);
                    AddSprite(p.position, burst->size * p.scale * (0.5f + 0.5f * left), color,
                              false, camRight, camUp);
                }
            } else if (auto* cells = dynamic_cast<RoomCells*>(c)) {
                if (roomCells == nullptr) roomCells = cells;
            } else if (auto* marker = dynamic_cast<Billboard*>(c)) {
                if (!marker->visible) continue;
                const Vector3 at = object.transform().position() + marker->offset +
                                   kUp * (marker->bob * std::sin(seconds * 6.2831853f));
                AddSprite(at, marker->size, marker->color, true, camRight, camUp);
            }
        }
        return true;
    });
}

bool Renderer::Impl::SetupLit(LitProgram& p, bool shadows, std::size_t pattern) {
    std::string define = shadows ? "#define SHADOWS 1\n" : "";
    define += "#define PATTERN " + std::to_string(pattern) + "\n";
    const std::string vertex = define + shaders::kLitVertex;
    const std::string fragment = define + shaders::kLitFragment;
    p.program = LinkProgram(vertex.c_str(), fragment.c_str(), error);
    if (p.program == 0) return false;
    p.viewProjection = glGetUniformLocation(p.program, "uViewProjection");
    p.lightViewProjection = glGetUniformLocation(p.program, "uLightViewProjection");
    p.toLight = glGetUniformLocation(p.program, "uToLight");
    p.lightColor = glGetUniformLocation(p.program, "uLightColor");
    p.skyTop = glGetUniformLocation(p.program, "uSkyTop");
    p.skyGround = glGetUniformLocation(p.program, "uSkyGround");
    p.fogColor = glGetUniformLocation(p.program, "uFogColor");
    p.fogDensity = glGetUniformLocation(p.program, "uFogDensity");
    p.camera = glGetUniformLocation(p.program, "uCamera");
    p.shadowMap = glGetUniformLocation(p.program, "uShadowMap");
    return true;
}

bool Renderer::Impl::Setup() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint depthKind = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthKind);
    windowHasDepth = depthKind != GL_NONE;
    for (std::size_t pattern = 0; pattern < kPatterns; ++pattern) {
        if (!SetupLit(litShadowed[pattern], true, pattern) ||
            !SetupLit(litPlain[pattern], false, pattern)) {
            return false;
        }
    }
    shadowProgram = LinkProgram(shaders::kShadowVertex, shaders::kShadowFragment, error);
    if (shadowProgram == 0) return false;
    shadowViewProjection = glGetUniformLocation(shadowProgram, "uLightViewProjection");

    sky = LinkProgram(shaders::kSkyVertex, shaders::kVertexColorFragment, error);
    if (sky == 0) return false;
    skyInverse = glGetUniformLocation(sky, "uInverseViewProjection");
    skyCamera = glGetUniformLocation(sky, "uCamera");
    skyTop = glGetUniformLocation(sky, "uTop");
    skyHorizon = glGetUniformLocation(sky, "uHorizon");
    skyGround = glGetUniformLocation(sky, "uGround");
    skyToLight = glGetUniformLocation(sky, "uToLight");
    skyLightColor = glGetUniformLocation(sky, "uLightColor");

    stretch = LinkProgram(shaders::kStretchVertex, shaders::kStretchFragment, error);
    if (stretch == 0) return false;
    stretchView = glGetUniformLocation(stretch, "uView");

    sprite = LinkProgram(shaders::kSpriteVertex, shaders::kSpriteFragment, error);
    if (sprite == 0) return false;
    spriteViewProjection = glGetUniformLocation(sprite, "uViewProjection");
    spriteShade = glGetUniformLocation(sprite, "uShade");

    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceVbo);
    glGenVertexArrays(1, &spriteVao);
    glGenBuffers(1, &spriteVbo);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, rim)));

    for (MeshShape s : {MeshShape::Box, MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder,
                        MeshShape::Plane}) {
        Upload(s, MeshDetail::Fine);
        Upload(s, MeshDetail::Coarse);
    }
    glBindVertexArray(0);
    ui = std::make_unique<UiLayer>();
    if (!ui->error().empty()) Log::Warning(ui->error());
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "OpenGL reported error " + std::to_string(e) + " while setting up";
        return false;
    }
    return true;
}

namespace {

// Fills `m` with `vertices` (positions and normals first; colours at `colorOffset` when they
// have them) and `indices`, and readies the per-instance attributes.
template <typename Vertex>
void Fill(GpuMesh& m, GLuint instanceVbo, const std::vector<Vertex>& vertices,
          const std::vector<std::uint32_t>& indices, std::optional<std::size_t> colorOffset,
          GLenum usage) {
    if (m.vao == 0) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 usage);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(sizeof(Vector3)));
    if (colorOffset) {
        glEnableVertexAttribArray(10);
        glVertexAttribPointer(10, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(*colorOffset));
    } else {
        glDisableVertexAttribArray(10);  // reads the constant white set before drawing
    }
    // Per-instance attributes; their pointers are set at each draw (DrawBatches).
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint location : {2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u}) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    m.indexCount = static_cast<GLsizei>(indices.size());
}

}  // namespace

void Renderer::Impl::Upload(MeshShape shape, MeshDetail detail) {
    const MeshData data = BuildMesh(shape, detail);
    GpuMesh& m = meshes[static_cast<std::size_t>(shape) * 2 + static_cast<std::size_t>(detail)];
    Fill(m, instanceVbo, data.vertices, data.indices, std::nullopt, GL_STATIC_DRAW);
    m.twoSided = shape == MeshShape::Plane;
    m.box = shape == MeshShape::Box;
    m.bounds = BoundsOf(data.vertices);
}

const GpuMesh* Renderer::Impl::UploadModel(const std::shared_ptr<const ModelAsset>& asset,
                                           const ModelMesh& mesh) {
    const auto it = modelMeshes.find(&mesh);
    if (it != modelMeshes.end()) return &it->second;
    GpuMesh& m = modelMeshes[&mesh];
    modelOwners[&mesh] = asset;  // the mesh lives as long as its upload
    Fill(m, instanceVbo, mesh.vertices, mesh.indices, offsetof(ModelVertex, color), GL_STATIC_DRAW);
    m.bounds = BoundsOf(mesh.vertices);
    glBindVertexArray(0);
    return &m;
}

const GpuMesh* Renderer::Impl::UploadPosed(const ModelMesh& mesh,
                                           const std::vector<ModelVertex>& vertices) {
    if (skinnedUsed == skinned.size()) skinned.emplace_back();
    GpuMesh& m = skinned[skinnedUsed++];
    Fill(m, instanceVbo, vertices, mesh.indices, offsetof(ModelVertex, color), GL_STREAM_DRAW);
    m.bounds = BoundsOf(vertices);
    glBindVertexArray(0);
    return &m;
}

void Renderer::Impl::AddModel(const ModelRenderer& renderer, const RenderView& view,
                              float seconds) {
    const std::shared_ptr<const ModelAsset> asset = ModelAsset::Find(renderer.model);
    if (!asset) return;
    const ModelMesh* mesh = asset->FindMesh(renderer.mesh);
    if (mesh == nullptr) return;
    const Matrix4 model = renderer.ModelMatrix(*mesh);
    const GpuMesh* gpu = nullptr;
    if (mesh->skinned()) {
        asset->Pose(*mesh, {{asset->FindClip(renderer.clip), seconds, 1.0f}}, posed);
        gpu = UploadPosed(*mesh, posed);
    } else {
        gpu = UploadModel(asset, *mesh);
    }
    const Vector3 at(model[3]);
    const float distance = SqrMagnitude(at - view.position);
    if (renderer.inFrontOfView) {
        inFrontDraws.push_back(
            {gpu, model, renderer.tint, 0.0f, false, distance, &renderer, mesh->skinned()});
        return;
    }
    draws.push_back({gpu, model, renderer.tint, 0.0f, renderer.castsShadow, distance, &renderer,
                     mesh->skinned()});
}

void Renderer::Impl::AddFigureModel(const CharacterFigure& figure, const Matrix4& world,
                                    const RenderView& view, float seconds) {
    const std::shared_ptr<const ModelAsset> asset = ModelAsset::Find(figure.model);
    const ModelMesh* full = asset->FindMesh("");
    if (full == nullptr) return;
    // At the lowest level, or small in the view as the coarse shapes are, the coarser copy of
    // the body the model carries (NAME + "Coarse"), when it has one.
    const float distance2 = SqrMagnitude(Vector3(world[3]) - view.position);
    const float below = look.coarseMeshBelow;
    const ModelMesh* coarse = asset->FindMesh(full->name + "Coarse");
    const bool small = below >= 1.0f || figure.height * figure.height < below * below * distance2;
    const ModelMesh* mesh = small && coarse != nullptr ? coarse : full;
    const std::vector<ClipWeight> clips = figure.ModelClips(*asset, seconds);
    // Feet on the object's origin, as tall as the figure (measured on the full body, so both
    // stand alike).
    const float tall = std::max(full->bounds.Size().y, 1e-3f);
    const float k = figure.height / tall;
    const Matrix4 model = world * glm::scale(Matrix4(1.0f), Vector3(k)) *
                          glm::translate(Matrix4(1.0f), {0.0f, -full->bounds.min.y, 0.0f});
    const float distance = SqrMagnitude(Vector3(model[3]) - view.position);
    // The shadow map's texels are coarser than the body's detail: a full body in the view
    // casts its shadow from the coarse one, posed alike, for less than half the triangles.
    const bool shadowStandIn = mesh != coarse && coarse != nullptr && ShadowSize() > 0;
    asset->Pose(*mesh, clips, posed);
    draws.push_back({UploadPosed(*mesh, posed), model, Vector4(1.0f), 0.0f, !shadowStandIn,
                     distance, &figure, true});
    if (shadowStandIn) {
        asset->Pose(*coarse, clips, posed);
        ShapeDraw caster{
            UploadPosed(*coarse, posed), model, Vector4(1.0f), 0.0f, true, distance, &figure, true};
        caster.seen = false;
        draws.push_back(caster);
    }
}

void Renderer::Impl::Release() {
    ui.reset();
    const auto drop = [](GpuMesh& m) {
        if (m.vao != 0) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo != 0) glDeleteBuffers(1, &m.vbo);
        if (m.ibo != 0) glDeleteBuffers(1, &m.ibo);
        m = {};
    };
    for (GpuMesh& m : meshes) drop(m);
    for (auto& [mesh, m] : modelMeshes) drop(m);
    for (GpuMesh& m : skinned) drop(m);
    modelMeshes.clear();
    modelOwners.clear();
    skinned.clear();
    for (ShadowTarget& target : shadowTargets) {
        if (target.framebuffer != 0) glDeleteFramebuffers(1, &target.framebuffer);
        if (target.texture != 0) glDeleteTextures(1, &target.texture);
        target = {};
    }
    shadowWidth = shadowHeight = 0;
    shadowRead = 0;
    stillShadowKey.reset();
    if (spriteVbo != 0) glDeleteBuffers(1, &spriteVbo);
    if (instanceVbo != 0) glDeleteBuffers(1, &instanceVbo);
    if (spriteVao != 0) glDeleteVertexArrays(1, &spriteVao);
    if (emptyVao != 0) glDeleteVertexArrays(1, &emptyVao);
    for (auto* programs : {&litShadowed, &litPlain}) {
        for (LitProgram& p : *programs) {
            if (p.program != 0) glDeleteProgram(p.program);
            p.program = 0;
        }
    }
    if (shadowProgram != 0) glDeleteProgram(shadowProgram);
    if (sky != 0) glDeleteProgram(sky);
    if (sprite != 0) glDeleteProgram(sprite);
    spriteVbo = spriteVao = emptyVao = instanceVbo = shadowProgram = sky = sprite = 0;
    if (viewFramebuffer != 0) glDeleteFramebuffers(1, &viewFramebuffer);
    if (viewColor != 0) glDeleteTextures(1, &viewColor);
    if (stretch != 0) glDeleteProgram(stretch);
    stretch = 0;
    if (viewDepth != 0) glDeleteRenderbuffers(1, &viewDepth);
    viewFramebuffer = viewColor = viewDepth = 0;
    viewWidth = viewHeight = 0;
}

int Renderer::Impl::ShadowSize() const {
    if (shadowOverride) return *shadowOverride;
    return CurrentGraphicsLook().shadowMapSize;
}

void Renderer::Impl::SortAndUploadInstances(const Matrix4& viewProjection,
                                            const std::optional<Matrix4>& lightViewProjection,
                                            const Vector3& lightDirection,
                                            const Vector3& viewPosition) {
    // A software rasteriser pays for every vertex it is handed, seen or not: what lies outside
    // the view is left out of the view's pass, and what lies outside the shadow map's square
    // (or casts no shadow) out of the map's.
    const Frustum viewVolume(viewProjection);
    viewOrder.clear();
    stillCasters.clear();
    movingCasters.clear();
    std::optional<Frustum> lightVolume;
    if (lightViewProjection) lightVolume.emplace(*lightViewProjection);
    const auto worldBox = [](const ShapeDraw& d) { return WorldBox(d.model, d.mesh->bounds); };
    // The lowest point of what is drawn: no shadow falls below it.
    float floor = std::numeric_limits<float>::max();
    for (const ShapeDraw& d : draws) {
        const LocalBounds box = worldBox(d);
        floor = std::min(floor, box.centre.y - box.half.y);
    }
    // A moving caster whose shadow cannot fall on anything the view shows is left out of the
    // map: its box swept along the light down to the lowest point, grown by a margin (the map
    // serves the next frame, whose camera may have moved or turned a little), must meet the
    // view. A light that runs nearly level throws shadows too far to tell.
    const bool sweep = lightDirection.y < -0.1f;
    const auto shadowMayShow = [&](const ShapeDraw& d) {
        if (!sweep) return true;
        const LocalBounds box = worldBox(d);
        // Far enough that the top's shadow reaches the lowest point too.
        const float drop = std::max(0.0f, box.centre.y + box.half.y - floor);
        const Vector3 reach = lightDirection * (drop / -lightDirection.y);
        const float margin = 0.5f + 0.1f * glm::length(box.centre - viewPosition);
        const LocalBounds swept{box.centre + reach * 0.5f,
                                box.half + glm::abs(reach) * 0.5f + Vector3(margin)};
        return viewVolume.Overlaps(Matrix4(1.0f), swept);
    };
    // A box whose faces that the view sees all turn from the key light (a ceiling seen from
    // below, a wall's shaded side) takes no light that a shadow could stop: its pixels skip the
    // shadow map, the same colour for a software rasteriser's fraction of the work. A face is
    // seen when the camera stands beyond its plane (a hair before it counts, for the pixels of
    // a face seen edge on).
    const auto keyLit = [&](const ShapeDraw& d) {
        if (!lightViewProjection || !d.mesh->box) return true;
        const Vector3 eye = Vector3(glm::inverse(d.model) * Vector4(viewPosition, 1.0f));
        const glm::mat3 normals = glm::inverseTranspose(glm::mat3(d.model));
        const LocalBounds& b = d.mesh->bounds;
        for (int axis = 0; axis < 3; ++axis) {
            for (const float side : {-1.0f, 1.0f}) {
                if ((eye[axis] - b.centre[axis]) * side < b.half[axis] * 0.999f) continue;
                Vector3 outward(0.0f);
                outward[axis] = side;
                if (glm::dot(normals * outward, lightDirection) < 0.0f) return true;
            }
        }
        return false;
    };
    for (std::size_t i = 0; i < draws.size(); ++i) {
        ShapeDraw& d = draws[i];
        if (d.seen && viewVolume.Overlaps(d.model, d.mesh->bounds) && InSeenRoom(d)) {
            d.keyLit = keyLit(d);
            viewOrder.push_back(i);
        }
        if (d.castsShadow && lightVolume && lightVolume->Overlaps(d.model, d.mesh->bounds)) {
            if (d.still) {
                stillCasters.push_back(i);
            } else if (shadowMayShow(d)) {
                movingCasters.push_back(i);
            }
        }
    }
    // One instanced draw per mesh, pattern and program: the view's instances grouped so,
    // nearest first so hidden pixels are rejected before they are filled; the groups go in the
    // order of their nearest instance, so what stands close (the room's walls and floor) hides
    // what lies behind it before that is shaded. The shadow map's depth needs no order but the
    // mesh.
    const auto group = [this](std::size_t i) {
        return std::tuple(draws[i].mesh, draws[i].pattern, draws[i].keyLit);
    };
    nearest.clear();
    for (const std::size_t i : viewOrder) {
        const auto [it, added] = nearest.try_emplace(group(i), draws[i].distance);
        if (!added) it->second = std::min(it->second, draws[i].distance);
    }
    std::sort(viewOrder.begin(), viewOrder.end(), [&](std::size_t a, std::size_t b) {
        const auto ga = group(a);
        const auto gb = group(b);
        if (ga != gb) {
            const float na = nearest[ga];
            const float nb = nearest[gb];
            if (na != nb) return na < nb;
            return ga < gb;
        }
        return draws[a].distance < draws[b].distance;
    });
    // The casters keep the order they were found in within a mesh, so the same still casters
    // make the same key frame after frame.
    for (auto* casters : {&stillCasters, &movingCasters}) {
        std::stable_sort(casters->begin(), casters->end(), [this](std::size_t a, std::size_t b) {
            return draws[a].mesh < draws[b].mesh;
        });
    }
    // What the still layer of the shadow map would hold: its place, and each still caster.
    std::uint64_t key = 14695981039346656037ull;  // FNV-1a
    const auto mix = [&key](const void* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            key = (key ^ static_cast<const unsigned char*>(bytes)[i]) * 1099511628211ull;
        }
    };
    if (lightViewProjection) mix(&(*lightViewProjection)[0][0], sizeof(Matrix4));
    for (const std::size_t i : stillCasters) {
        const ShapeDraw& d = draws[i];
        mix(&d.owner, sizeof d.owner);
        mix(&d.mesh, sizeof d.mesh);
        mix(&d.model[0][0], sizeof(Matrix4));
    }
    stillCastersKey = key;
    instances.clear();
    // Appends the instances of `shapes[order...]` (or all of `shapes` in their order) in
    // batches of one mesh (and one pattern when `byPattern`).
    const auto add = [&](const std::vector<ShapeDraw>& shapes,
                         const std::vector<std::size_t>* order, bool byPattern,
                         std::vector<Batch>& batches) {
        batches.clear();
        const std::size_t count = order != nullptr ? order->size() : shapes.size();
        for (std::size_t k = 0; k < count; ++k) {
            const ShapeDraw& d = shapes[order != nullptr ? (*order)[k] : k];
            const auto pattern = static_cast<std::size_t>(d.pattern);
            if (batches.empty() || batches.back().mesh != d.mesh ||
                (byPattern &&
                 (batches.back().pattern != pattern || batches.back().keyLit != d.keyLit))) {
                batches.push_back({d.mesh, pattern, instances.size(), 0, d.keyLit});
            }
            ++batches.back().count;
            ShapeInstance i;
            i.model = d.model;
            i.normal = glm::inverseTranspose(glm::mat3(d.model));
            i.color = Rgb(d.color);
            instances.push_back(i);
        }
    };
    add(draws, &viewOrder, true, viewBatches);
    add(draws, &stillCasters, false, stillCasterBatches);
    add(draws, &movingCasters, false, movingCasterBatches);
    // What is held in front of the view: its own batches, by mesh; it casts no shadow.
    std::sort(inFrontDraws.begin(), inFrontDraws.end(),
              [](const ShapeDraw& x, const ShapeDraw& y) { return x.mesh < y.mesh; });
    add(inFrontDraws, nullptr, true, inFrontBatches);
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(ShapeInstance)),
                 instances.data(), GL_STREAM_DRAW);
}

bool Renderer::Impl::InSeenRoom(const ShapeDraw& d) const {
    if (!rooms.culling()) return true;
    const LocalBounds box = WorldBox(d.model, d.mesh->bounds);
    return rooms.Shows(box.centre, box.half);
}

void Renderer::Impl::DrawBatches(const std::vector<Batch>& batches, bool lit) {
    if (batches.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const auto stride = static_cast<GLsizei>(sizeof(ShapeInstance));
    GLuint program = 0;  // none chosen yet
    for (const Batch& batch : batches) {
        const GpuMesh* mesh = batch.mesh;
        if (lit) {
            const auto& programs = batch.keyLit ? *litPrograms : litPlain;
            const GLuint wanted = programs[std::min(batch.pattern, kPatterns - 1)].program;
            if (wanted != program) {
                glUseProgram(wanted);
                program = wanted;
            }
        }
        glBindVertexArray(mesh->vao);
        const std::size_t base = batch.first * sizeof(ShapeInstance);
        for (GLuint column = 0; column < 4; ++column) {
            glVertexAttribPointer(
                2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<const void*>(base + offsetof(ShapeInstance, model) +
                                              column * sizeof(glm::vec4)));
        }
        for (GLuint column = 0; column < 3; ++column) {
            glVertexAttribPointer(
                6 + column, 3, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<const void*>(base + offsetof(ShapeInstance, normal) +
                                              column * sizeof(glm::vec3)));
        }
        glVertexAttribPointer(9, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(ShapeInstance, color)));
        // A plane is one-sided; show its underside too rather than let it vanish.
        if (mesh->twoSided && lit) glDisable(GL_CULL_FACE);
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.count));
        CountDraw(mesh->indexCount, static_cast<GLsizei>(batch.count));
        if (mesh->twoSided && lit) glEnable(GL_CULL_FACE);
    }
}

void Renderer::Impl::MarkStill() {
    // A shape counts as still once it has kept its place for a short while: what is picked up
    // or knocked over leaves the still layer at once and joins it again once it has settled.
    // What a scene opens with (most of what is drawn new this frame) counts as still from the
    // start: the house need not be drawn into the map as a moving caster, frame after frame,
    // before it settles. What appears later (the pieces of a break) still waits.
    constexpr int kStillFrames = 30;
    ++frameNumber;
    std::size_t known = 0;
    std::size_t drawn = 0;
    for (const ShapeDraw& d : draws) {
        if (d.posed) continue;
        ++drawn;
        const auto it = stillness.find(d.owner);
        if (it != stillness.end() && it->second.seen + 1 == frameNumber) ++known;
    }
    const bool opening = known * 2 < drawn;
    for (ShapeDraw& d : draws) {
        if (d.posed) continue;
        Stillness& still = stillness[d.owner];
        if (still.seen + 1 == frameNumber && still.model == d.model) {
            still.frames = std::min(still.frames + 1, kStillFrames);
        } else {
            const bool fresh = still.seen == 0;
            still.model = d.model;
            still.frames = opening && fresh ? kStillFrames : 0;
        }
        still.seen = frameNumber;
        d.still = still.frames >= kStillFrames;
    }
    std::erase_if(stillness,
                  [this](const auto& entry) { return entry.second.seen != frameNumber; });
}

Renderer::Impl::ShadowLayout Renderer::Impl::FitShadowMap(const RenderView& view,
                                                          const Vector3& toLight, int size) const {
    const float texel = 2.0f * kShadowReach / static_cast<float>(size);
    // Seen from the light with the world's z axis up the map, walls that run along x and z
    // (a house's) stay square to the map, and the map over them is no larger than it must be.
    const Matrix4 alignedView =
        glm::lookAt(Vector3(0.0f), -toLight, std::abs(toLight.z) > 0.95f ? kUp : kForward);
    // Over what stands still (the house), at the same texel size, when that is not too large
    // (its two layers stay under 7 MB): then the map stays put while the camera moves, and
    // its still layer keeps.
    constexpr int kLargestSide = 2048;
    constexpr int kMostTexels = 1600 * 1024;
    Vector3 lo(std::numeric_limits<float>::max());
    Vector3 hi(std::numeric_limits<float>::lowest());
    for (const ShapeDraw& d : draws) {
        if (!d.still || !d.castsShadow) continue;
        const Matrix4 toLightSpace = alignedView * d.model;
        const LocalBounds& b = d.mesh->bounds;
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 p(toLightSpace * Vector4(Corner(b, corner), 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    if (lo.x <= hi.x) {
        const float left = std::floor(lo.x / texel) * texel - texel;
        const float bottom = std::floor(lo.y / texel) * texel - texel;
        const int across = static_cast<int>(std::ceil((hi.x - left) / texel)) + 1;
        const int upward = static_cast<int>(std::ceil((hi.y - bottom) / texel)) + 1;
        if (across <= kLargestSide && upward <= kLargestSide && across * upward <= kMostTexels) {
            // The depth range of the square's map (30 m each way), so the depth offset keeps
            // the same reach in metres; it leaves room for what is thrown above the shapes.
            const float middle = (lo.z + hi.z) * 0.5f;
            const Matrix4 projection = glm::ortho(
                left, left + static_cast<float>(across) * texel, bottom,
                bottom + static_cast<float>(upward) * texel, -middle - 30.0f, -middle + 30.0f);
            return {projection * alignedView, across, upward};
        }
    }
    // Otherwise the light looks at a square ahead of the camera. The square moves in steps of
    // a metre and a half (whole texels, so the shadows' edges stay still while the camera turns
    // and walks), and the still layer is kept for as long as the square stays put.
    const Vector3 up = std::abs(toLight.y) > 0.95f ? kForward : kUp;
    const Matrix4 lightView = glm::lookAt(Vector3(0.0f), -toLight, up);
    const Vector3 ahead = view.position + Vector3(view.rotation * kForward) * (kShadowReach * 0.5f);
    Vector3 centre = Vector3(lightView * Vector4(ahead.x, 1.2f, ahead.z, 1.0f));
    const float step = std::max(1.0f, std::round(1.5f / texel)) * texel;
    centre = glm::round(centre / step) * step;
    const Matrix4 projection =
        glm::ortho(centre.x - kShadowReach, centre.x + kShadowReach, centre.y - kShadowReach,
                   centre.y + kShadowReach, -centre.z - 30.0f, -centre.z + 30.0f);
    return {projection * lightView, size, size};
}

void Renderer::Impl::MakeShadowTargets(int texelsAcross, int texelsUp) {
    for (ShadowTarget& target : shadowTargets) {
        if (target.texture == 0) glGenTextures(1, &target.texture);
        if (target.framebuffer == 0) glGenFramebuffers(1, &target.framebuffer);
        glBindTexture(GL_TEXTURE_2D, target.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, texelsAcross, texelsUp, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target.texture,
                               0);
        glDrawBuffers(0, nullptr);
        glReadBuffer(GL_NONE);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    shadowWidth = texelsAcross;
    shadowHeight = texelsUp;
    stillShadowKey.reset();
    for (ShadowTarget& target : shadowTargets)
        target.differs.assign(1, {0, 0, texelsAcross, texelsUp});
}

void Renderer::Impl::DrawCasters(const std::vector<Batch>& batches, bool clear) {
    glViewport(0, 0, shadowWidth, shadowHeight);
    glDepthMask(GL_TRUE);
    if (clear) glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Seen from the light the view is not mirrored: the meshes' front faces are
    // counter-clockwise, and only they are drawn.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadowProgram);
    glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, &shadowLayout.lightViewProjection[0][0]);
    DrawBatches(batches, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

std::vector<Renderer::Impl::TexelRect> Renderer::Impl::CoveredTexels(
    const std::vector<Batch>& batches) const {
    // From -1..1 to texels, a texel of room on each side for the depth offset's spread.
    const auto texel = [](float ndc, int size, float round) {
        const float t = (ndc * 0.5f + 0.5f) * static_cast<float>(size);
        return std::clamp(static_cast<int>(round < 0 ? std::floor(t) - 1.0f : std::ceil(t) + 1.0f),
                          0, size);
    };
    std::vector<TexelRect> rects;
    for (const Batch& batch : batches) {
        const LocalBounds& b = batch.mesh->bounds;
        for (std::size_t i = batch.first; i < batch.first + batch.count; ++i) {
            const Matrix4 toMap = shadowLayout.lightViewProjection * instances[i].model;
            Vector2 lo(std::numeric_limits<float>::max());
            Vector2 hi(std::numeric_limits<float>::lowest());
            for (int corner = 0; corner < 8; ++corner) {
                // Orthographic: w stays 1.
                const Vector2 p(toMap * Vector4(Corner(b, corner), 1.0f));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            const TexelRect r{texel(lo.x, shadowWidth, -1), texel(lo.y, shadowHeight, -1),
                              texel(hi.x, shadowWidth, 1), texel(hi.y, shadowHeight, 1)};
            if (!r.empty()) rects.push_back(r);
        }
    }
    // Rectangles that overlap become the one around both, until none overlap: no texel is
    // copied twice, and the casters of one figure or one pile make one rectangle.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                TexelRect& a = rects[i];
                const TexelRect& c = rects[j];
                if (a.x0 < c.x1 && c.x0 < a.x1 && a.y0 < c.y1 && c.y0 < a.y1) {
                    a = {std::min(a.x0, c.x0), std::min(a.y0, c.y0), std::max(a.x1, c.x1),
                         std::max(a.y1, c.y1)};
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    return rects;
}

bool Renderer::Impl::DrawShadows(GLuint inUse) {
    if (shadowWidth != shadowLayout.width || shadowHeight != shadowLayout.height) {
        MakeShadowTargets(shadowLayout.width, shadowLayout.height);
    }
    const TexelRect whole{0, 0, shadowWidth, shadowHeight};
    ShadowTarget& still = shadowTargets[0];
    const bool stillDrawn = stillShadowKey != stillCastersKey;
    if (stillDrawn) {
        glBindFramebuffer(GL_FRAMEBUFFER, still.framebuffer);
        DrawCasters(stillCasterBatches, true);
        stillShadowKey = stillCastersKey;
        shadowTargets[1].differs.assign(1, whole);
        shadowTargets[2].differs.assign(1, whole);
    }
    if (movingCasterBatches.empty()) {
        shadowRead = still.texture;
    } else {
        ShadowTarget& target = shadowTargets[inUse == shadowTargets[1].texture ? 2 : 1];
        // Back to the still layer where the moving casters were when this copy was last
        // drawn (the same size and format: the driver copies the depth as it stands), then
        // the moving casters where they are now.
        if (!target.differs.empty()) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, still.framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
        }
        for (const TexelRect& r : target.differs) {
            glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_DEPTH_BUFFER_BIT,
                              GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        DrawCasters(movingCasterBatches, false);
        target.differs = CoveredTexels(movingCasterBatches);
        shadowRead = target.texture;
    }
    worldToShadow = shadowLayout.lightViewProjection;
    return stillDrawn;
}

void Renderer::Impl::AddSprite(const Vector3& centre, float size, const Vector4& color, bool rim,
                               const Vector3& right, const Vector3& up) {
    const Vector3 r = right * (size * 0.5f);
    const Vector3 u = up * (size * 0.5f);
    const float rimValue = rim ? 1.0f : 0.0f;
    const SpriteVertex a{centre - r - u, {-1, -1}, color, rimValue};
    const SpriteVertex b{centre + r - u, {1, -1}, color, rimValue};
    const SpriteVertex c{centre + r + u, {1, 1}, color, rimValue};
    const SpriteVertex d{centre - r + u, {-1, 1}, color, rimValue};
    sprites.insert(sprites.end(), {a, b, c, a, c, d});
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    if (!impl_->Setup()) {
        Log::Error("The renderer could not start: " + impl_->error);
        impl_->Release();
    }
}

Renderer::~Renderer() {
    impl_->Release();
}

bool Renderer::ok() const {
    return impl_->error.empty();
}
const std::string& Renderer::error() const {
    return impl_->error;
}

void Renderer::SetFramebufferSize(int width, int height) {
    impl_->width = std::max(1, width);
    impl_->height = std::max(1, height);
}
int Renderer::width() const {
    return impl_->width;
}
int Renderer::height() const {
    return impl_->height;
}

void Renderer::CaptureAt(std::string path, double seconds) {
    impl_->capturePath = std::move(path);
    impl_->captureAt = seconds;
    impl_->capturePending = true;
    impl_->captureDone = false;
    impl_->captureError.clear();
}
bool Renderer::captureDone() const {
    return impl_->captureDone;
}
const std::string& Renderer::captureError() const {
    return impl_->captureError;
}

void Renderer::SetOverlay(std::function<void(UiPainter&)> overlay,
                          std::function<std::optional<Vector4>()> cover) {
    impl_->overlay = std::move(overlay);
    impl_->overlayCover = std::move(cover);
}

void Renderer::SetShadowMapSize(std::optional<int> texels) {
    impl_->shadowOverride = texels;
}
int Renderer::shadowMapSize() const {
    return impl_->ShadowSize();
}

RenderView Renderer::CurrentView() const {
    RenderView view = fallbackView;
    FindActiveView(view);
    return view;
}

void Renderer::OnRenderPhase() {
    if (!ok()) return;
    const bool captureDue = impl_->capturePending &&
                            Engine::Current().clock().unscaledTime() >= impl_->captureAt - 1e-6;
    if (!drawEveryFrame && !captureDue) return;
    Draw();
    if (captureDue) {
        impl_->capturePending = false;
        impl_->captureDone = true;
        impl_->captureError = WritePng(ReadPixels(), impl_->capturePath);
    }
}

void Renderer::Impl::DrawView(const RenderView& view, const SkyLook& drawnSky,
                              const SkyLook& lightingSky, const LightLook& light) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Matrix4 projection =
        glm::perspective(view.fieldOfView * kDeg2Rad, aspect, view.nearClip, view.farClip);
    const Matrix4 cameraToWorld =
        glm::translate(Matrix4(1.0f), view.position) * glm::mat4_cast(view.rotation);
    // The engine's frame has forward +z; GL looks down -z, so the view mirrors z.
    const Matrix4 worldToView =
        glm::scale(Matrix4(1.0f), {1.0f, 1.0f, -1.0f}) * glm::inverse(cameraToWorld);
    const Matrix4 viewProjection = projection * worldToView;
    const Matrix4 inverseViewProjection = glm::inverse(viewProjection);
    const Vector3 toLight = -Normalized(light.direction);
    const Vector3 lightColor = Rgb(light.color) * light.intensity;
    const float seconds = Engine::HasCurrent() ? Engine::Current().clock().time() : 0.0f;

    Collect(view, seconds);
    MarkStill();
    const int shadowMapSize = ShadowSize();
    std::optional<Matrix4> lightViewProjection;
    if (shadowMapSize > 0) {
        shadowLayout = FitShadowMap(view, toLight, shadowMapSize);
        lightViewProjection = shadowLayout.lightViewProjection;
    }
    if (roomCells != nullptr && cullHiddenRooms) {
        rooms.Update(roomCells->layout, viewProjection, view.position,
                     RoomVisibility::NearReach(view.fieldOfView, aspect, view.nearClip));
    } else {
        rooms.Clear();
    }
    SortAndUploadInstances(viewProjection, lightViewProjection, -toLight, view.position);

    // Where the view goes: the bound framebuffer and viewport, restored after the shadow map.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    const bool shadows = shadowMapSize > 0 && !draws.empty();
    // The map the last frame drew serves this one, unless there was none or its texel size has
    // changed since; this frame's is drawn first, for the next. When there is none to read, or
    // the still layer (which the last map may be) has just been drawn again, the lit pass
    // reads the new one and waits for it.
    GLuint nextShadowRead = 0;
    Matrix4 nextWorldToShadow{1.0f};
    if (!shadows) shadowReady = false;
    if (shadows) {
        const bool lastServes = shadowReady && drawnShadowSize == shadowMapSize;
        const GLuint lastRead = shadowRead;
        const Matrix4 lastWorldToShadow = worldToShadow;
        const bool stillDrawn = DrawShadows(lastServes ? lastRead : 0);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        if (lastServes && !stillDrawn) {
            nextShadowRead = std::exchange(shadowRead, lastRead);
            nextWorldToShadow = std::exchange(worldToShadow, lastWorldToShadow);
        }
        shadowReady = true;
    }
    drawnShadowSize = shadowMapSize;
    glDepthMask(GL_TRUE);
    // Only depth: the sky below paints every pixel the shapes leave open, so clearing the
    // colour too would be a second full-screen write for a software rasteriser.
    glClear(GL_DEPTH_BUFFER_BIT);

    // Lit shapes, nearest first so hidden pixels are rejected before they are shaded. The
    // mirrored view turns the meshes' counter-clockwise faces clockwise.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    // Every pattern's program gets this frame's settings; the batches choose among them.
    const auto& programs = shadows ? litShadowed : litPlain;
    if (shadows) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadowRead);
    }
    // Black curtains scale the view's sRGB colours by `viewShade`: its light in the lit
    // programs' linear space (a gamma of 2) by the square of that.
    const float dimmed = viewShade * viewShade;
    // Linear light needs a stronger key than the painted colours did to read as sunshine.
    const Vector3 linearLight = Linear(Rgb(light.color)) * (light.intensity * 2.2f * dimmed);
    // Indoors the sky's blue reaches the walls mixed with the warmer light of the horizon.
    // Walls and ceilings hand the light on paler than it came in: half its tint is kept.
    const auto indoors = [](const Vector3& c) {
        const float grey = glm::dot(c, Vector3(0.2126f, 0.7152f, 0.0722f));
        return glm::mix(Vector3(grey), c, 0.5f);
    };
    const Vector3 ambientTop =
        indoors(Linear(glm::mix(Rgb(lightingSky.top), Rgb(lightingSky.horizon), 0.4f))) *
        (light.ambient * dimmed);
    const Vector3 ambientGround =
        indoors(Linear(Rgb(lightingSky.ground))) * (light.ambient * dimmed);
    const Vector3 fog = Linear(Rgb(drawnSky.horizon)) * dimmed;
    const auto setUp = [&](const LitProgram& lit, bool shadowed) {
        glUseProgram(lit.program);
        if (shadowed) glUniform1i(lit.shadowMap, 0);
        glUniformMatrix4fv(lit.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        glUniformMatrix4fv(lit.lightViewProjection, 1, GL_FALSE, &worldToShadow[0][0]);
        glUniform3fv(lit.toLight, 1, &toLight[0]);
        glUniform3fv(lit.lightColor, 1, &linearLight[0]);
        glUniform3fv(lit.skyTop, 1, &ambientTop[0]);
        glUniform3fv(lit.skyGround, 1, &ambientGround[0]);
        glUniform3fv(lit.fogColor, 1, &fog[0]);
        glUniform1f(lit.fogDensity, light.fogDensity);
        glUniform3fv(lit.camera, 1, &view.position[0]);
    };
    for (const LitProgram& lit : litPlain) setUp(lit, false);
    if (shadows) {
        for (const LitProgram& lit : litShadowed) setUp(lit, true);
    }
    litPrograms = &programs;
    // Shapes without colours of their own read white.
    glVertexAttrib3f(10, 1.0f, 1.0f, 1.0f);
    // What is held up to the camera goes first, in the front of the depth range: it hides
    // the scene's pixels behind it before they are shaded, and nothing of the scene, however
    // near, can cover it.
    const bool inFront = !inFrontBatches.empty();
    if (inFront) {
        glDepthRange(0.0, kInFrontDepth);
        DrawBatches(inFrontBatches, true);
        glDepthRange(kInFrontDepth, 1.0);
    }
    DrawBatches(viewBatches, true);

    // The sky fills what the shapes left open (depth still at the far plane): indoors only
    // where a window may show it.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    if (rooms.outsideSeen()) {
        // The sky's colours are sRGB: the curtains scale them as they are.
        SkyLook fadedSky = drawnSky;
        for (Vector4* c : {&fadedSky.top, &fadedSky.horizon, &fadedSky.ground}) {
            *c = Vector4(Rgb(*c) * viewShade, c->a);
        }
        DrawSky(viewport, inverseViewProjection, view, fadedSky, toLight, lightColor * viewShade);
    }

    // Particles and markers: blended over the shapes, not hiding each other.
    if (!sprites.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(sprite);
        glUniformMatrix4fv(spriteViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        glUniform1f(spriteShade, viewShade);
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(sprites.size() * sizeof(SpriteVertex)), sprites.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites.size()));
        CountDraw(static_cast<GLsizei>(sprites.size()));
        glDisable(GL_BLEND);
    }
    if (inFront) glDepthRange(0.0, 1.0);
    glDepthMask(GL_TRUE);
    if (nextShadowRead != 0) {
        shadowRead = nextShadowRead;
        worldToShadow = nextWorldToShadow;
    }
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
}

void Renderer::Impl::DrawSky(const std::array<GLint, 4>& viewport,
                             const Matrix4& inverseViewProjection, const RenderView& view,
                             const SkyLook& drawnSky, const Vector3& toLight,
                             const Vector3& lightColor) {
    const bool scissor = rooms.culling();
    if (scissor) {
        // The outside's rectangle in the viewport's pixels, rounded outwards.
        const ScreenRect r = rooms.outsideRect();
        const auto pixel = [](float ndc, GLint origin, GLint size, bool up) {
            const float at = (Clamp(ndc, -1.0f, 1.0f) * 0.5f + 0.5f) * static_cast<float>(size);
            return origin + static_cast<GLint>(up ? std::ceil(at) + 1.0f : std::floor(at) - 1.0f);
        };
        const GLint x0 = std::max(viewport[0], pixel(r.min.x, viewport[0], viewport[2], false));
        const GLint y0 = std::max(viewport[1], pixel(r.min.y, viewport[1], viewport[3], false));
        const GLint x1 =
            std::min(viewport[0] + viewport[2], pixel(r.max.x, viewport[0], viewport[2], true));
        const GLint y1 =
            std::min(viewport[1] + viewport[3], pixel(r.max.y, viewport[1], viewport[3], true));
        if (x1 <= x0 || y1 <= y0) return;
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, x1 - x0, y1 - y0);
    }
    glUseProgram(sky);
    glUniformMatrix4fv(skyInverse, 1, GL_FALSE, &inverseViewProjection[0][0]);
    glUniform3fv(skyCamera, 1, &view.position[0]);
    glUniform3f(skyTop, drawnSky.top.r, drawnSky.top.g, drawnSky.top.b);
    glUniform3f(skyHorizon, drawnSky.horizon.r, drawnSky.horizon.g, drawnSky.horizon.b);
    glUniform3f(skyGround, drawnSky.ground.r, drawnSky.ground.g, drawnSky.ground.b);
    glUniform3fv(skyToLight, 1, &toLight[0]);
    glUniform3fv(skyLightColor, 1, &lightColor[0]);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 6 * shaders::kSkyColumns * shaders::kSkyRows);
    CountDraw(6 * shaders::kSkyColumns * shaders::kSkyRows);
    if (scissor) glDisable(GL_SCISSOR_TEST);
}

namespace {
// `size` pixels at `scale`, at least one.
int ScaledSize(int size, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * Clamp01(scale))));
}
}  // namespace

void Renderer::Draw() {
    if (!ok()) return;
    Impl& d = *impl_;
    const RenderView view = CurrentView();
    SkyLook drawnSky = sky;
    SkyLook lightingSky = sky;
    if (ReadSky(d.skySource)) {
        drawnSky = d.skySource.drawn;
        lightingSky = d.skySource.lighting;
    }
    d.look = CurrentGraphicsLook();
    d.cullHiddenRooms = cullHiddenRooms;
    d.drawnWidth = d.drawnHeight = 0;
    d.counting = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, d.width, d.height);
    // An opaque backdrop over the whole frame (a menu, a loading screen) hides the view: then
    // the frame is cleared to the backdrop's colour, and neither the scene nor what the UI has
    // under the backdrop is drawn. The picture is the same; a software rasteriser is spared
    // the scene and a blended pass over every pixel.
    const std::vector<UIDrawItem> items =
        drawInterface ? CollectDrawList() : std::vector<UIDrawItem>{};
    std::optional<FrameCover> cover = LastFrameCover(items, d.width, d.height);
    // An overlay over the whole frame (a full-screen ad) hides the UI's backdrop too: nothing
    // of the UI is drawn under it.
    if (const std::optional<Vector4> overlaid =
            drawInterface && d.overlay && d.overlayCover ? d.overlayCover() : std::nullopt) {
        cover = FrameCover{items.size(), *overlaid};
    }
    const float dt = Engine::HasCurrent() ? Engine::Current().clock().unscaledDeltaTime() : 0.0f;
    if (cover) {
        d.DrawCovered(*cover, items, dt);
        d.counted = d.counting;
        return;
    }
    // A cutscene's fade to black and the dim behind a panel are painted by dimming the view's
    // light and the interface under them, not by blending them over every pixel of the frame.
    const BlackCurtains curtains = FindBlackCurtains(items, 0, d.width, d.height);
    d.viewShade = curtains.underFirst;
    // A lower quality level draws the view into fewer pixels and stretches it over the frame;
    // the interface over it stays sharp.
    const int w = ScaledSize(d.width, d.look.renderScale);
    const int h = ScaledSize(d.height, d.look.renderScale);
    if ((w < d.width || h < d.height || !d.windowHasDepth) && d.BindViewFramebuffer(w, h)) {
        glViewport(0, 0, w, h);
        d.DrawView(view, drawnSky, lightingSky, light);
        d.drawnWidth = w;
        d.drawnHeight = h;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, d.width, d.height);
        d.PresentView();
    } else {
        if (!d.windowHasDepth && !d.warnedNoViewFramebuffer) {
            Log::Warning(
                "Renderer: the driver refused the view's framebuffer; the view is drawn "
                "straight into a window without depth");
            d.warnedNoViewFramebuffer = true;
        }
        d.DrawView(view, drawnSky, lightingSky, light);
        d.drawnWidth = d.width;
        d.drawnHeight = d.height;
    }

    // The UI, on top of everything.
    d.counted = d.counting;
    if (!drawInterface) return;
    UiPainter& painter = d.ui->Begin(d.width, d.height, dt);
    DrawUi(painter, items, 0, d.height, curtains);
    if (d.overlay) d.overlay(painter);
    d.ui->End();
}

int Renderer::viewWidth() const {
    return impl_->drawnWidth;
}
int Renderer::viewHeight() const {
    return impl_->drawnHeight;
}
const FrameDrawCounts& Renderer::lastFrameCounts() const {
    return impl_->counted;
}

void Renderer::Finish() const {
    glFinish();
}

PixelImage Renderer::ReadPixels() const {
    PixelImage image;
    image.width = impl_->width;
    image.height = impl_->height;
    const auto rowBytes = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> raw(rowBytes * static_cast<std::size_t>(image.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows run from the bottom.
    image.rgba.resize(raw.size());
    for (int y = 0; y < image.height; ++y) {
        std::copy_n(raw.data() + static_cast<std::size_t>(image.height - 1 - y) * rowBytes,
                    rowBytes, image.rgba.data() + static_cast<std::size_t>(y) * rowBytes);
    }
    return image;
}

}  // namespace engine
