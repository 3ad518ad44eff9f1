"""The family: Granny, the dog, the toddler and the baby, each rigged, skinned and animated,
one .glb each. Every part of a body follows one bone; the clips are the ones the game's
animators ask for: Idle, Walk, Run, Sit, LookAround, Angry, Hit (the dog: Idle, Walk, Run,
Sit, LookAround, Bark)."""

import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artkit as k  # noqa: E402

FPS = 24


def armature(bones):
    """`bones`: (name, head, tail, parent) in metres. Returns the armature object."""
    data = bpy.data.armatures.new("Rig")
    rig = bpy.data.objects.new("Rig", data)
    bpy.context.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    made = {}
    for name, head, tail, parent in bones:
        b = data.edit_bones.new(name)
        b.head = head
        b.tail = tail
        b.roll = 0.0
        if parent:
            b.parent = made[parent]
        made[name] = b
    bpy.ops.object.mode_set(mode="OBJECT")
    for pb in rig.pose.bones:
        pb.rotation_mode = "XYZ"
    return rig


def skin(rig, name, parts_by_bone, coarse_ratio=0.45):
    """Joins the parts into one mesh whose every part follows its bone, and a coarser copy of
    it, NAME + "Coarse", with about `coarse_ratio` of its triangles, the same bones and
    colours, for the lowest graphics level and for figures far off."""
    all_parts = []
    for bone, parts in parts_by_bone.items():
        for p in parts:
            g = p.vertex_groups.new(name=bone)
            g.add([v.index for v in p.data.vertices], 1.0, "REPLACE")
            all_parts.append(p)
    body = k.join(name, all_parts)
    k.bake_dirt([body])
    coarse = body.copy()
    coarse.data = body.data.copy()
    coarse.name = coarse.data.name = name + "Coarse"
    bpy.context.collection.objects.link(coarse)
    fewer = coarse.modifiers.new("fewer", "DECIMATE")
    fewer.ratio = coarse_ratio
    for mesh in (body, coarse):
        mesh.parent = rig
        mod = mesh.modifiers.new("rig", "ARMATURE")
        mod.object = rig
    return body


def clip(rig, name, seconds, keys):
    """`keys`: {bone: [(time, (rx, ry, rz) degrees, optional (x, y, z) offset)]}."""
    action = bpy.data.actions.new(name)
    rig.animation_data_create()
    rig.animation_data.action = action
    for pb in rig.pose.bones:
        pb.rotation_euler = (0, 0, 0)
        pb.location = (0, 0, 0)
    for bone, frames in keys.items():
        pb = rig.pose.bones[bone]
        for key in frames:
            t, rot = key[0], key[1]
            frame = 1 + round(t * FPS)
            pb.rotation_euler = [math.radians(a) for a in rot]
            pb.keyframe_insert("rotation_euler", frame=frame)
            if len(key) > 2:
                pb.location = key[2]
                pb.keyframe_insert("location", frame=frame)
    # Every bone gets a key at both ends so a clip never inherits another's pose.
    end = 1 + round(seconds * FPS)
    for pb in rig.pose.bones:
        if pb.name not in keys:
            pb.rotation_euler = (0, 0, 0)
            pb.keyframe_insert("rotation_euler", frame=1)
            pb.keyframe_insert("rotation_euler", frame=end)
    track = rig.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 1, action)
    rig.animation_data.action = None


def cycle(seconds, samples, f):
    """Keys of a looping motion: f(phase 0..1) -> rotation (and offset)."""
    return [(seconds * i / samples, *f(i / samples)) for i in range(samples + 1)]


def sin(p, times=1.0):
    return math.sin(2.0 * math.pi * p * times)


