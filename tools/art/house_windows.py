"""The house's windows and what is seen through them, exported to house_windows.glb.

"window" is built round an opening 1.2 m wide and 1.2 m high with its origin at the middle of
the opening's bottom edge, on the wall's middle plane; the front (-y) faces the room. The game
scales it onto each opening of the layout, so every window of the house is one mesh drawn once.
"tree" is a garden tree 4 m high standing on its origin."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artkit as k  # noqa: E402

k.reset()
models = []

OPENING = 1.2  # metres, the opening's width and height
WALL = 0.15    # the walls' thickness
PAINT = "#f7f3ea"
SILL = "#eee6d6"
STONE = "#b9b4aa"


def model(name, parts):
    o = k.join(name, parts)
    models.append(o)
    return o


half = OPENING / 2
rail = 0.07   # the frame's members, inside the opening along its edges
bar = 0.035   # the glazing bars that split it into four panes
trim = 0.06   # the moulding round the opening on the room's face
window = [
    k.box("head", (OPENING, WALL, rail), (0, 0, OPENING - rail / 2), PAINT),
    k.box("foot", (OPENING, WALL, rail), (0, 0, rail / 2), PAINT),
    k.box("jamb", (rail, WALL, OPENING), (-half + rail / 2, 0, half), PAINT),
    k.box("jamb", (rail, WALL, OPENING), (half - rail / 2, 0, half), PAINT),
    k.box("bar", (bar, 0.04, OPENING - 2 * rail), (0, 0, half), PAINT),
    k.box("bar", (OPENING - 2 * rail, 0.04, bar), (0, 0, half), PAINT),
    # The moulding stands a little proud of the wallpaper.
    k.box("trim", (OPENING + 2 * trim, 0.02, trim), (0, -WALL / 2 - 0.01, OPENING + trim / 2), PAINT,
          bevel=0.006),
    k.box("trim", (trim, 0.02, OPENING), (-half - trim / 2, -WALL / 2 - 0.01, half), PAINT,
          bevel=0.006),
    k.box("trim", (trim, 0.02, OPENING), (half + trim / 2, -WALL / 2 - 0.01, half), PAINT,
          bevel=0.006),
    # A sill to sit a cat on inside, a stone one outside.
    k.box("sill", (OPENING + 0.2, 0.12, 0.045), (0, -WALL / 2 - 0.05, -0.0225 + 0.02), SILL,
          bevel=0.01),
    k.box("ledge", (OPENING + 0.1, 0.08, 0.05), (0, WALL / 2 + 0.03, -0.025), STONE),
]
model("window", window)

tree = [k.cylinder("trunk", 0.14, 1.8, (0, 0, 0.9), "#7a5534", segments=8, radius2=0.09)]
for at, size, colour in (((0, 0, 2.3), (2.0, 2.0, 1.7), "#5f9e4a"),
                         ((0.5, 0.3, 3.1), (1.4, 1.4, 1.3), "#6fb052"),
                         ((-0.5, -0.2, 2.9), (1.3, 1.3, 1.2), "#58943f")):
    tree.append(k.sphere("crown", size, at, colour, segments=10, rings=6))
model("tree", tree)

k.bake_dirt(models)
k.export("house_windows.glb")
