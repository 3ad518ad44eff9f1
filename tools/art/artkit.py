"""The building blocks the model scripts share: run inside Blender (bpy), never by the game.

Every model is built from simple solids with flat-coloured materials, the way the game's
cartoon look wants it. Units are metres; Blender's -Y is the model's front (the exporter
turns it into the game's forward)."""

import math
import os
import sys

import bpy
import bmesh
from mathutils import Matrix, Vector

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "models")


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _materials.clear()


_materials = {}


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def material(hex_colour, rough=0.7):
    """A material of one colour given as "#rrggbb" (sRGB, as painters write it)."""
    key = (hex_colour, rough)
    if key in _materials:
        return _materials[key]
    h = hex_colour.lstrip("#")
    rgb = [srgb_to_linear(int(h[i:i + 2], 16) / 255.0) for i in (0, 2, 4)]
    m = bpy.data.materials.new("m" + h)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*rgb, 1.0)
    bsdf.inputs["Roughness"].default_value = rough
    _materials[key] = m
    return m


def _finish(obj, colour, name, smooth):
    obj.name = "part." + name  # model names stay free for the joined models
    obj.data.materials.append(material(colour))
    if smooth:
        for p in obj.data.polygons:
            p.use_smooth = True
    return obj


def box(name, size, at, colour, bevel=0.0, rot=(0, 0, 0)):
    """A box of `size` (x, y, z) centred on `at`, its edges rounded by `bevel` metres."""
    bpy.ops.mesh.primitive_cube_add(size=1.0, location=at, rotation=rot)
    o = bpy.context.active_object
    o.scale = size
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    if bevel > 0.0:
        mod = o.modifiers.new("bevel", "BEVEL")
        mod.width = bevel
        mod.segments = 1
        mod.limit_method = "NONE"
        bpy.ops.object.modifier_apply(modifier=mod.name)
    return _finish(o, colour, name, bevel > 0.0)


def cylinder(name, radius, depth, at, colour, segments=12, rot=(0, 0, 0), radius2=None):
    if radius2 is None:
        bpy.ops.mesh.primitive_cylinder_add(vertices=segments, radius=radius, depth=depth,
                                            location=at, rotation=rot)
    else:
        bpy.ops.mesh.primitive_cone_add(vertices=segments, radius1=radius, radius2=radius2,
                                        depth=depth, location=at, rotation=rot)
    o = bpy.context.active_object
    _finish(o, colour, name, True)
    # Flat caps: only the side is smooth.
    for p in o.data.polygons:
        p.use_smooth = len(p.vertices) == 4
    return o


def sphere(name, size, at, colour, segments=10, rings=6, rot=(0, 0, 0)):
    """An ellipsoid with diameters `size` (x, y, z)."""
    bpy.ops.mesh.primitive_uv_sphere_add(segments=segments, ring_count=rings, radius=0.5,
                                         location=at, rotation=rot)
    o = bpy.context.active_object
    o.scale = size
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    return _finish(o, colour, name, True)


def lathe(name, profile, colour, segments=20, at=(0, 0, 0)):
    """A turned shape (vase, plate): `profile` is a list of (radius, height) from the bottom."""
    mesh = bpy.data.meshes.new(name)
    bm = bmesh.new()
    rings = []
    for r, z in profile:
        ring = []
        for i in range(segments):
            a = 2.0 * math.pi * i / segments
            ring.append(bm.verts.new((r * math.cos(a), r * math.sin(a), z)))
        rings.append(ring)
    for lower, upper in zip(rings, rings[1:]):
        for i in range(segments):
            j = (i + 1) % segments
            bm.faces.new((lower[i], lower[j], upper[j], upper[i]))
    bm.faces.new(list(reversed(rings[0])))
    if profile[-1][0] > 1e-4:
        bm.faces.new(rings[-1])
    bm.to_mesh(mesh)
    bm.free()
    o = bpy.data.objects.new("part." + name, mesh)
    bpy.context.collection.objects.link(o)
    o.location = at
    o.data.materials.append(material(colour))
    for p in o.data.polygons:
        p.use_smooth = True
    return o


def join(name, parts):
    """Joins `parts` into one object named `name` (materials kept per face)."""
    bpy.ops.object.select_all(action="DESELECT")
    for p in parts:
        p.select_set(True)
    bpy.context.view_layer.objects.active = parts[0]
    bpy.ops.object.join()
    o = bpy.context.active_object
    o.name = name
    o.data.name = name
    bpy.ops.object.transform_apply(location=False, rotation=True, scale=True)
    return o


def bake_dirt(objects):
    """Darkens creases and corners in a vertex colour layer: a cheap baked ambient occlusion."""
    for o in objects:
        bpy.ops.object.select_all(action="DESELECT")
        o.select_set(True)
        bpy.context.view_layer.objects.active = o
        if not o.data.vertex_colors:
            o.data.vertex_colors.new(name="Col")
        bpy.ops.object.mode_set(mode="VERTEX_PAINT")
        bpy.ops.paint.vertex_color_dirt(blur_strength=1.0, blur_iterations=1, clean_angle=3.14159,
                                        dirt_angle=0.0, dirt_only=False, normalize=True)
        bpy.ops.object.mode_set(mode="OBJECT")
        # Only a touch of it: the darkest crease keeps most of its colour.
        for c in o.data.vertex_colors[0].data:
            r, g, b, a = c.color
            c.color = (0.72 + 0.28 * r, 0.72 + 0.28 * g, 0.72 + 0.28 * b, a)


def export(filename, animations=False):
    os.makedirs(ASSETS, exist_ok=True)
    path = os.path.join(ASSETS, filename)
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_apply=True,
                              export_colors=True, export_normals=True, export_texcoords=False,
                              export_animations=animations, export_skins=animations,
                              export_yup=True)
    print("wrote", os.path.normpath(path))