# --- people ----------------------------------------------------------------------------------
def person_rig(s, hip):
    """A person `s` times a 1.7 m adult's proportions, hips at `hip` (metres, unscaled)."""
    shoulder = 1.38 * s
    return armature([
        ("hips", (0, 0, hip * s), (0, 0, (hip + 0.15) * s), None),
        ("spine", (0, 0, (hip + 0.15) * s), (0, 0, shoulder), "hips"),
        ("head", (0, 0, shoulder + 0.08 * s), (0, 0, shoulder + 0.3 * s), "spine"),
        ("arm.L", (0.2 * s, 0, shoulder), (0.22 * s, 0, shoulder - 0.6 * s), "spine"),
        ("arm.R", (-0.2 * s, 0, shoulder), (-0.22 * s, 0, shoulder - 0.6 * s), "spine"),
        ("leg.L", (0.1 * s, 0, hip * s), (0.1 * s, 0, 0.05 * s), "hips"),
        ("leg.R", (-0.1 * s, 0, hip * s), (-0.1 * s, 0, 0.05 * s), "hips"),
    ])


def face(s, head_z, skin_colour, head_r, glasses=False, eye="#3b2a20"):
    """Eyes, brows, nose, mouth and cheeks on a head of radius head_r centred at head_z."""
    front = -head_r * 0.92
    parts = []
    for sx in (-1, 1):
        ex = sx * head_r * 0.36
        ez = head_z + head_r * 0.12
        parts.append(k.sphere("eyewhite", (0.1 * head_r * 2, 0.05 * s, 0.12 * head_r * 2),
                              (ex, front + 0.004, ez), "#fbfbf8", segments=10, rings=6))
        parts.append(k.sphere("pupil", (0.05 * head_r * 2, 0.03 * s, 0.07 * head_r * 2),
                              (ex, front - 0.014 * s, ez - 0.005 * s), eye, segments=8, rings=5))
        parts.append(k.box("brow", (0.16 * head_r * 2, 0.02 * s, 0.025 * head_r * 2),
                           (ex, front + 0.01 * s, ez + head_r * 0.3), "#8a7a70",
                           rot=(0, sx * 0.15, 0)))
        parts.append(k.sphere("cheek", (0.12 * head_r * 2, 0.03 * s, 0.08 * head_r * 2),
                              (sx * head_r * 0.55, front * 0.85, head_z - head_r * 0.2), "#f0a39a",
                              segments=8, rings=5))
        if glasses:
            parts.append(k.cylinder("lens", head_r * 0.24, 0.012 * s, (ex, front - 0.03 * s, ez),
                                    "#4a4a55", segments=14, rot=(math.pi / 2, 0, 0)))
            parts.append(k.cylinder("glass", head_r * 0.2, 0.014 * s, (ex, front - 0.03 * s, ez),
                                    "#d8ecf2", segments=14, rot=(math.pi / 2, 0, 0)))
            parts.append(k.box("arm", (0.01 * s, head_r * 1.0, 0.01 * s),
                               (sx * head_r * 0.62, -head_r * 0.4, ez), "#4a4a55"))
    if glasses:
        parts.append(k.box("bridge", (head_r * 0.3, 0.01 * s, 0.01 * s),
                           (0, front - 0.03 * s, head_z + head_r * 0.14), "#4a4a55"))
    parts.append(k.sphere("nose", (head_r * 0.22, head_r * 0.3, head_r * 0.22),
                          (0, front - 0.01 * s, head_z - head_r * 0.05), skin_colour))
    parts.append(k.box("mouth", (head_r * 0.34, 0.02 * s, head_r * 0.06),
                       (0, front * 0.94, head_z - head_r * 0.42), "#a8454a", bevel=0.004 * s))
    return parts


