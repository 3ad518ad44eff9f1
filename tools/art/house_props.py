"""The house's furniture and props, one object per model, exported to house_props.glb.

Each model is built at the size the house layout gives its object (width along x, depth along
y with the front at -y, height along z); the game fits the drawn model onto the object's box,
so what the cat bumps into is what it sees."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artkit as k  # noqa: E402

k.reset()
models = []


def model(name, parts):
    o = k.join(name, parts)
    models.append(o)
    return o


WOOD = "#9c6b43"
DARK_WOOD = "#6b4a32"
LIGHT_WOOD = "#c89a6a"


def legs(w, d, h, r, colour, inset=0.06, prefix="leg"):
    out = []
    for sx in (-1, 1):
        for sy in (-1, 1):
            out.append(k.cylinder(prefix, r, h, (sx * (w / 2 - inset), sy * (d / 2 - inset), h / 2),
                                  colour, segments=8))
    return out


# --- living room -----------------------------------------------------------------------------
def sofa(w=2.4, d=0.9, h=0.55, fabric="#7a9cc6", name="sofa"):
    parts = [k.box("base", (w - 0.3, d, 0.25), (0, 0, 0.2), fabric, bevel=0.03)]
    seats = 3 if w > 1.5 else 1
    seat_w = (w - 0.3) / seats
    for i in range(seats):
        x = -w / 2 + 0.15 + seat_w * (i + 0.5)
        parts.append(k.box("seat", (seat_w - 0.02, d - 0.05, 0.14), (x, -0.02, 0.39), "#8eb0d8",
                           bevel=0.05))
    for sx in (-1, 1):
        parts.append(k.box("arm", (0.15, d, h - 0.05), (sx * (w / 2 - 0.075), 0, (h - 0.05) / 2 + 0.05),
                           fabric, bevel=0.06))
    for sx in (-1, 1):
        for sy in (-1, 1):
            parts.append(k.cylinder("foot", 0.03, 0.08, (sx * (w / 2 - 0.1), sy * (d / 2 - 0.1), 0.04),
                                    DARK_WOOD, segments=6))
    return model(name, parts)


sofa()
model("sofa_back", [k.box("back", (2.4, 0.2, 0.8), (0, 0, 0.4), "#6a8cb6", bevel=0.07),
                    k.box("roll", (2.36, 0.24, 0.16), (0, 0, 0.86), "#6a8cb6", bevel=0.07)])
# The armchair's object is its seat and arms; its back stands low so the box still holds it.
arm = [k.box("base", (0.6, 0.9, 0.25), (0, 0, 0.2), "#c67a7a", bevel=0.03),
       k.box("seat", (0.6, 0.75, 0.14), (0, -0.05, 0.39), "#d99090", bevel=0.05),
       k.box("back", (0.9, 0.15, 0.55), (0, 0.375, 0.275), "#b56a6a", bevel=0.06)]
for sx in (-1, 1):
    arm.append(k.box("arm", (0.15, 0.9, 0.5), (sx * 0.375, 0, 0.25), "#c67a7a", bevel=0.06))
model("armchair", arm)

model("coffee_table", [k.box("top", (1.2, 0.6, 0.05), (0, 0, 0.425), LIGHT_WOOD, bevel=0.015),
                       k.box("shelf", (1.05, 0.48, 0.03), (0, 0, 0.12), WOOD)]
      + legs(1.2, 0.6, 0.42, 0.025, WOOD))

shelf = []
for sx in (-1, 1):
    shelf.append(k.box("side", (0.04, 0.4, 1.8), (sx * 0.58, 0, 0.9), WOOD))
shelf.append(k.box("back", (1.2, 0.02, 1.8), (0, 0.19, 0.9), DARK_WOOD))
book_colours = ["#c0392b", "#2e86ab", "#f6c85f", "#6f4e7c", "#9fd356", "#e07a5f", "#3d405b"]
for row in range(5):
    z = 0.02 + row * 0.44
    shelf.append(k.box("board", (1.16, 0.38, 0.03), (0, 0, z), WOOD))
    if row == 4:
        break
    x = -0.54
    i = row * 3
    while x < 0.45:
        t = 0.04 + 0.02 * ((i * 7) % 3)
        hgt = 0.26 + 0.04 * ((i * 5) % 3)
        shelf.append(k.box("book", (t, 0.26, hgt), (x + t / 2, -0.02, z + 0.015 + hgt / 2),
                           book_colours[i % len(book_colours)]))
        x += t + 0.005
        i += 1
        if i % 6 == 5:
            x += 0.08
model("bookshelf", shelf)

model("tv_stand", [k.box("body", (1.4, 0.45, 0.5), (0, 0, 0.3), "#5b4a3f", bevel=0.01),
                   k.box("door", (0.66, 0.02, 0.38), (-0.34, -0.225, 0.3), "#6e5a4c"),
                   k.box("door", (0.66, 0.02, 0.38), (0.34, -0.225, 0.3), "#6e5a4c"),
                   k.box("knob", (0.04, 0.02, 0.02), (-0.06, -0.24, 0.3), "#d4b483"),
                   k.box("knob", (0.04, 0.02, 0.02), (0.06, -0.24, 0.3), "#d4b483")]
      + legs(1.4, 0.45, 0.05, 0.02, DARK_WOOD))
model("television", [k.box("frame", (1.0, 0.05, 0.56), (0, 0.01, 0.32), "#2b2b33", bevel=0.01),
                     k.box("screen", (0.92, 0.01, 0.48), (0, -0.02, 0.32), "#3a5a78"),
                     k.box("foot", (0.3, 0.08, 0.03), (0, 0, 0.015), "#2b2b33")])
model("side_table", [k.cylinder("top", 0.25, 0.04, (0, 0, 0.58), LIGHT_WOOD, segments=14),
                     k.cylinder("stem", 0.04, 0.56, (0, 0, 0.28), WOOD, segments=8),
                     k.cylinder("foot", 0.18, 0.03, (0, 0, 0.015), WOOD, segments=12)])

# --- kitchen ---------------------------------------------------------------------------------
counter = [k.box("body", (5.0, 0.62, 0.82), (0, 0.04, 0.45), "#e0d6c2"),
           k.box("plinth", (5.0, 0.55, 0.1), (0, 0.07, 0.05), "#8a7d6a"),
           k.box("worktop", (5.0, 0.7, 0.05), (0, 0, 0.875), "#6d7a80", bevel=0.01),
           k.box("sink", (0.6, 0.45, 0.02), (-1.2, -0.02, 0.9), "#c9d3d8"),
           k.cylinder("tap", 0.015, 0.22, (-1.2, 0.22, 1.0), "#c9d3d8", segments=8)]
for i in range(7):
    x = -2.5 + 0.36 + i * 0.713
    counter.append(k.box("door", (0.66, 0.02, 0.66), (x, -0.28, 0.46), "#ece4d2", bevel=0.008))
    counter.append(k.box("handle", (0.12, 0.02, 0.02), (x, -0.3, 0.72), "#7c8a91"))
for j in range(4):
    counter.append(k.cylinder("hob", 0.09, 0.01, (1.3 + (j % 2) * 0.3, -0.1 + (j // 2) * 0.25, 0.905),
                              "#2b2b2b", segments=12))
model("counter", counter)

model("fridge", [k.box("body", (0.8, 0.8, 1.9), (0, 0, 0.95), "#f0f4f8", bevel=0.04),
                 k.box("gap", (0.78, 0.02, 0.015), (0, -0.405, 1.2), "#aab4bd"),
                 k.box("handle", (0.03, 0.04, 0.5), (0.3, -0.42, 1.5), "#aab4bd", bevel=0.01),
                 k.box("handle", (0.03, 0.04, 0.4), (0.3, -0.42, 0.85), "#aab4bd", bevel=0.01),
                 k.box("magnet", (0.08, 0.01, 0.08), (-0.15, -0.405, 1.55), "#e63946"),
                 k.box("magnet", (0.12, 0.01, 0.09), (0.05, -0.405, 1.4), "#f4d35e")])

model("kitchen_table", [k.box("top", (1.6, 1.0, 0.05), (0, 0, 0.725), "#b5835a", bevel=0.015),
                        k.box("cloth", (0.9, 1.02, 0.006), (0, 0, 0.752), "#e8f1f2")]
      + legs(1.6, 1.0, 0.7, 0.03, "#8c6240", inset=0.1))
model("chair", [k.box("seat", (0.45, 0.45, 0.05), (0, 0, 0.45), "#a3724b", bevel=0.01),
                k.box("back", (0.45, 0.04, 0.4), (0, 0.2, 0.7), "#a3724b", bevel=0.01),
                k.box("pad", (0.38, 0.38, 0.03), (0, -0.02, 0.49), "#e76f51", bevel=0.012)]
      + legs(0.45, 0.45, 0.43, 0.018, "#8c6240", inset=0.04))
model("cupboard", [k.box("body", (1.2, 0.45, 1.55), (0, 0, 0.8), "#cbb89a"),
                   k.box("top", (1.24, 0.48, 0.04), (0, 0, 1.58), "#b59f7e"),
                   k.box("door", (0.57, 0.02, 1.3), (-0.3, -0.23, 0.85), "#d8c7ab", bevel=0.008),
                   k.box("door", (0.57, 0.02, 1.3), (0.3, -0.23, 0.85), "#d8c7ab", bevel=0.008),
                   k.box("knob", (0.03, 0.03, 0.03), (-0.05, -0.25, 0.9), "#6b4a32"),
                   k.box("knob", (0.03, 0.03, 0.03), (0.05, -0.25, 0.9), "#6b4a32")])

# --- bedrooms --------------------------------------------------------------------------------
model("toddler_bed", [k.box("frame", (1.2, 2.0, 0.25), (0, 0, 0.18), "#8fc1a9", bevel=0.02),
                      k.box("mattress", (1.1, 1.9, 0.12), (0, 0, 0.36), "#fdfcf7", bevel=0.04),
                      k.box("duvet", (1.14, 1.3, 0.08), (0, -0.3, 0.43), "#f4a6b6", bevel=0.035),
                      k.box("pillow", (0.7, 0.35, 0.07), (0, 0.7, 0.45), "#ffffff", bevel=0.03),
                      k.box("head", (1.2, 0.06, 0.5), (0, 0.97, 0.25), "#7aae95", bevel=0.02)])
model("toy_chest", [k.box("body", (1.0, 0.6, 0.5), (0, 0, 0.25), "#e3b04b", bevel=0.02),
                    k.box("lid", (1.04, 0.64, 0.1), (0, 0, 0.55), "#d1495b", bevel=0.03),
                    k.box("star", (0.16, 0.02, 0.16), (0, -0.31, 0.28), "#2e86ab", rot=(0, math.pi / 4, 0))])
model("wardrobe", [k.box("body", (1.2, 0.6, 1.92), (0, 0, 1.0), "#b08968"),
                   k.box("crown", (1.26, 0.64, 0.08), (0, 0, 1.96), "#9c7556"),
                   k.box("door", (0.58, 0.02, 1.75), (-0.3, -0.305, 1.0), "#c29a78", bevel=0.01),
                   k.box("door", (0.58, 0.02, 1.75), (0.3, -0.305, 1.0), "#c29a78", bevel=0.01),
                   k.box("knob", (0.03, 0.03, 0.06), (-0.05, -0.325, 1.0), "#e9d8a6"),
                   k.box("knob", (0.03, 0.03, 0.06), (0.05, -0.325, 1.0), "#e9d8a6")]
      + legs(1.2, 0.6, 0.06, 0.03, DARK_WOOD))
stand = [k.cylinder("pole", 0.025, 1.65, (0, 0, 0.85), "#6f4e37", segments=8),
         k.sphere("top", (0.07, 0.07, 0.07), (0, 0, 1.68), "#6f4e37")]
for i in range(4):
    a = i * math.pi / 2
    stand.append(k.box("foot", (0.3, 0.04, 0.03), (0.07 * math.cos(a), 0.07 * math.sin(a), 0.02),
                       "#6f4e37", rot=(0, 0, a)))
    stand.append(k.cylinder("hook", 0.012, 0.14, (0.05 * math.cos(a), 0.05 * math.sin(a), 1.55),
                            "#c9a227", segments=6, rot=(0.6 * math.sin(a), -0.6 * math.cos(a), 0)))
model("coat_stand", stand)

cot = [k.box("base", (1.4, 0.8, 0.1), (0, 0, 0.3), "#f5c6d0"),
       k.box("mattress", (1.32, 0.72, 0.1), (0, 0, 0.4), "#ffffff", bevel=0.03)]
for sy in (-1, 1):
    cot.append(k.box("rail", (1.4, 0.05, 0.05), (0, sy * 0.375, 0.88), "#f5c6d0", bevel=0.015))
    for i in range(12):
        cot.append(k.cylinder("bar", 0.012, 0.5, (-0.6 + i * 0.109, sy * 0.375, 0.6), "#fbe3ea",
                              segments=6))
for sx in (-1, 1):
    cot.append(k.box("end", (0.05, 0.8, 0.9), (sx * 0.675, 0, 0.45), "#eaa9b8", bevel=0.015))
model("cot", cot)

dresser = [k.box("body", (1.2, 0.5, 0.85), (0, 0, 0.45), "#d7b9a0"),
           k.box("top", (1.24, 0.52, 0.04), (0, 0, 0.88), "#c4a486")]
for r in range(3):
    dresser.append(k.box("drawer", (1.1, 0.02, 0.22), (0, -0.255, 0.18 + r * 0.26), "#e4ccb6",
                         bevel=0.006))
    dresser.append(k.box("pull", (0.16, 0.02, 0.025), (0, -0.27, 0.2 + r * 0.26), "#8b5e3c"))
model("dresser", dresser)

rock = [k.box("seat", (0.55, 0.55, 0.05), (0, 0, 0.42), "#b5835a", bevel=0.01),
        k.box("back", (0.55, 0.05, 0.5), (0, 0.3, 0.65), "#b5835a", bevel=0.01),
        k.box("pad", (0.48, 0.48, 0.04), (0, -0.02, 0.46), "#f2cc8f", bevel=0.015)]
for sx in (-1, 1):
    # The runner: a bent strip, made of short pieces along a shallow arc.
    for i in range(6):
        a0 = -0.5 + i / 5.0
        rock.append(k.box("runner", (0.035, 0.18, 0.035),
                          (sx * 0.3, a0 * 0.8, 0.02 + 0.12 * a0 * a0), "#8c6240",
                          rot=(-0.6 * a0, 0, 0)))
    rock.append(k.cylinder("post", 0.02, 0.4, (sx * 0.25, -0.2, 0.2), "#8c6240", segments=6))
    rock.append(k.cylinder("post", 0.02, 0.4, (sx * 0.25, 0.2, 0.2), "#8c6240", segments=6))
    rock.append(k.box("armrest", (0.05, 0.55, 0.04), (sx * 0.3, 0, 0.68), "#8c6240"))
model("rocking_chair", rock)

# --- props (tinted by the layout's colour) ---------------------------------------------------
model("vase", [k.lathe("body", [(0.05, 0.0), (0.09, 0.06), (0.1, 0.16), (0.07, 0.27), (0.04, 0.31),
                                (0.055, 0.35), (0.0, 0.35)], "#f4f4f4", segments=12),
               k.lathe("band", [(0.1005, 0.12), (0.1012, 0.16), (0.092, 0.2)], "#7a7a7a", segments=12)])
model("plate", [k.lathe("plate", [(0.0, 0.0), (0.09, 0.0), (0.1, 0.01), (0.14, 0.035), (0.135, 0.04),
                                  (0.09, 0.015), (0.0, 0.015)], "#fafafa", segments=14),
                k.lathe("rim", [(0.128, 0.0335), (0.138, 0.0375), (0.1385, 0.0385)], "#6aa9d8",
                        segments=14)])
model("cushion", [k.box("pad", (0.55, 0.5, 0.18), (0, 0, 0.11), "#f4f4f4", bevel=0.08),
                  k.sphere("button", (0.05, 0.05, 0.05), (0, 0, 0.21), "#cccccc")])

# A curtain: a wavy sheet hanging from a rail, width along y (the layout's z), thin along x.
import bmesh  # noqa: E402
import bpy  # noqa: E402

mesh = bpy.data.meshes.new("curtain")
bm = bmesh.new()
cols, rows = 16, 4
grid = []
for r in range(rows + 1):
    z = 2.0 * r / rows
    row = []
    for c in range(cols + 1):
        y = -0.7 + 1.4 * c / cols
        x = 0.03 * math.sin(c * math.pi / 2)
        row.append(bm.verts.new((x, y, z)))
    grid.append(row)
for r in range(rows):
    for c in range(cols):
        bm.faces.new((grid[r][c], grid[r][c + 1], grid[r + 1][c + 1], grid[r + 1][c]))
bm.to_mesh(mesh)
bm.free()
curtain = bpy.data.objects.new("curtain", mesh)
bpy.context.collection.objects.link(curtain)
curtain.data.materials.append(k.material("#f4f4f4"))
solid = curtain.modifiers.new("thick", "SOLIDIFY")
solid.thickness = 0.02
bpy.context.view_layer.objects.active = curtain
bpy.ops.object.modifier_apply(modifier="thick")
for p in curtain.data.polygons:
    p.use_smooth = True
model("curtain", [curtain, k.cylinder("rail", 0.02, 1.5, (0, 0, 2.0), "#c9a227", segments=8,
                                      rot=(math.pi / 2, 0, 0))])

model("coat", [k.box("body", (0.44, 0.14, 0.62), (0, 0, 0.4), "#f4f4f4", bevel=0.05),
               k.box("collar", (0.3, 0.16, 0.08), (0, 0, 0.74), "#dddddd", bevel=0.03),
               k.cylinder("sleeve", 0.05, 0.5, (-0.22, 0, 0.42), "#e8e8e8", segments=8, rot=(0, 0.15, 0)),
               k.cylinder("sleeve", 0.05, 0.5, (0.22, 0, 0.42), "#e8e8e8", segments=8, rot=(0, -0.15, 0)),
               k.sphere("button", (0.03, 0.02, 0.03), (0, -0.075, 0.55), "#333333"),
               k.sphere("button", (0.03, 0.02, 0.03), (0, -0.075, 0.4), "#333333"),
               k.sphere("button", (0.03, 0.02, 0.03), (0, -0.075, 0.25), "#333333")])

model("ball", [k.sphere("ball", (0.25, 0.25, 0.25), (0, 0, 0.125), "#f4f4f4", segments=14, rings=9),
               k.cylinder("stripe", 0.1265, 0.05, (0, 0, 0.125), "#f6e27f", segments=14,
                          rot=(math.pi / 2, 0, 0))])
model("teddy", [k.sphere("body", (0.26, 0.22, 0.26), (0, 0, 0.13), "#b07d62"),
                k.sphere("head", (0.19, 0.18, 0.18), (0, 0, 0.31), "#b07d62"),
                k.sphere("snout", (0.08, 0.06, 0.06), (0, -0.09, 0.29), "#e6c7a8"),
                k.sphere("nose", (0.03, 0.02, 0.025), (0, -0.12, 0.3), "#2b2b2b"),
                k.sphere("eye", (0.025, 0.02, 0.025), (-0.04, -0.085, 0.34), "#2b2b2b"),
                k.sphere("eye", (0.025, 0.02, 0.025), (0.04, -0.085, 0.34), "#2b2b2b"),
                k.sphere("ear", (0.06, 0.03, 0.06), (-0.08, 0, 0.39), "#8f6048"),
                k.sphere("ear", (0.06, 0.03, 0.06), (0.08, 0, 0.39), "#8f6048"),
                k.sphere("arm", (0.07, 0.07, 0.14), (-0.13, -0.02, 0.17), "#a06e55"),
                k.sphere("arm", (0.07, 0.07, 0.14), (0.13, -0.02, 0.17), "#a06e55"),
                k.sphere("bow", (0.1, 0.03, 0.04), (0, -0.08, 0.23), "#e63946")])
model("book", [k.box("cover", (0.25, 0.32, 0.05), (0, 0, 0.025), "#457b9d", bevel=0.004),
               k.box("pages", (0.235, 0.31, 0.04), (0.008, 0, 0.025), "#f7f3e3")])
model("milk_bottle", [k.lathe("bottle", [(0.04, 0.0), (0.05, 0.01), (0.05, 0.14), (0.025, 0.19),
                                         (0.02, 0.2), (0.0, 0.2)], "#ffffff", segments=12),
                      k.cylinder("teat", 0.018, 0.03, (0, 0, 0.21), "#e8b866", segments=8),
                      k.lathe("label", [(0.0505, 0.05), (0.0505, 0.1)], "#9ec5e8", segments=12)])

# A cardboard box with its flaps open and a strip of tape.
CARD = "#c9a46c"
hiding = [k.box("wall", (1.0, 0.03, 0.8), (0, -0.485, 0.4), CARD),
          k.box("wall", (1.0, 0.03, 0.8), (0, 0.485, 0.4), CARD),
          k.box("wall", (0.03, 0.94, 0.8), (-0.485, 0, 0.4), CARD),
          k.box("wall", (0.03, 0.94, 0.8), (0.485, 0, 0.4), CARD),
          k.box("floor", (0.94, 0.94, 0.02), (0, 0, 0.01), "#a9875a"),
          k.box("tape", (0.12, 0.035, 0.5), (0, -0.49, 0.55), "#d8c49a"),
          k.box("label", (0.3, 0.034, 0.18), (0.22, -0.49, 0.3), "#f2efe6")]
for sy in (-1, 1):
    hiding.append(k.box("flap", (0.96, 0.02, 0.3), (0, sy * 0.49, 0.8), "#b8935c",
                        rot=(sy * 0.5, 0, 0)))
model("cardboard_box", hiding)

door = [k.box("leaf", (1.0, 0.05, 2.0), (0, 0, 1.0), "#a0714f"),
        k.sphere("knob", (0.06, 0.1, 0.06), (0.4, 0, 1.0), "#e0c068")]
for sy in (-1, 1):
    for zc in (0.55, 1.45):
        door.append(k.box("panel", (0.7, 0.01, 0.7), (0, sy * 0.027, zc), "#8d6142", bevel=0.004))
model("door", door)

# Photo frame, teapot, fruit bowl, sugar bowl, gravy boat, lamp, duck, wool, shawl.
model("photo_frame", [k.box("frame", (0.22, 0.03, 0.18), (0, 0, 0.09), "#f4f4f4", bevel=0.006),
                      k.box("photo", (0.17, 0.01, 0.13), (0, -0.016, 0.09), "#9ecfe0"),
                      k.box("prop", (0.03, 0.08, 0.14), (0, 0.04, 0.07), "#7a7a7a",
                            rot=(0.4, 0, 0))])
model("teapot", [k.lathe("pot", [(0.05, 0.0), (0.09, 0.03), (0.1, 0.09), (0.08, 0.14), (0.03, 0.16),
                                 (0.0, 0.16)], "#f4f4f4", segments=12),
                 k.sphere("knob", (0.04, 0.04, 0.04), (0, 0, 0.17), "#f4f4f4"),
                 k.cylinder("spout", 0.018, 0.12, (0, -0.12, 0.1), "#f4f4f4", segments=8,
                            rot=(-0.9, 0, 0)),
                 k.cylinder("handle", 0.045, 0.02, (0, 0.1, 0.09), "#f4f4f4", segments=10,
                            rot=(0, math.pi / 2, 0))])
bowl = [(0.05, 0.0), (0.1, 0.03), (0.13, 0.1), (0.12, 0.1), (0.09, 0.035), (0.0, 0.03)]
model("fruit_bowl", [k.lathe("bowl", bowl, "#f4f4f4", segments=18),
                     k.sphere("apple", (0.07, 0.07, 0.07), (-0.03, 0.02, 0.08), "#c0392b"),
                     k.sphere("orange", (0.07, 0.07, 0.07), (0.04, -0.02, 0.08), "#f39c12"),
                     k.sphere("lime", (0.06, 0.06, 0.06), (0.0, 0.05, 0.09), "#7dbb42")])
model("sugar_bowl", [k.lathe("bowl", [(0.05, 0.0), (0.09, 0.03), (0.1, 0.1), (0.06, 0.12),
                                      (0.0, 0.12)], "#f4f4f4", segments=12),
                     k.sphere("knob", (0.035, 0.035, 0.035), (0, 0, 0.13), "#f4f4f4")])
model("gravy_boat", [k.lathe("boat", [(0.06, 0.0), (0.1, 0.04), (0.12, 0.1), (0.0, 0.1)], "#f4f4f4",
                             segments=16),
                     k.cylinder("lip", 0.03, 0.06, (0, -0.12, 0.09), "#f4f4f4", segments=8,
                                rot=(-1.2, 0, 0))])
model("table_lamp", [k.cylinder("base", 0.06, 0.02, (0, 0, 0.01), "#f4f4f4", segments=12),
                     k.cylinder("stem", 0.012, 0.2, (0, 0, 0.11), "#c9a227", segments=6),
                     k.cylinder("shade", 0.09, 0.14, (0, 0, 0.26), "#fff1c9", segments=16,
                                radius2=0.05)])
model("duck", [k.sphere("body", (0.15, 0.13, 0.1), (0, 0.01, 0.05), "#ffd23f"),
               k.sphere("head", (0.08, 0.08, 0.08), (0, -0.04, 0.11), "#ffd23f"),
               k.sphere("beak", (0.04, 0.04, 0.02), (0, -0.085, 0.105), "#f77f00"),
               k.sphere("eye", (0.015, 0.015, 0.015), (-0.025, -0.07, 0.125), "#222222"),
               k.sphere("eye", (0.015, 0.015, 0.015), (0.025, -0.07, 0.125), "#222222")])
model("wool", [k.sphere("ball", (0.18, 0.18, 0.18), (0, 0, 0.09), "#f4f4f4", segments=12, rings=8),
               k.cylinder("strand", 0.0915, 0.015, (0, 0, 0.09), "#dddddd", segments=12,
                          rot=(0.6, 0.3, 0)),
               k.cylinder("strand", 0.0915, 0.015, (0, 0, 0.09), "#dddddd", segments=12,
                          rot=(-0.5, 0.8, 0))])
model("shawl", [k.box("shawl", (0.6, 0.6, 0.03), (0, 0, 0.015), "#f4f4f4", bevel=0.012),
                k.box("fringe", (0.62, 0.04, 0.01), (0, -0.3, 0.005), "#dddddd"),
                k.box("fringe", (0.62, 0.04, 0.01), (0, 0.3, 0.005), "#dddddd")])

k.bake_dirt(models)
k.export("house_props.glb")
