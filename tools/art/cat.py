"""The family cat, as the player sees it: its front paw in the first-person view
(cat_paws.glb: one paw with its foreleg, drawn twice, left and right) and its face for the
title screen and the window's icon (a picture with a clear background, rendered here)."""

import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artkit as k  # noqa: E402

PICTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets",
                        "pictures")

# The family cat's colours: a soft marmalade coat with darker stripes, cream socks and muzzle,
# pink toe beans and nose.
FUR, STRIPE, CREAM, PINK, CLAW = "#f29a45", "#c8692a", "#fbe9d2", "#f193ad", "#fffaf0"


# --- the paw ---------------------------------------------------------------------------------
def paw():
    """One foreleg from the elbow (the origin) forwards, the paw at its tip, the toe beans on
    its underside. Symmetric about x, so the same mesh serves the left and the right paw."""
    k.reset()
    parts = [k.sphere("foreleg", (0.07, 0.27, 0.066), (0, -0.11, 0), FUR, segments=12, rings=7)]
    # Tabby rings round the foreleg, a little proud of it.
    for y, width in ((-0.05, 0.069), (-0.1, 0.073), (-0.15, 0.07)):
        parts.append(k.sphere("stripe", (width + 0.004, 0.016, 0.064), (0, y, 0.004), STRIPE,
                              segments=12, rings=4))
    parts.append(k.sphere("sock", (0.088, 0.1, 0.062), (0, -0.232, -0.002), CREAM, segments=12,
                          rings=7))
    # Four toes round the front of the paw, with a claw peeking out of each.
    for i, x in enumerate((-0.03, -0.01, 0.01, 0.03)):
        y = -0.275 + 0.012 * abs(x) / 0.03
        parts.append(k.sphere("toe", (0.026, 0.03, 0.034), (x, y, 0.0), CREAM, segments=8,
                              rings=5))
        parts.append(k.cylinder("claw", 0.004, 0.016, (x, y - 0.018, 0.006), CLAW, segments=4,
                                rot=(math.pi / 2, 0, 0), radius2=0.0005))
        # The beans: one under each toe, and the big pad behind them.
        parts.append(k.sphere("bean", (0.016, 0.018, 0.01), (x, y - 0.002, -0.016), PINK,
                              segments=6, rings=4))
    parts.append(k.sphere("pad", (0.05, 0.036, 0.012), (0, -0.232, -0.03), PINK, segments=10,
                          rings=5))
    body = k.join("CatPaw", parts)
    k.bake_dirt([body])
    k.export("cat_paws.glb")


# --- the face --------------------------------------------------------------------------------
def face():
    """The cat's face, looking out of the picture, rendered with a clear background."""
    k.reset()
    parts = [k.sphere("head", (1.0, 0.85, 0.86), (0, 0, 0), FUR, segments=32, rings=20),
             k.sphere("cheekL", (0.5, 0.45, 0.36), (0.3, -0.22, -0.2), FUR, segments=20, rings=12),
             k.sphere("cheekR", (0.5, 0.45, 0.36), (-0.3, -0.22, -0.2), FUR, segments=20,
                      rings=12),
             k.sphere("muzzle", (0.44, 0.3, 0.26), (0, -0.36, -0.2), CREAM, segments=20, rings=12),
             k.sphere("chin", (0.22, 0.16, 0.12), (0, -0.34, -0.33), CREAM, segments=16, rings=8),
             k.sphere("nose", (0.11, 0.06, 0.07), (0, -0.5, -0.08), PINK, segments=16, rings=8)]
    for sx in (-1, 1):
        # Ears: a furry cone with a pink inside.
        parts.append(k.cylinder("ear", 0.2, 0.34, (sx * 0.3, 0.02, 0.44), FUR, segments=4,
                                rot=(0.1, -sx * 0.42, sx * math.pi / 4), radius2=0.01))
        parts.append(k.cylinder("earInside", 0.12, 0.24, (sx * 0.3, -0.06, 0.42), PINK,
                                segments=4, rot=(0.1, -sx * 0.42, sx * math.pi / 4),
                                radius2=0.01))
        # Big green eyes with a glint.
        parts.append(k.sphere("eye", (0.2, 0.08, 0.24), (sx * 0.2, -0.36, 0.08), "#ffffff",
                              segments=20, rings=12))
        parts.append(k.sphere("iris", (0.16, 0.06, 0.2), (sx * 0.2, -0.395, 0.07), "#6cbf3d",
                              segments=20, rings=12))
        parts.append(k.sphere("pupil", (0.08, 0.04, 0.16), (sx * 0.2, -0.42, 0.07), "#1c1410",
                              segments=16, rings=10))
        parts.append(k.sphere("glint", (0.045, 0.02, 0.045), (sx * 0.2 - 0.03, -0.44, 0.12),
                              "#ffffff", segments=10, rings=6))
        # Whiskers, three a side.
        for i, tilt in enumerate((-0.18, 0.0, 0.18)):
            parts.append(k.cylinder("whisker", 0.006, 0.4, (sx * 0.4, -0.42, -0.2 + 0.04 * i),
                                    "#fff8ec", segments=5, rot=(0, math.pi / 2 + sx * tilt, 0)))
    # Tabby stripes on the forehead.
    for x, tall in ((-0.12, 0.16), (0.0, 0.2), (0.12, 0.16)):
        parts.append(k.box("stripe", (0.045, 0.06, tall), (x, -0.36, 0.3), STRIPE, bevel=0.015))
    k.join("CatFace", parts)

    scene = bpy.context.scene
    camera = bpy.data.objects.new("Camera", bpy.data.cameras.new("Camera"))
    scene.collection.objects.link(camera)
    camera.data.type = "ORTHO"
    camera.data.ortho_scale = 1.5
    camera.location = (0, -4.0, 0.06)
    camera.rotation_euler = (math.pi / 2, 0, 0)
    scene.camera = camera
    sun = bpy.data.objects.new("Sun", bpy.data.lights.new("Sun", "SUN"))
    scene.collection.objects.link(sun)
    sun.data.energy = 3.0
    sun.rotation_euler = (math.radians(55), math.radians(-20), math.radians(-25))
    world = bpy.data.worlds.new("World")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.9, 0.88, 0.85, 1.0)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.9
    scene.world = world

    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = 48
    scene.cycles.use_denoising = False
    scene.render.film_transparent = True
    scene.render.resolution_x = 256
    scene.render.resolution_y = 256
    scene.render.resolution_percentage = 100
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGBA"
    scene.render.image_settings.compression = 100
    scene.view_settings.view_transform = "Standard"
    os.makedirs(PICTURES, exist_ok=True)
    path = os.path.join(PICTURES, "cat_face.png")
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)
    print("wrote", os.path.normpath(path))


paw()
face()