def person_clips(rig, s, sit_drop):
    swing = 30
    clip(rig, "Idle", 2.0, {
        "spine": cycle(2.0, 4, lambda p: ((2 * sin(p),) * 1 + (0, 0),)),
        "arm.L": cycle(2.0, 4, lambda p: ((0, 0, 6 + 2 * sin(p)),)),
        "arm.R": cycle(2.0, 4, lambda p: ((0, 0, -6 - 2 * sin(p)),)),
    })
    clip(rig, "Walk", 1.0, {
        "hips": cycle(1.0, 8, lambda p: ((0, 0, 4 * sin(p)), (0, 0, 0.025 * s * abs(sin(p))))),
        "leg.L": cycle(1.0, 8, lambda p: ((swing * sin(p), 0, 0),)),
        "leg.R": cycle(1.0, 8, lambda p: ((-swing * sin(p), 0, 0),)),
        "arm.L": cycle(1.0, 8, lambda p: ((-25 * sin(p), 0, 6),)),
        "arm.R": cycle(1.0, 8, lambda p: ((25 * sin(p), 0, -6),)),
        "head": cycle(1.0, 8, lambda p: ((0, 0, -3 * sin(p)),)),
    })
    clip(rig, "Run", 0.6, {
        "hips": cycle(0.6, 8, lambda p: ((0, 0, 6 * sin(p)), (0, 0, 0.05 * s * abs(sin(p))))),
        "spine": [(0.0, (-12, 0, 0)), (0.6, (-12, 0, 0))],
        "leg.L": cycle(0.6, 8, lambda p: ((48 * sin(p), 0, 0),)),
        "leg.R": cycle(0.6, 8, lambda p: ((-48 * sin(p), 0, 0),)),
        "arm.L": cycle(0.6, 8, lambda p: ((-50 * sin(p), 0, 10),)),
        "arm.R": cycle(0.6, 8, lambda p: ((50 * sin(p), 0, -10),)),
    })
    clip(rig, "Sit", 1.0, {
        "hips": [(0.0, (0, 0, 0), (0, 0, -sit_drop)), (1.0, (0, 0, 0), (0, 0, -sit_drop))],
        "spine": [(0.0, (5, 0, 0)), (1.0, (5, 0, 0))],
        "leg.L": [(0.0, (-85, 0, 0)), (1.0, (-85, 0, 0))],
        "leg.R": [(0.0, (-85, 0, 0)), (1.0, (-85, 0, 0))],
        "arm.L": [(0.0, (-40, 0, 5)), (1.0, (-40, 0, 5))],
        "arm.R": [(0.0, (-40, 0, -5)), (1.0, (-40, 0, -5))],
    })
    clip(rig, "LookAround", 3.0, {
        "head": cycle(3.0, 8, lambda p: ((0, 0, 55 * sin(p)),)),
        "spine": cycle(3.0, 8, lambda p: ((0, 0, 12 * sin(p)),)),
        "arm.L": [(0.0, (0, 0, 18)), (3.0, (0, 0, 18))],
        "arm.R": [(0.0, (0, 0, -18)), (3.0, (0, 0, -18))],
    })
    clip(rig, "Angry", 1.0, {
        "spine": [(0.0, (-8, 0, 0)), (1.0, (-8, 0, 0))],
        "arm.R": cycle(1.0, 8, lambda p: ((-150 - 15 * sin(p, 3), 0, -15),)),
        "arm.L": [(0.0, (-30, 0, 35)), (1.0, (-30, 0, 35))],
        "head": cycle(1.0, 8, lambda p: ((-5, 0, 10 * sin(p, 2)),)),
    })
    clip(rig, "Hit", 0.8, {
        "spine": [(0.0, (-5, 0, 0)), (0.3, (-20, 0, -10)), (0.8, (-5, 0, 0))],
        "arm.R": [(0.0, (-160, 0, -10)), (0.3, (-40, 0, -5)), (0.8, (-160, 0, -10))],
        "arm.L": [(0.0, (-20, 0, 20)), (0.8, (-20, 0, 20))],
    })


