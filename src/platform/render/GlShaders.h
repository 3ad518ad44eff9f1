#pragma once
// The renderer's shader sources, without their first line: "#version 330 core" on the
// desktop, "#version 300 es" plus a precision line on GLES 3. Kept to what both accept.

namespace engine::shaders {

// Lit shapes and models: a colour per instance (sRGB, like every colour the game is given)
// times a colour per vertex (linear: the model's materials and baked shading), lit in linear
// light by one key light and a two-colour sky ambient. The light is worked out per vertex (a
// software rasteriser spends its time per pixel); the pixel stage adds the key light's shadow,
// the surface pattern, the fog, and writes sRGB (a gamma of 2, squared in and rooted out). Built
// with SHADOWS defined or not, and once for each PATTERN: 0 none, 1 boards, 2 tiles, 3 paper (a
// software rasteriser runs every branch of a pixel stage for every pixel, so each pattern has
// a build of its own).
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
// Per instance: object to world, its normal matrix and the colour.
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec3 aColor;
layout(location = 10) in vec3 aVertexColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyTop;
uniform vec3 uSkyGround;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCamera;
#ifdef SHADOWS
out vec3 vAmbient;  // what the key light's shadow leaves, fog included
out vec3 vDirect;   // what the key light adds where it reaches
out vec3 vShadow;
#else
out vec3 vColor;
#endif
#if PATTERN > 0
out vec2 vPattern;  // the pattern's coordinates on the surface
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec3 n = normalize(aNormalMatrix * aNormal);
    vec3 albedo = aColor * aColor * aVertexColor;
    // Hemispheric ambient: sky colour from above, floor bounce from below.
    vec3 ambient = mix(uSkyGround, uSkyTop, n.y * 0.5 + 0.5);
    float ndl = max(dot(n, uToLight), 0.0);
    vec3 toEye = uCamera - world.xyz;
    float distance = length(toEye);
    float rim = pow(1.0 - max(dot(n, toEye / max(distance, 1e-4)), 0.0), 3.0) * 0.12;
    float fog = 1.0 - exp(-uFogDensity * distance);
    vec3 shade = mix(albedo * ambient + rim * uSkyTop, uFogColor, fog);
    vec3 direct = albedo * uLightColor * ndl * (1.0 - fog);
#ifdef SHADOWS
    vAmbient = shade;
    vDirect = direct;
    // Moved a little along the normal so a surface does not shadow itself.
    vec4 shadow = uLightViewProjection * vec4(world.xyz + n * 0.02, 1.0);
    vShadow = shadow.xyz * 0.5 + 0.5;
#else
    vColor = shade + direct;
#endif
#if PATTERN > 0
    // Floors are patterned across x and z, walls along their length and up.
    vPattern = abs(n.y) > 0.5 ? world.xz : vec2(world.x + world.z, world.y);
#endif
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(
#ifdef SHADOWS
uniform highp sampler2DShadow uShadowMap;
in vec3 vAmbient;
in vec3 vDirect;
in vec3 vShadow;
#else
in vec3 vColor;
#endif
#if PATTERN > 0
in vec2 vPattern;
#endif
out vec4 fragColor;
// Boards along x with darker seams and a tone that differs from board to board.
float Boards(vec2 p) {
    float row = floor(p.y / 0.16);
    float along = p.x + row * 0.73;
    float seam = min(fract(p.y / 0.16), fract(along / 1.3));
    float tone = fract(row * 0.618 + floor(along / 1.3) * 0.377);
    return (0.9 + 0.16 * tone) * (seam < 0.04 ? 0.72 : 1.0);
}
float Tiles(vec2 p) {
    vec2 cell = fract(p / 0.3);
    float grout = min(min(cell.x, 1.0 - cell.x), min(cell.y, 1.0 - cell.y));
    vec2 which = floor(p / 0.3);
    float check = mod(which.x + which.y, 2.0);
    return grout < 0.03 ? 0.78 : 0.96 + 0.06 * check;
}
// Soft stripes up the paper, and a darker skirting board along the floor.
float Paper(vec2 p) {
    return (fract(p.x * 5.0) < 0.5 ? 1.0 : 0.95) * (p.y < 0.12 ? 0.75 : 1.0);
}
void main() {
#ifdef SHADOWS
    float lit = 1.0;
    if (vShadow.x > 0.0 && vShadow.x < 1.0 && vShadow.y > 0.0 && vShadow.y < 1.0) {
        lit = texture(uShadowMap, vShadow);
    }
    vec3 color = vAmbient + vDirect * lit;
#else
    vec3 color = vColor;
#endif
#if PATTERN == 1
    color *= Boards(vPattern);
#elif PATTERN == 2
    color *= Tiles(vPattern);
#elif PATTERN == 3
    color *= Paper(vPattern);
#endif
    // sRGB out; the square root is close to its curve and far cheaper per pixel.
    fragColor = vec4(sqrt(color), 1.0);
}
)";

// The key light's depth, seen from the light.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

inline constexpr const char* kShadowFragment = R"(
void main() {
}
)";

