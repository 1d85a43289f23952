#!/usr/bin/env python3
"""Writes the five character files of assets/templates/characters/ from one table: each is an
instance of the shared rig (characters/Rig.json, edited by hand) that says only what makes the
character: proportions, colours, hair and outfit. Edit the table here and run this; edit the rig's
joints, shapes and props in Rig.json itself. The game reads only the JSON.

The joints keep the same names and nesting in every character, so the gameplay clips (which name
them as "*/Hips/Spine/...") animate whichever character is shown. The rig's sizes are those of a
build of 1: a character's shoulders and girth scale them from there.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "templates" / "characters"

# name, overall scale, skin, shirt, legs, shoes, hair, build (shoulders, girth), hair piece, shorts,
# the bat's hit box across (the baseball swing's reach, tuned per character)
CHARACTERS = [
    ("Mia", 0.92, (0.96, 0.78, 0.64), (0.9, 0.2, 0.3), (0.2, 0.24, 0.42), (0.95, 0.95, 0.95),
     (0.36, 0.2, 0.1), (0.92, 0.92), "Ponytail", True, 0.657),
    ("Leo", 1.0, (0.86, 0.64, 0.48), (0.2, 0.45, 0.9), (0.24, 0.25, 0.3), (0.15, 0.15, 0.18),
     (0.1, 0.08, 0.06), (1.0, 1.0), None, False, 0.5),
    ("Zoe", 0.86, (0.55, 0.36, 0.25), (0.95, 0.75, 0.1), (0.15, 0.55, 0.6), (0.95, 0.45, 0.2),
     (0.08, 0.06, 0.05), (0.9, 0.9), "Bun", True, 0.793),
    ("Max", 1.1, (0.93, 0.74, 0.6), (0.15, 0.7, 0.35), (0.18, 0.2, 0.32), (0.9, 0.9, 0.9),
     (0.86, 0.68, 0.3), (1.1, 1.08), None, False, 0.336),
    ("Ivy", 0.97, (0.76, 0.55, 0.4), (0.6, 0.3, 0.85), (0.12, 0.12, 0.14), (0.85, 0.2, 0.35),
     (0.62, 0.22, 0.1), (0.95, 0.95), "Long_Hair", False, 0.556),
]

RIM = 0.35
CHEST = "./Hips/Spine/Chest"
HEAD = CHEST + "/Neck/Head"
BAT = CHEST + "/Bat"  # the swing's hit box, which the chest carries round; the bat itself is its child
# What a build scales: (path, which of x, y, z follow the shoulders "s" or the girth "g").
BUILD_SIZES = [("./Hips/Shape", "g-g"), ("./Hips/Belt", "g-g"), ("./Hips/Spine/Shape", "g-g"),
               (CHEST + "/Shape", "s-g")]
SHORTS_THIGH = 0.44  # a thigh in shorts is a little shorter than one in trousers


def colour(c, rim=0.0):
    m = {"color": [*c, 1]}
    if rim:
        m["rim"] = rim
    return m


def darker(c, f=0.7):
    return tuple(round(v * f, 3) for v in c)


def find(rig, path):
    node = rig
    for name in path.split("/")[1:]:
        node = next(c for c in node["children"] if c["name"] == name)
    return node


def size_of(rig, path):
    return next(c for c in find(rig, path)["components"] if c["type"] == "MeshRenderer")["size"]


def scaled(values, rule, shoulders, girth):
    factor = {"s": shoulders, "g": girth, "-": 1.0}
    return [round(v * factor[r], 4) for v, r in zip(values, rule)]


def overrides(rig, build, piece, shorts, bat):
    shoulders, girth = build
    out = []

    def differs(path, entry):
        out.append({"path": path, **entry})

    for path, rule in BUILD_SIZES:
        size = scaled(size_of(rig, path), rule, shoulders, girth)
        if size != size_of(rig, path):
            differs(path, {"type": "MeshRenderer", "size": size})
    if piece:
        differs(HEAD + "/" + piece, {"active": True})
    for side in ("L", "R"):
        arm = CHEST + "/Upper_Arm_" + side
        position = find(rig, arm)["transform"]["position"]
        if shoulders != 1.0:
            differs(arm, {"transform": {"position": [round(position[0] * shoulders, 4), *position[1:]]}})
        if side == "L":
            box = next(c for c in find(rig, BAT)["components"] if c["type"] == "BoxCollider")["size"]
            if bat != box[0]:
                differs(BAT, {"type": "BoxCollider", "size": [bat, box[1], bat]})
    if shorts:
        for side in ("L", "R"):
            thigh = "./Hips/Thigh_" + side
            x, _, z = size_of(rig, thigh + "/Shape")
            differs(thigh + "/Shape", {"type": "MeshRenderer", "size": [x, SHORTS_THIGH, z]})
            differs(thigh + "/Shin_" + side + "/Shape", {"type": "MeshRenderer", "material": "Skin"})
            differs(thigh + "/Shin_" + side + "/Knee", {"type": "MeshRenderer", "material": "Skin"})
    return out


def character_file(rig, name, scale, skin, shirt, legs, shoes, hair, build, piece, shorts, bat):
    one_line = lambda v: json.dumps(v, separators=(", ", ": "))
    materials = {
        "Skin": colour(skin, RIM),
        "Shirt": colour(shirt, RIM),
        "Shirt_Trim": colour(darker(shirt, 0.6), RIM),
        "Legs": colour(legs, 0.2),
        "Shoes": colour(shoes),
        "Hair": colour(hair, 0.2),
    }
    lines = ["{", '  "template": "characters/Rig",', f'  "name": {json.dumps(name)},',
             f'  "transform": {one_line({"scale": [scale, scale, scale]})},', '  "materials": {',
             ",\n".join(f"    {json.dumps(k)}: {one_line(v)}" for k, v in materials.items())]
    entries = overrides(rig, build, piece, shorts, bat)
    if entries:
        lines += ["  },", '  "overrides": [', ",\n".join("    " + one_line(e) for e in entries), "  ]"]
    else:
        lines.append("  }")
    return "\n".join(lines + ["}"]) + "\n"


def dump(value, indent=0):
    """JSON with arrays of plain values on one line, as the other scene files are written."""
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        if len(value) <= 4 and all(not isinstance(v, dict) and dump(v).count("\n") == 0 for v in value.values()):
            return "{" + ", ".join(f"{json.dumps(k)}: {dump(v)}" for k, v in value.items()) + "}"
        items = [f'{pad}  {json.dumps(k)}: {dump(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value) or all(
                isinstance(v, list) and all(not isinstance(w, (dict, list)) for w in v) for v in value):
            return "[" + ", ".join(dump(v) for v in value) + "]"
        items = [pad + "  " + dump(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    if isinstance(value, float):
        return json.dumps(round(value, 4))
    return json.dumps(value)


def main():
    rig = json.loads((OUT / "Rig.json").read_text())
    for row in CHARACTERS:
        (OUT / (row[0] + ".json")).write_text(character_file(rig, *row))


if __name__ == "__main__":
    main()