def granny():
    k.reset()
    s = 1.0
    rig = person_rig(s, 0.85)
    skin_c, hair = "#f2c6a8", "#e6e6ea"
    head_r = 0.15
    head_z = 1.6
    parts = {
        "hips": [k.cylinder("skirt", 0.26, 0.5, (0, 0, 0.62), "#6c4f8f", segments=14, radius2=0.18)],
        "spine": [k.sphere("body", (0.42, 0.3, 0.55), (0, 0, 1.12), "#6c4f8f"),
                  k.sphere("bosom", (0.36, 0.24, 0.24), (0, -0.03, 1.22), "#6c4f8f"),
                  k.box("apron", (0.34, 0.02, 0.62), (0, -0.165, 0.82), "#f7f1e3", bevel=0.01),
                  k.box("bib", (0.22, 0.02, 0.2), (0, -0.15, 1.18), "#f7f1e3", bevel=0.01),
                  k.box("pocket", (0.14, 0.022, 0.1), (0, -0.178, 0.74), "#e8c5c9", bevel=0.005),
                  k.box("string", (0.42, 0.26, 0.03), (0, 0, 0.98), "#f7f1e3"),
                  k.sphere("collar", (0.2, 0.14, 0.06), (0, -0.04, 1.4), "#f7f1e3"),
                  k.cylinder("neck", 0.05, 0.1, (0, 0, 1.43), skin_c, segments=8)],
        "head": [k.sphere("head", (head_r * 2, head_r * 2, head_r * 2.1), (0, 0, head_z), skin_c,
                          segments=16, rings=10),
                 k.sphere("hair", (head_r * 2.1, head_r * 2.05, head_r * 1.5), (0, 0.025, head_z + 0.06),
                          hair, segments=16, rings=8),
                 k.sphere("bun", (0.15, 0.15, 0.13), (0, 0.08, head_z + 0.17), hair),
                 k.cylinder("pin", 0.006, 0.2, (0, 0.08, head_z + 0.19), "#c9a227", segments=5,
                            rot=(0, 1.2, 0))]
        + face(s, head_z, skin_c, head_r, glasses=True),
        "arm.L": [k.cylinder("sleeve", 0.055, 0.5, (0.21, 0, 1.14), "#6c4f8f", segments=8),
                  k.sphere("hand", (0.09, 0.09, 0.1), (0.22, 0, 0.82), skin_c)],
        "arm.R": [k.cylinder("sleeve", 0.055, 0.5, (-0.21, 0, 1.14), "#6c4f8f", segments=8),
                  k.sphere("hand", (0.09, 0.09, 0.1), (-0.22, 0, 0.82), skin_c)],
        "leg.L": [k.cylinder("stocking", 0.045, 0.5, (0.1, 0, 0.3), "#d9b9a0", segments=8),
                  k.box("shoe", (0.1, 0.2, 0.07), (0.1, -0.04, 0.035), "#5a3b2e", bevel=0.03)],
        "leg.R": [k.cylinder("stocking", 0.045, 0.5, (-0.1, 0, 0.3), "#d9b9a0", segments=8),
                  k.box("shoe", (0.1, 0.2, 0.07), (-0.1, -0.04, 0.035), "#5a3b2e", bevel=0.03)],
    }
    skin(rig, "Granny", parts)
    person_clips(rig, s, 0.38)
    k.export("granny.glb", animations=True)


