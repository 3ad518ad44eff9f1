#pragma once
// What each graphics-quality level draws. The level itself is the application's quality
// setting (QualitySettings in platform/app: "Low", "Medium", "High"); everything the renderer
// makes cheaper on a lower level reads it through this table, so one setting moves them all.

namespace engine {

struct GraphicsLook {
    // Fraction of the framebuffer's width and height the 3D view is drawn at before it is
    // stretched over the frame; the interface is always drawn at full size.
    float renderScale = 1.0f;
    // Every how-manyth particle of a burst is drawn (1: all of them).
    int particleStride = 1;
    // A shape whose size is below this fraction of its distance gets the coarse mesh; at 1 or
    // more every shape does.
    float coarseMeshBelow = 0.12247449f;
    // Side in texels of the key light's shadow map (0: no shadows).
    int shadowMapSize = 768;
};

// The look of quality level `level` out of `levelCount` (0 is the lowest); levels outside
// the range are clamped, and a single level is the highest look.
GraphicsLook GraphicsLookFor(int level, int levelCount);
// The look of the application's current quality level (the highest without one).
GraphicsLook CurrentGraphicsLook();

}  // namespace engine