// The pixel stage of the sky: the colour worked out per vertex.
inline constexpr const char* kVertexColorFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// The sky: a grid over the whole screen on the far plane, coloured per vertex by the height
// of the view ray (a gradient needs no more). It is drawn after the shapes, so only the
// pixels they left open are filled.
inline constexpr int kSkyColumns = 16;
inline constexpr int kSkyRows = 12;
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uCamera;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToLight;
uniform vec3 uLightColor;
out vec3 vColor;
const int kColumns = 16;
const int kRows = 12;
void main() {
    int cell = gl_VertexID / 6;
    int corner = gl_VertexID - cell * 6;
    // Two triangles per cell: corners (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
    int cx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
    int cy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
    vec2 p = vec2(float(cell % kColumns + cx) / float(kColumns),
                  float(cell / kColumns + cy) / float(kRows)) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamera);
    vec3 color = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.55))
                              : mix(uHorizon, uGround, pow(-dir.y, 0.4));
    color += uLightColor * pow(max(dot(dir, uToLight), 0.0), 12.0) * 0.12;
    vColor = color;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Round, camera-facing sprites for particles and markers.
inline constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aRim;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
out float vRim;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    vRim = aRim;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kSpriteFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vRim;
uniform float uShade;  // what black curtains over the frame leave of the view's colours
out vec4 fragColor;
void main() {
    float d = length(vCorner);
    float edge = fwidth(d) * 1.5;
    float alpha = 1.0 - smoothstep(1.0 - edge, 1.0, d);
    if (alpha <= 0.0) discard;
    // Markers get a white ring; particles a soft highlight.
    vec3 color = vColor.rgb;
    if (vRim > 0.5) {
        color = mix(color, vec3(1.0), smoothstep(0.72 - edge, 0.72, d));
    } else {
        color = mix(color * 1.15, color * 0.85, d);
    }
    fragColor = vec4(color * uShade, vColor.a * alpha);
}
)";

// The UI, in framebuffer pixels through an orthographic projection. Solid shapes (panels,
// buttons, their soft edges) only carry a colour; text is coverage from the glyph atlas. The
// two are drawn by separate programs because a software rasteriser pays for every texture
// fetch, and most of the UI's pixels are solid.
inline constexpr const char* kUiSolidVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

inline constexpr const char* kUiSolidFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

inline constexpr const char* kUiTexturedVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

inline constexpr const char* kUiTexturedFragment = R"(
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uAtlas, vUv);
}
)";

// The 3D view drawn at a lower resolution, stretched over the frame: the screen's rectangle
// as two triangles, with the view's picture. A software rasteriser runs a rectangle with a
// plain texture lookup into a frame without depth on its fast path.
inline constexpr const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
    // Corners (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
    int c = gl_VertexID;
    vec2 corner = vec2((c == 1 || c == 2 || c == 4) ? 1.0 : 0.0,
                       (c == 2 || c == 4 || c == 5) ? 1.0 : 0.0);
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kStretchFragment = R"(
uniform sampler2D uView;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = texture(uView, vUv);
}
)";

}  // namespace engine::shaders