def toddler():
    k.reset()
    s = 0.41  # 0.7 m tall, with a big head
    rig = person_rig(s, 0.85)
    skin_c = "#f6d2b4"
    head_r = 0.13
    head_z = 0.6
    parts = {
        "hips": [k.sphere("nappy", (0.22, 0.16, 0.14), (0, 0, 0.36), "#3d7dd8")],
        "spine": [k.sphere("body", (0.24, 0.18, 0.22), (0, 0, 0.46), "#f4d35e"),
                  k.box("bib", (0.12, 0.02, 0.1), (0, -0.085, 0.47), "#3d7dd8", bevel=0.01)],
        "head": [k.sphere("head", (head_r * 2, head_r * 1.9, head_r * 2), (0, 0, head_z), skin_c,
                          segments=14, rings=9),
                 k.sphere("hair", (head_r * 2.05, head_r * 1.9, head_r * 1.2), (0, 0.02, head_z + 0.06),
                          "#c98b3c"),
                 k.sphere("tuft", (0.05, 0.05, 0.07), (0, -0.03, head_z + 0.14), "#c98b3c")]
        + [k.sphere("ear", (0.04, 0.03, 0.05), (sx * head_r * 0.98, 0, head_z), skin_c)
           for sx in (-1, 1)]
        + face(s, head_z, skin_c, head_r, eye="#2d5b8a"),
        "arm.L": [k.cylinder("arm", 0.03, 0.18, (0.1, 0, 0.46), "#f4d35e", segments=8),
                  k.sphere("hand", (0.05, 0.05, 0.05), (0.1, 0, 0.36), skin_c)],
        "arm.R": [k.cylinder("arm", 0.03, 0.18, (-0.1, 0, 0.46), "#f4d35e", segments=8),
                  k.sphere("hand", (0.05, 0.05, 0.05), (-0.1, 0, 0.36), skin_c)],
        "leg.L": [k.cylinder("leg", 0.035, 0.3, (0.045, 0, 0.17), skin_c, segments=8),
                  k.box("shoe", (0.06, 0.1, 0.04), (0.045, -0.02, 0.02), "#e63946", bevel=0.015)],
        "leg.R": [k.cylinder("leg", 0.035, 0.3, (-0.045, 0, 0.17), skin_c, segments=8),
                  k.box("shoe", (0.06, 0.1, 0.04), (-0.045, -0.02, 0.02), "#e63946", bevel=0.015)],
    }
    skin(rig, "Toddler", parts)
    person_clips(rig, s, 0.15)
    k.export("toddler.glb", animations=True)


def baby():
    """The baby lies on its back in the cot: its length runs along -y (head to the front)."""
    k.reset()
    rig = armature([
        ("body", (0, 0.1, 0.08), (0, -0.1, 0.08), None),
        ("head", (0, -0.12, 0.1), (0, -0.3, 0.1), "body"),
        ("arm.L", (0.08, -0.06, 0.1), (0.14, 0.04, 0.16), "body"),
        ("arm.R", (-0.08, -0.06, 0.1), (-0.14, 0.04, 0.16), "body"),
        ("leg.L", (0.05, 0.1, 0.08), (0.06, 0.24, 0.14), "body"),
        ("leg.R", (-0.05, 0.1, 0.08), (-0.06, 0.24, 0.14), "body"),
    ])
    skin_c = "#f7d9c4"
    head_r = 0.085
    head = [k.sphere("head", (0.17, 0.16, 0.16), (0, -0.16, 0.1), skin_c, segments=14, rings=9),
            k.sphere("bonnet", (0.19, 0.14, 0.17), (0, -0.13, 0.11), "#bfe3f2")]
    # Its face looks up (+z): eyes, cheeks and a dummy on top of the head.
    for sx in (-1, 1):
        head.append(k.sphere("eye", (0.022, 0.022, 0.012), (sx * 0.03, -0.19, 0.177), "#2b2b33"))
        head.append(k.sphere("cheek", (0.03, 0.03, 0.01), (sx * 0.05, -0.215, 0.165), "#f0a39a"))
    head.append(k.cylinder("dummy", 0.022, 0.01, (0, -0.225, 0.175), "#7bc8a4", segments=10))
    head.append(k.sphere("dummyknob", (0.015, 0.015, 0.015), (0, -0.225, 0.185), "#ffffff"))
    parts = {
        "body": [k.sphere("onesie", (0.2, 0.26, 0.15), (0, 0.02, 0.08), "#bfe3f2"),
                 k.sphere("blanket", (0.26, 0.2, 0.12), (0, 0.12, 0.07), "#f4a6b6")],
        "head": head,
        "arm.L": [k.sphere("arm", (0.05, 0.12, 0.05), (0.11, -0.03, 0.12), "#bfe3f2"),
                  k.sphere("hand", (0.04, 0.04, 0.04), (0.13, 0.03, 0.15), skin_c)],
        "arm.R": [k.sphere("arm", (0.05, 0.12, 0.05), (-0.11, -0.03, 0.12), "#bfe3f2"),
                  k.sphere("hand", (0.04, 0.04, 0.04), (-0.13, 0.03, 0.15), skin_c)],
        "leg.L": [k.sphere("leg", (0.06, 0.14, 0.06), (0.05, 0.17, 0.1), "#bfe3f2")],
        "leg.R": [k.sphere("leg", (0.06, 0.14, 0.06), (-0.05, 0.17, 0.1), "#bfe3f2")],
    }
    skin(rig, "Baby", parts)
    clip(rig, "Idle", 2.0, {
        "arm.L": cycle(2.0, 8, lambda p: ((25 * sin(p, 2), 0, 10 * sin(p)),)),
        "arm.R": cycle(2.0, 8, lambda p: ((-25 * sin(p, 2), 0, -10 * sin(p)),)),
        "leg.L": cycle(2.0, 8, lambda p: ((20 * sin(p), 0, 0),)),
        "leg.R": cycle(2.0, 8, lambda p: ((-20 * sin(p), 0, 0),)),
        "head": cycle(2.0, 4, lambda p: ((0, 8 * sin(p), 0),)),
    })
    k.export("baby.glb", animations=True)


