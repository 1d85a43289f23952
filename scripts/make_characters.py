#!/usr/bin/env python3
"""Writes assets/templates/characters/*.json: one articulated rig, built five times with each
character's proportions, colours and outfit. Edit the rig or the table here, run this, and commit
the files it writes; the game reads only the JSON.

The joints keep the same names and nesting in every character, so the gameplay clips (which name
them as "*/Hips/Spine/...") animate whichever character is shown. Every joint's own shapes hang
under it as "Shape" children, so a clip that turns a joint turns what is drawn and nothing else.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "templates" / "characters"

# name, overall scale, skin, shirt, legs, shoes, hair, build (shoulders, girth), hair style, shorts
CHARACTERS = [
    ("Mia", 0.92, (0.96, 0.78, 0.64), (0.9, 0.2, 0.3), (0.2, 0.24, 0.42), (0.95, 0.95, 0.95),
     (0.36, 0.2, 0.1), (0.92, 0.92), "ponytail", True),
    ("Leo", 1.0, (0.86, 0.64, 0.48), (0.2, 0.45, 0.9), (0.24, 0.25, 0.3), (0.15, 0.15, 0.18),
     (0.1, 0.08, 0.06), (1.0, 1.0), "short", False),
    ("Zoe", 0.86, (0.55, 0.36, 0.25), (0.95, 0.75, 0.1), (0.15, 0.55, 0.6), (0.95, 0.45, 0.2),
     (0.08, 0.06, 0.05), (0.9, 0.9), "bun", True),
    ("Max", 1.1, (0.93, 0.74, 0.6), (0.15, 0.7, 0.35), (0.18, 0.2, 0.32), (0.9, 0.9, 0.9),
     (0.86, 0.68, 0.3), (1.1, 1.08), "short", False),
    ("Ivy", 0.97, (0.76, 0.55, 0.4), (0.6, 0.3, 0.85), (0.12, 0.12, 0.14), (0.85, 0.2, 0.35),
     (0.62, 0.22, 0.1), (0.95, 0.95), "long", False),
]

RIM = 0.35


def shape(name, mesh, size, material, position=(0, 0, 0), rotation=None):
    transform = {"position": list(position)}
    if rotation:
        transform["rotation"] = list(rotation)
    return {
        "name": name,
        "transform": transform,
        "components": [{"type": "MeshRenderer", "mesh": mesh, "size": [round(v, 4) for v in size],
                        "material": material}],
    }


def joint(name, position, children, rotation=None):
    transform = {"position": [round(v, 4) for v in position]}
    if rotation:
        transform["rotation"] = list(rotation)
    return {"name": name, "transform": transform, "children": children}


ROUNDED = {"shape": "rounded_box", "radius": 0.7}
CAPSULE = {"shape": "capsule", "segments": 16, "rings": 8}
SPHERE = {"shape": "sphere", "segments": 20, "rings": 12}
SMALL_SPHERE = {"shape": "sphere", "segments": 10, "rings": 6}


def props():
    """What the hand holds for each sport; the activities find them through Props_Script."""
    # Laid out in the hand's frame as the drawing arm holds it: the bow stands along x, the target
    # lies towards -y, the archer towards +y.
    bow = {
        "name": "Bow",
        "active": False,
        "transform": {"position": [0, -0.05, 0.0]},
        "components": [{"type": "LegacyAnimation", "clips": ["Archer_charging", "Archer_shoting"]}],
        "children": [
            shape("Grip", {"shape": "cylinder", "segments": 10}, (0.045, 0.16, 0.045), "Leather", (0, 0, 0),
                  (0, 0, 90)),
            shape("Upper_Limb", CAPSULE, (0.035, 0.62, 0.035), "Wood", (0.34, 0.06, 0), (0, 0, 72)),
            shape("Lower_Limb", CAPSULE, (0.035, 0.62, 0.035), "Wood", (-0.34, 0.06, 0), (0, 0, -72)),
            shape("String", {"shape": "cylinder", "segments": 6}, (0.008, 1.26, 0.008), "String",
                  (0, 0.15, 0), (0, 0, 90)),
        ],
    }
    arrow = {
        "name": "Arrow",
        "active": False,
        "transform": {"position": [0, 0.2, 0.0]},
        "children": [
            shape("Shaft", {"shape": "cylinder", "segments": 8}, (0.02, 0.8, 0.02), "Wood"),
            shape("Tip", {"shape": "cone", "segments": 8}, (0.045, 0.09, 0.045), "Steel", (0, -0.43, 0),
                  (180, 0, 0)),
            shape("Fletching", 0, (0.006, 0.12, 0.07), "Red", (0, 0.33, 0)),
        ],
    }
    return [
        shape("Ball", {"shape": "sphere", "segments": 20, "rings": 12}, (0.24, 0.24, 0.24), "Ball_Orange",
              (0, -0.1, 0.04)) | {"active": False},
        bow,
        arrow,
        shape("Bat", {"shape": "cone", "segments": 12, "top": 0.45}, (0.07, 0.9, 0.07), "Wood", (0, 0.38, 0),
              (150, 0, 0)) | {"active": False},
        shape("Disc", {"shape": "cylinder", "segments": 20}, (0.3, 0.04, 0.3), "Red", (0, -0.1, 0.06),
              (0, 0, 90)) | {"active": False},
    ]


def hair(style, s):
    parts = [shape("Hair", SPHERE, (0.35 * s, 0.24 * s, 0.35 * s), "Hair", (0, 0.23 * s, -0.02 * s))]
    if style == "ponytail":
        parts.append(shape("Ponytail", CAPSULE, (0.1 * s, 0.26 * s, 0.1 * s), "Hair", (0, 0.14 * s, -0.19 * s),
                           (-25, 0, 0)))
    elif style == "bun":
        parts.append(shape("Bun", SPHERE, (0.17 * s, 0.17 * s, 0.17 * s), "Hair", (0, 0.36 * s, -0.06 * s)))
    elif style == "long":
        parts.append(shape("Long_Hair", ROUNDED, (0.33 * s, 0.3 * s, 0.12 * s), "Hair", (0, 0.08 * s, -0.12 * s)))
    return parts


def head(style):
    eyes = []
    for side, x in (("L", 0.068), ("R", -0.068)):
        eyes.append({
            "name": "Eye_" + side,
            "transform": {"position": [x, 0.16, 0.142]},
            "components": [{"type": "MeshRenderer", "mesh": SMALL_SPHERE, "size": [0.05, 0.065, 0.035],
                            "material": "Eye"}],
            "children": [shape("Glint", {"shape": "sphere", "segments": 6, "rings": 4}, (0.016, 0.016, 0.01),
                               "Glint", (0.008, 0.014, 0.015))],
        })
        eyes.append(shape("Brow_" + side, ROUNDED, (0.075, 0.016, 0.02), "Hair", (x, 0.215, 0.15),
                          (0, 0, 8 if side == "L" else -8)))
    helmet = shape("Helmet", SPHERE, (0.4, 0.3, 0.4), "Blue", (0, 0.24, -0.01)) | {"active": False}
    return joint("Head", (0, 0.07, 0), [
        shape("Shape", SPHERE, (0.32, 0.34, 0.31), "Skin", (0, 0.16, 0)),
        shape("Nose", SMALL_SPHERE, (0.045, 0.05, 0.05), "Skin", (0, 0.12, 0.155)),
        *eyes,
        *hair(style, 1.0),
        helmet,
    ])


def arm(side, x, shoulders, with_props):
    sign = 1 if side == "L" else -1
    grip = [joint("Grip", (0, -0.08, 0.03), props())] if with_props else []
    hand = joint("Hand_" + side, (0, -0.27, 0), [
        shape("Shape", {"shape": "rounded_box", "radius": 0.9}, (0.09, 0.12, 0.1), "Skin", (0, -0.05, 0)),
        shape("Thumb", CAPSULE, (0.035, 0.07, 0.035), "Skin", (-0.035 * sign, -0.04, 0.045), (30, 0, 0)),
        *grip,
    ])
    lower = joint("Lower_Arm_" + side, (0, -0.29, 0), [
        shape("Shape", CAPSULE, (0.085, 0.3, 0.085), "Skin", (0, -0.13, 0)),
        hand,
    ], rotation=[-8, 0, 0])
    return joint("Upper_Arm_" + side, (x * shoulders, 0.2, 0), [
        shape("Sleeve", CAPSULE, (0.12, 0.2, 0.12), "Shirt", (0, -0.06, 0)),
        shape("Shape", CAPSULE, (0.09, 0.3, 0.09), "Skin", (0, -0.15, 0)),
        lower,
    ], rotation=[0, 0, 6 * sign])


def leg(side, x, shorts):
    shin_material = "Skin" if shorts else "Legs"
    foot = joint("Foot_" + side, (0, -0.4, 0), [
        shape("Shape", {"shape": "rounded_box", "radius": 0.8}, (0.12, 0.08, 0.25), "Shoes", (0, -0.035, 0.05)),
    ])
    shin = joint("Shin_" + side, (0, -0.4, 0), [
        shape("Shape", CAPSULE, (0.11, 0.42, 0.11), shin_material, (0, -0.2, 0)),
        shape("Sock", {"shape": "cylinder", "segments": 12}, (0.105, 0.08, 0.105), "Shoes", (0, -0.35, 0)),
        foot,
    ])
    return joint("Thigh_" + side, (x, -0.04, 0), [
        shape("Shape", CAPSULE, (0.15, 0.44 if shorts else 0.46, 0.15), "Legs", (0, -0.18, 0)),
        shin,
    ])


def rig(shoulders, girth, style, shorts):
    neck = joint("Neck", (0, 0.27, 0), [
        shape("Shape", {"shape": "cylinder", "segments": 12}, (0.1, 0.1, 0.1), "Skin", (0, 0.03, 0)),
        head(style),
    ])
    chest = joint("Chest", (0, 0.2, 0), [
        shape("Shape", ROUNDED, (0.4 * shoulders, 0.3, 0.23 * girth), "Shirt", (0, 0.12, 0)),
        shape("Collar", {"shape": "torus", "segments": 16, "rings": 6}, (0.15, 0.03, 0.15), "Shirt_Trim",
              (0, 0.27, 0)),
        neck,
        arm("L", 0.25, shoulders, True),
        arm("R", -0.25, shoulders, False),
    ])
    spine = joint("Spine", (0, 0.08, 0), [
        shape("Shape", ROUNDED, (0.34 * girth, 0.24, 0.21 * girth), "Shirt", (0, 0.1, 0)),
        chest,
    ])
    return joint("Hips", (0, 0.86, 0), [
        shape("Shape", ROUNDED, (0.34 * girth, 0.18, 0.22 * girth), "Legs", (0, 0, 0)),
        shape("Belt", {"shape": "rounded_box", "radius": 0.5}, (0.35 * girth, 0.04, 0.23 * girth),
              "Shirt_Trim", (0, 0.08, 0)),
        spine,
        leg("L", 0.09, shorts),
        leg("R", -0.09, shorts),
    ])


def colour(c, rim=0.0):
    m = {"color": [*c, 1]}
    if rim:
        m["rim"] = rim
    return m


def darker(c, f=0.7):
    return tuple(round(v * f, 3) for v in c)


def clips():
    # The string comes back with the draw and snaps home on the release.
    def pull(length, a, b):
        return {"length": length, "loop": False,
                "tracks": [{"path": "String", "property": "position", "keys": [[0, a], [length, b]]}]}
    return {"Archer_charging": pull(1.5, [0, 0.15, 0], [0, 0.3, 0]),
            "Archer_shoting": pull(0.15, [0, 0.3, 0], [0, 0.15, 0])}


PROP_ROOT = "./Hips/Spine/Chest/Upper_Arm_L/Lower_Arm_L/Hand_L/Grip/"


def character(name, scale, skin, shirt, legs, shoes, hair_colour, build, style, shorts):
    shoulders, girth = build
    return {
        "name": name,
        "active": False,
        "transform": {"scale": [scale, scale, scale]},
        "components": [{
            "type": "Props_Script",
            "Basket_Ball": [PROP_ROOT + "Ball"],
            "Archery": [PROP_ROOT + "Bow", PROP_ROOT + "Arrow"],
            "Baseball": ["./Hips/Spine/Chest/Neck/Head/Helmet", PROP_ROOT + "Bat"],
            "Frisbee": [PROP_ROOT + "Disc"],
        }],
        "children": [rig(shoulders, girth, style, shorts)],
        "materials": {
            "Skin": colour(skin, RIM),
            "Shirt": colour(shirt, RIM),
            "Shirt_Trim": colour(darker(shirt, 0.6), RIM),
            "Legs": colour(legs, 0.2),
            "Shoes": colour(shoes),
            "Hair": colour(hair_colour, 0.2),
            "Eye": colour((0.06, 0.05, 0.05)),
            "Glint": colour((1, 1, 1)),
            "Ball_Orange": colour((0.95, 0.45, 0.1)),
            "Wood": colour((0.55, 0.35, 0.18)),
            "Leather": colour((0.25, 0.14, 0.08)),
            "String": colour((0.92, 0.9, 0.85)),
            "Red": colour((0.85, 0.1, 0.1)),
            "Blue": colour((0.15, 0.35, 0.85)),
            "Steel": colour((0.6, 0.62, 0.66)),
        },
        "clips": clips(),
    }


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
    for row in CHARACTERS:
        (OUT / (row[0] + ".json")).write_text(dump(character(*row)) + "\n")


if __name__ == "__main__":
    main()
