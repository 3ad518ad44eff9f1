#include "platform/render/Renderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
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
#include "platform/render/ParticleBurst.h"
#include "platform/render/Primitives.h"
#include "platform/render/UiDraw.h"
#include "platform/render/UiLayer.h"
#include "platform/render/UiPainter.h"
#include "platform/render/ViewSource.h"

namespace engine {

namespace {

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
};

struct SpriteVertex {
    Vector3 position;
    Vector2 corner;  // -1..1 across the sprite
    Vector4 color;
    float rim;  // 1 for markers
};

Vector3 Rgb(const Vector4& c) {
    return {c.r, c.g, c.b};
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

    GLuint lit = 0;
    GLint litViewProjection = -1, litToLight = -1, litLightColor = -1, litSkyTop = -1,
          litSkyGround = -1, litFogColor = -1, litFogDensity = -1, litCamera = -1;
    GLuint sky = 0;
    GLint skyInverse = -1, skyCamera = -1, skyTop = -1, skyHorizon = -1, skyGround = -1,
          skyToLight = -1, skyLightColor = -1;
    GLuint sprite = 0;
    GLint spriteViewProjection = -1;
    GLuint emptyVao = 0;
    GLuint instanceVbo = 0;
    GLuint spriteVao = 0;
    GLuint spriteVbo = 0;
    static constexpr std::size_t kShapes = 5;
    std::array<GpuMesh, kShapes * 2> meshes{};  // [shape * 2 + detail]
    std::vector<SpriteVertex> sprites;
    std::unique_ptr<UiLayer> ui;
    std::function<void(UiPainter&)> overlay;

    std::string capturePath;
    double captureAt = 0.0;
    bool capturePending = false;
    bool captureDone = false;
    std::string captureError;

    bool Setup();
    void Release();
    void Upload(MeshShape shape, MeshDetail detail);
    // Draws every collected shape with the lit program bound.
    void DrawShapes();
    void AddSprite(const Vector3& centre, float size, const Vector4& color, bool rim,
                   const Vector3& right, const Vector3& up);
    // Gathers this frame's shapes and sprites from the active objects.
    void Collect(const RenderView& view, float seconds);
    // Clears the frame and draws the 3D view: shapes, sky, particles and markers.
    void DrawView(const RenderView& view, const SkyLook& drawnSky, const SkyLook& lightingSky,
                  const LightLook& light);

    struct ShapeDraw {
        MeshShape shape;
        MeshDetail detail;
        Matrix4 model;
        Vector4 color;
        float distance;  // squared, from the camera to the shape's origin
    };
    std::vector<ShapeDraw> draws;
    struct ShapeInstance {
        Matrix4 model;
        glm::mat3 normal;
        Vector3 color;
    };
    std::vector<ShapeInstance> instances;
    SkySource skySource;

    // The look of this frame's quality level, read once at the start of the frame.
    GraphicsLook look;
    // The smaller frame the 3D view is drawn into when the look's render scale is below 1.
    GLuint viewFramebuffer = 0, viewColor = 0, viewDepth = 0;
    int viewWidth = 0, viewHeight = 0;
    int drawnWidth = 0, drawnHeight = 0;  // the last frame's view, in pixels
    // Binds a view framebuffer of `w` x `h` pixels, made or resized as needed; false when
    // the driver refuses it (the view is then drawn at full size).
    bool BindViewFramebuffer(int w, int h);
    // Covers the bound framebuffer (the whole frame) with the smaller view's picture.
    void StretchView();
    GLuint stretch = 0;
    GLint stretchView = -1;
};

void Renderer::Impl::StretchView() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(stretch);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, viewColor);
    glUniform1i(stretchView, 0);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
}

