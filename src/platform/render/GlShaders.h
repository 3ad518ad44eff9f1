#pragma once
// The renderer's shader sources, without their first line: "#version 330 core" on the
// desktop, "#version 300 es" plus a precision line on GLES 3. Kept to what both accept.

namespace engine::shaders {

// Lit shapes: one colour per draw, a directional light and a two-colour sky ambient.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
uniform vec3 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyTop;
uniform vec3 uSkyGround;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCamera;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    // Hemispheric ambient: sky colour from above, floor bounce from below.
    vec3 ambient = mix(uSkyGround, uSkyTop, n.y * 0.5 + 0.5);
    // Soft, slightly banded diffuse for a painted look.
    float ndl = max(dot(n, uToLight), 0.0);
    float diffuse = smoothstep(0.0, 0.6, ndl) * 0.6 + ndl * 0.4;
    vec3 toEye = normalize(uCamera - vWorld);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.18;
    vec3 color = uColor * (ambient + uLightColor * diffuse) + rim * uSkyTop;
    float fog = 1.0 - exp(-uFogDensity * length(uCamera - vWorld));
    fragColor = vec4(mix(color, uFogColor, fog), 1.0);
}
)";

// The sky: a full-screen triangle, coloured by the height of the view ray.
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCamera;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToLight;
uniform vec3 uLightColor;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamera);
    vec3 color = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.55))
                              : mix(uHorizon, uGround, pow(-dir.y, 0.4));
    float sun = max(dot(dir, uToLight), 0.0);
    color += uLightColor * (pow(sun, 300.0) * 0.6 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(color, 1.0);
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
    fragColor = vec4(color, vColor.a * alpha);
}
)";

}  // namespace engine::shaders