# --- the dog ---------------------------------------------------------------------------------
def dog():
    k.reset()
    h = 0.45  # shoulder height
    rig = armature([
        ("body", (0, 0.22, h), (0, -0.22, h), None),
        ("head", (0, -0.26, h + 0.08), (0, -0.42, h + 0.12), "body"),
        ("jaw", (0, -0.3, h + 0.03), (0, -0.44, h + 0.02), "head"),
        ("tail", (0, 0.24, h + 0.04), (0, 0.4, h + 0.2), "body"),
        ("leg.FL", (0.1, -0.18, h - 0.03), (0.1, -0.18, 0.03), "body"),
        ("leg.FR", (-0.1, -0.18, h - 0.03), (-0.1, -0.18, 0.03), "body"),
        ("leg.BL", (0.1, 0.18, h - 0.03), (0.1, 0.18, 0.03), "body"),
        ("leg.BR", (-0.1, 0.18, h - 0.03), (-0.1, 0.18, 0.03), "body"),
    ])
    fur, patch, nose = "#c98b4f", "#f1dfc5", "#2b2220"
    head = [k.sphere("skull", (0.2, 0.22, 0.19), (0, -0.33, h + 0.12), fur, segments=14, rings=9),
            k.sphere("muzzle", (0.12, 0.13, 0.08), (0, -0.44, h + 0.09), patch),
            k.sphere("nose", (0.05, 0.04, 0.035), (0, -0.505, h + 0.115), nose),
            k.sphere("blaze", (0.06, 0.1, 0.05), (0, -0.4, h + 0.19), patch)]
    for sx in (-1, 1):
        head.append(k.sphere("ear", (0.06, 0.05, 0.15), (sx * 0.1, -0.3, h + 0.14), "#7a4e2a",
                             rot=(0, sx * 0.5, 0)))
        head.append(k.sphere("eyewhite", (0.045, 0.03, 0.045), (sx * 0.048, -0.425, h + 0.17),
                             "#fbfbf8"))
        head.append(k.sphere("pupil", (0.03, 0.02, 0.032), (sx * 0.048, -0.44, h + 0.168), nose))
        head.append(k.box("brow", (0.035, 0.01, 0.01), (sx * 0.048, -0.43, h + 0.2), "#7a4e2a"))
    head.append(k.box("tongue", (0.035, 0.04, 0.01), (0, -0.47, h + 0.05), "#e5737a"))
    legs = {}
    for name, x, y in (("leg.FL", 0.1, -0.18), ("leg.FR", -0.1, -0.18), ("leg.BL", 0.1, 0.18),
                       ("leg.BR", -0.1, 0.18)):
        legs[name] = [k.cylinder("leg", 0.04, h - 0.05, (x, y, (h - 0.05) / 2 + 0.02), fur, segments=8),
                      k.sphere("paw", (0.07, 0.09, 0.05), (x, y - 0.015, 0.025), patch)]
    parts = {
        "body": [k.sphere("body", (0.28, 0.6, 0.28), (0, 0, h + 0.02), fur, segments=14, rings=9),
                 k.sphere("belly", (0.2, 0.42, 0.14), (0, 0, h - 0.07), patch),
                 k.cylinder("collar", 0.085, 0.04, (0, -0.26, h + 0.07), "#d62828", segments=12,
                            rot=(1.1, 0, 0)),
                 k.sphere("tag", (0.03, 0.01, 0.03), (0, -0.31, h + 0.0), "#f4d35e")],
        "head": head,
        "jaw": [k.sphere("jaw", (0.1, 0.12, 0.04), (0, -0.42, h + 0.04), patch)],
        "tail": [k.cylinder("tail", 0.025, 0.22, (0, 0.32, h + 0.12), fur, segments=6,
                            rot=(-0.75, 0, 0))],
        **legs,
    }
    skin(rig, "Dog", parts)
    clip(rig, "Idle", 2.0, {
        "tail": cycle(2.0, 8, lambda p: ((0, 0, 25 * sin(p, 2)),)),
        "head": cycle(2.0, 4, lambda p: ((3 * sin(p), 0, 0),)),
    })
    gait = lambda seconds, amp: {
        "leg.FL": cycle(seconds, 8, lambda p: ((amp * sin(p), 0, 0),)),
        "leg.BR": cycle(seconds, 8, lambda p: ((amp * sin(p), 0, 0),)),
        "leg.FR": cycle(seconds, 8, lambda p: ((-amp * sin(p), 0, 0),)),
        "leg.BL": cycle(seconds, 8, lambda p: ((-amp * sin(p), 0, 0),)),
        "tail": cycle(seconds, 8, lambda p: ((0, 0, 30 * sin(p, 2)),)),
        "body": cycle(seconds, 8, lambda p: ((0, 0, 0), (0, 0, 0.012 * abs(sin(p))))),
    }
    clip(rig, "Walk", 0.7, gait(0.7, 28))
    clip(rig, "Run", 0.4, gait(0.4, 45))
    clip(rig, "Sit", 1.0, {
        "body": [(0.0, (-25, 0, 0), (0, 0, -0.1)), (1.0, (-25, 0, 0), (0, 0, -0.1))],
        "head": [(0.0, (25, 0, 0)), (1.0, (25, 0, 0))],
        "leg.FL": [(0.0, (25, 0, 0)), (1.0, (25, 0, 0))],
        "leg.FR": [(0.0, (25, 0, 0)), (1.0, (25, 0, 0))],
        "leg.BL": [(0.0, (-60, 0, 0)), (1.0, (-60, 0, 0))],
        "leg.BR": [(0.0, (-60, 0, 0)), (1.0, (-60, 0, 0))],
    })
    clip(rig, "LookAround", 3.0, {"head": cycle(3.0, 8, lambda p: ((0, 0, 50 * sin(p)),))})
    clip(rig, "Bark", 0.6, {
        "jaw": cycle(0.6, 6, lambda p: ((-30 * max(0.0, sin(p, 2)), 0, 0),)),
        "head": cycle(0.6, 6, lambda p: ((-10 * max(0.0, sin(p, 2)), 0, 0),)),
        "body": cycle(0.6, 6, lambda p: ((0, 0, 0), (0, 0, 0.03 * max(0.0, sin(p, 2))))),
        "tail": cycle(0.6, 6, lambda p: ((0, 0, 20 * sin(p, 2)),)),
    })
    k.export("dog.glb", animations=True)


for build in (granny, dog, toddler, baby):
    build()