bool Renderer::Impl::BindViewFramebuffer(int w, int h) {
    if (viewFramebuffer == 0) {
        glGenFramebuffers(1, &viewFramebuffer);
        glGenTextures(1, &viewColor);
        glGenRenderbuffers(1, &viewDepth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, viewFramebuffer);
    if (w != viewWidth || h != viewHeight) {
        glBindTexture(GL_TEXTURE_2D, viewColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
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
    sprites.clear();
    if (!Engine::HasCurrent()) return;
    const Vector3 camRight = view.rotation * kRight;
    const Vector3 camUp = view.rotation * kUp;
    const auto addShape = [&](MeshShape shape, const Matrix4& model, const Vector4& color) {
        const Vector3 at(model[3]);
        const float distance2 = SqrMagnitude(at - view.position);
        // Shapes that cover only a few degrees of the view get the coarse mesh.
        const float extent =
            std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                      glm::length(Vector3(model[2]))});
        const float below = look.coarseMeshBelow;
        const MeshDetail detail = below >= 1.0f || extent * extent < below * below * distance2
                                      ? MeshDetail::Coarse
                                      : MeshDetail::Fine;
        draws.push_back({shape, detail, model, color, distance2});
    };
    ForEachObject([&](SceneObject& object) {
        for (const auto& component : object.components()) {
            Component* c = component.get();
            if (auto* mesh = dynamic_cast<MeshRenderer*>(c)) {
                if (mesh->visible) addShape(mesh->shape, mesh->ModelMatrix(), mesh->color);
            } else if (auto* figure = dynamic_cast<CharacterFigure*>(c)) {
                if (!figure->visible) continue;
                const Matrix4 world = object.transform().localToWorldMatrix();
                for (const FigurePart& part : figure->Parts(PoseOf(*figure), seconds)) {
                    addShape(part.shape, world * part.local, part.color);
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
                    AddSprite(p.position, burst->size * (0.5f + 0.5f * left), color, false,
                              camRight, camUp);
                }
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

bool Renderer::Impl::Setup() {
    lit = LinkProgram(shaders::kLitVertex, shaders::kVertexColorFragment, error);
    if (lit == 0) return false;
    litViewProjection = glGetUniformLocation(lit, "uViewProjection");
    litToLight = glGetUniformLocation(lit, "uToLight");
    litLightColor = glGetUniformLocation(lit, "uLightColor");
    litSkyTop = glGetUniformLocation(lit, "uSkyTop");
    litSkyGround = glGetUniformLocation(lit, "uSkyGround");
    litFogColor = glGetUniformLocation(lit, "uFogColor");
    litFogDensity = glGetUniformLocation(lit, "uFogDensity");
    litCamera = glGetUniformLocation(lit, "uCamera");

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

void Renderer::Impl::Upload(MeshShape shape, MeshDetail detail) {
    const MeshData data = BuildMesh(shape, detail);
    GpuMesh& m = meshes[static_cast<std::size_t>(shape) * 2 + static_cast<std::size_t>(detail)];
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    // Per-instance attributes; their pointers are set at each draw (DrawShapes).
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint location = 2; location <= 9; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    m.indexCount = static_cast<GLsizei>(data.indices.size());
}

void Renderer::Impl::Release() {
    ui.reset();
    for (GpuMesh& m : meshes) {
        if (m.vao != 0) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo != 0) glDeleteBuffers(1, &m.vbo);
        if (m.ibo != 0) glDeleteBuffers(1, &m.ibo);
        m = {};
    }
    if (spriteVbo != 0) glDeleteBuffers(1, &spriteVbo);
    if (instanceVbo != 0) glDeleteBuffers(1, &instanceVbo);
    if (spriteVao != 0) glDeleteVertexArrays(1, &spriteVao);
    if (emptyVao != 0) glDeleteVertexArrays(1, &emptyVao);
    if (lit != 0) glDeleteProgram(lit);
    if (sky != 0) glDeleteProgram(sky);
    if (sprite != 0) glDeleteProgram(sprite);
    spriteVbo = spriteVao = emptyVao = instanceVbo = lit = sky = sprite = 0;
    if (viewFramebuffer != 0) glDeleteFramebuffers(1, &viewFramebuffer);
    if (viewColor != 0) glDeleteTextures(1, &viewColor);
    if (stretch != 0) glDeleteProgram(stretch);
    stretch = 0;
    if (viewDepth != 0) glDeleteRenderbuffers(1, &viewDepth);
    viewFramebuffer = viewColor = viewDepth = 0;
    viewWidth = viewHeight = 0;
}

void Renderer::Impl::DrawShapes() {
    // One instanced draw per shape: group the instances by shape, nearest first within each
    // group so hidden pixels are rejected before they are filled.
    std::sort(draws.begin(), draws.end(), [](const ShapeDraw& x, const ShapeDraw& y) {
        if (x.shape != y.shape) return x.shape < y.shape;
        if (x.detail != y.detail) return x.detail < y.detail;
        return x.distance < y.distance;
    });
    instances.clear();
    for (const ShapeDraw& d : draws) {
        ShapeInstance i;
        i.model = d.model;
        i.normal = glm::inverseTranspose(glm::mat3(d.model));
        i.color = Rgb(d.color);
        instances.push_back(i);
    }
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(ShapeInstance)),
                 instances.data(), GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(ShapeInstance));
    std::size_t first = 0;
    while (first < draws.size()) {
        const MeshShape shape = draws[first].shape;
        const MeshDetail detail = draws[first].detail;
        std::size_t end = first;
        while (end < draws.size() && draws[end].shape == shape && draws[end].detail == detail) {
            ++end;
        }
        const GpuMesh& m =
            meshes[static_cast<std::size_t>(shape) * 2 + static_cast<std::size_t>(detail)];
        glBindVertexArray(m.vao);
        const std::size_t base = first * sizeof(ShapeInstance);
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
        if (shape == MeshShape::Plane) glDisable(GL_CULL_FACE);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(end - first));
        if (shape == MeshShape::Plane) glEnable(GL_CULL_FACE);
        first = end;
    }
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

void Renderer::SetOverlay(std::function<void(UiPainter&)> overlay) {
    impl_->overlay = std::move(overlay);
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

    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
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
    glUseProgram(lit);
    glUniformMatrix4fv(litViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    glUniform3fv(litToLight, 1, &toLight[0]);
    glUniform3fv(litLightColor, 1, &lightColor[0]);
    // Indoors the sky's blue reaches the walls mixed with the warmer light of the horizon.
    const Vector3 ambientTop =
        glm::mix(Rgb(lightingSky.top), Rgb(lightingSky.horizon), 0.4f) * light.ambient;
    const Vector3 ambientGround = Rgb(lightingSky.ground) * light.ambient;
    glUniform3fv(litSkyTop, 1, &ambientTop[0]);
    glUniform3fv(litSkyGround, 1, &ambientGround[0]);
    glUniform3f(litFogColor, drawnSky.horizon.r, drawnSky.horizon.g, drawnSky.horizon.b);
    glUniform1f(litFogDensity, light.fogDensity);
    glUniform3fv(litCamera, 1, &view.position[0]);
    DrawShapes();

    // The sky fills what the shapes left open (depth still at the far plane).
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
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

    // Particles and markers: blended over the shapes, not hiding each other.
    if (!sprites.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(sprite);
        glUniformMatrix4fv(spriteViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(sprites.size() * sizeof(SpriteVertex)), sprites.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites.size()));
        glDisable(GL_BLEND);
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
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
    d.drawnWidth = d.drawnHeight = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, d.width, d.height);
    // An opaque backdrop over the whole frame (a menu, a loading screen) hides the view: then
    // the frame is cleared to the backdrop's colour, and neither the scene nor what the UI has
    // under the backdrop is drawn. The picture is the same; a software rasteriser is spared
    // the scene and a blended pass over every pixel.
    const std::vector<UIDrawItem> items = CollectDrawList();
    const std::optional<FrameCover> cover = LastFrameCover(items, d.width, d.height);
    if (cover) {
        // The colour in the 8 bits per channel the UI would have painted it with.
        const auto eightBit = [](float c) { return std::round(Clamp01(c) * 255.0f) / 255.0f; };
        glDisable(GL_SCISSOR_TEST);
        glClearColor(eightBit(cover->color.r), eightBit(cover->color.g), eightBit(cover->color.b),
                     1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    } else if (const int w = ScaledSize(d.width, d.look.renderScale),
               h = ScaledSize(d.height, d.look.renderScale);
               (w < d.width || h < d.height) && d.BindViewFramebuffer(w, h)) {
        // A lower quality level draws the view into fewer pixels and stretches it over the
        // frame; the interface below stays sharp.
        glViewport(0, 0, w, h);
        d.DrawView(view, drawnSky, lightingSky, light);
        d.drawnWidth = w;
        d.drawnHeight = h;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.viewFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, d.width, d.height);
        d.StretchView();
    } else {
        d.DrawView(view, drawnSky, lightingSky, light);
        d.drawnWidth = d.width;
        d.drawnHeight = d.height;
    }

    // The UI, on top of everything.
    const float dt = Engine::HasCurrent() ? Engine::Current().clock().unscaledDeltaTime() : 0.0f;
    UiPainter& painter = d.ui->Begin(d.width, d.height, dt);
    DrawUi(painter, items, cover ? cover->item + 1 : 0, d.height);
    if (d.overlay) d.overlay(painter);
    d.ui->End();
}

int Renderer::viewWidth() const {
    return impl_->drawnWidth;
}
int Renderer::viewHeight() const {
    return impl_->drawnHeight;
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
