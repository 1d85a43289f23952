#!/usr/bin/env python3
"""Dresses the basketball and archery levels (assets/templates/levels/): the court and the range,
stands with a crowd, trees and distant hills, the play view and the cutscene that ends on it.

Only the objects named "Scenery" and the look of existing props are written here; colliders,
triggers and everything the activities use stay as the level files have them. Run it again after
editing, and commit the files it writes.
"""
import json
import math
import pathlib
import random
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_characters import dump  # noqa: E402

LEVELS = pathlib.Path(__file__).resolve().parent.parent / "assets" / "templates" / "levels"
CUTSCENE_LENGTH = 3.0
KEY_STEP = 0.1


def mesh(name, shape, size, material, position, rotation=None):
    transform = {"position": [round(v, 3) for v in position]}
    if rotation:
        transform["rotation"] = [round(v, 2) for v in rotation]
    return {"name": name, "transform": transform,
            "components": [{"type": "MeshRenderer", "mesh": shape, "size": [round(v, 3) for v in size],
                            "material": material}]}


def group(name, children, position=(0, 0, 0), rotation=None):
    transform = {"position": list(position)}
    if rotation:
        transform["rotation"] = list(rotation)
    return {"name": name, "transform": transform, "children": children}


CROWD_SHIRTS = ["Crowd_A", "Crowd_B", "Crowd_C", "Crowd_D"]
CROWD_MATERIALS = {
    "Crowd_A": {"color": [0.86, 0.24, 0.2, 1]},
    "Crowd_B": {"color": [0.2, 0.42, 0.82, 1]},
    "Crowd_C": {"color": [0.96, 0.78, 0.2, 1]},
    "Crowd_D": {"color": [0.95, 0.95, 0.95, 1]},
    "Crowd_Skin": {"color": [0.86, 0.66, 0.5, 1]},
    "Bench": {"color": [0.62, 0.64, 0.68, 1]},
    "Bench_Side": {"color": [0.36, 0.38, 0.42, 1]},
    "Leaves": {"color": [0.24, 0.55, 0.22, 1]},
    "Leaves_Dark": {"color": [0.16, 0.42, 0.2, 1]},
    "Trunk": {"color": [0.42, 0.28, 0.16, 1]},
    "Hill": {"color": [0.36, 0.6, 0.3, 1]},
    "Hill_Far": {"color": [0.45, 0.66, 0.42, 1]},
}


def stand(name, position, yaw, length, rng, rows=3):
    """Bleachers facing +z of their own frame before the yaw, with a seated crowd."""
    children = []
    for r in range(rows):
        children.append(mesh("Step_%d" % r, 0, (length, 0.45 * (r + 1), 0.8), "Bench",
                             (0, 0.225 * (r + 1), -0.8 * r)))
    children.append(mesh("Side_L", 0, (0.1, 0.45 * rows + 0.1, 0.8 * rows), "Bench_Side",
                         (length / 2, (0.45 * rows + 0.1) / 2, -0.8 * (rows - 1) / 2)))
    children.append(mesh("Side_R", 0, (0.1, 0.45 * rows + 0.1, 0.8 * rows), "Bench_Side",
                         (-length / 2, (0.45 * rows + 0.1) / 2, -0.8 * (rows - 1) / 2)))
    seats = int(length / 0.7)
    n = 0
    for r in range(rows):
        for s in range(seats):
            if rng.random() < 0.3:
                continue
            x = -length / 2 + 0.35 + s * 0.7 + rng.uniform(-0.08, 0.08)
            y = 0.45 * (r + 1)
            z = -0.8 * r - 0.1
            shirt = rng.choice(CROWD_SHIRTS)
            children.append(mesh("Fan_%d" % n, {"shape": "capsule", "segments": 8, "rings": 4},
                                 (0.36, 0.62, 0.3), shirt, (x, y + 0.3, z)))
            children.append(mesh("Fan_Head_%d" % n, {"shape": "sphere", "segments": 8, "rings": 6},
                                 (0.22, 0.24, 0.22), "Crowd_Skin", (x, y + 0.74, z)))
            n += 1
    return group(name, children, position, [0, yaw, 0])


def tree(name, position, height, rng):
    leaves = rng.choice(["Leaves", "Leaves_Dark"])
    return group(name, [
        mesh("Trunk", {"shape": "cylinder", "segments": 8}, (0.3, height * 0.4, 0.3), "Trunk",
             (0, height * 0.2, 0)),
        mesh("Crown", {"shape": "cone", "segments": 9, "flat": True}, (height * 0.55, height * 0.55, height * 0.55),
             leaves, (0, height * 0.55, 0)),
        mesh("Top", {"shape": "cone", "segments": 9, "flat": True}, (height * 0.4, height * 0.4, height * 0.4),
             leaves, (0, height * 0.82, 0)),
    ], position)


def trees(centre, radius_min, radius_max, count, rng, keep_clear):
    out = []
    for i in range(count * 3):
        if len(out) >= count:
            break
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(radius_min, radius_max)
        x, z = centre[0] + r * math.cos(a), centre[1] + r * math.sin(a)
        if keep_clear(x, z):
            continue
        out.append(tree("Tree_%d" % len(out), (round(x, 2), 0, round(z, 2)), rng.uniform(4.0, 7.0), rng))
    return group("Trees", out)


def hills(centre, rng):
    out = []
    for i in range(7):
        a = 2 * math.pi * i / 7 + rng.uniform(-0.2, 0.2)
        r = rng.uniform(95, 130)
        w = rng.uniform(60, 90)
        out.append(mesh("Hill_%d" % i, {"shape": "sphere", "segments": 16, "rings": 8}, (w, rng.uniform(18, 30), w * 0.7),
                        "Hill_Far" if i % 2 else "Hill", (centre[0] + r * math.cos(a), -2, centre[1] + r * math.sin(a)),
                        (0, math.degrees(-a), 0)))
    return group("Hills", out)


# --- cameras ---------------------------------------------------------------------------------------

def look_euler(eye, at):
    dx, dy, dz = (at[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [pitch, yaw, 0.0]


def ease(t):
    return t * t * (3 - 2 * t)


def bezier(points, t):
    pts = [list(p) for p in points]
    while len(pts) > 1:
        pts = [[a + (b - a) * t for a, b in zip(p, q)] for p, q in zip(pts, pts[1:])]
    return pts[0]


def camera_clip(path, looks):
    """Eased keys along a Bezier through `path` while the look point eases through `looks`; the last key
    is exactly the play view."""
    positions, rotations = [], []
    steps = int(round(CUTSCENE_LENGTH / KEY_STEP))
    previous_yaw = None
    for i in range(steps + 1):
        t = i / steps
        s = ease(t)
        eye = bezier(path, s)
        at = bezier(looks, s)
        rot = look_euler(eye, at)
        if previous_yaw is not None:
            while rot[1] - previous_yaw > 180:
                rot[1] -= 360
            while rot[1] - previous_yaw < -180:
                rot[1] += 360
        previous_yaw = rot[1]
        time = round(t * CUTSCENE_LENGTH, 3)
        positions.append([time, [round(v, 4) for v in eye]])
        rotations.append([time, [round(v, 3) for v in rot]])
    return {"length": CUTSCENE_LENGTH, "loop": False,
            "tracks": [{"path": "", "property": "position", "keys": positions},
                       {"path": "", "property": "rotation", "keys": rotations}]}


def child(obj, name):
    for c in obj.get("children", []):
        if c.get("name") == name:
            return c
    raise KeyError(name)


def set_scenery(level, scenery):
    level["children"] = [c for c in level["children"] if c.get("name") != "Scenery"]
    level["children"].insert(1, scenery)
    level["materials"].update(CROWD_MATERIALS)


# --- basketball ------------------------------------------------------------------------------------

RIM = (0, 3.05, 6.7)
LINE_Y = 0.017  # painted on the floor, whose top is at 0.01
BASKET_VIEW = (4.5, 3.4, -6.5)
BASKET_LOOK = (0, 2.1, 3.0)


def line(name, size, position, rotation=None):
    return mesh(name, 0, (size[0], 0.006, size[1]), "Line", (position[0], LINE_Y, position[1]), rotation)


def circle(name, radius, centre):
    """A painted ring as two half bands, since an outline cannot have a hole."""
    band = {"shape": "extrusion", "profile": arc_band(radius, 0.06)}
    size = (2 * radius, radius, 0.006)
    return [mesh(name + "_Near", band, size, "Line", (centre[0], LINE_Y, centre[1] - radius / 2), (-90, 0, 0)),
            mesh(name + "_Far", band, size, "Line", (centre[0], LINE_Y, centre[1] + radius / 2), (90, 0, 0))]


def arc_band(radius, width, points=40):
    outer = [(radius * math.cos(math.pi * i / points), radius * math.sin(math.pi * i / points))
             for i in range(points + 1)]
    inner = [((radius - width) * math.cos(math.pi * i / points), (radius - width) * math.sin(math.pi * i / points))
             for i in range(points, -1, -1)]
    return [[round(x, 4), round(y, 4)] for x, y in outer + inner]


def basketball(rng):
    path = LEVELS / "Basketball.json"
    level = json.loads(path.read_text())
    rz = RIM[2]
    three = 6.75
    court = [
        mesh("Floor", 0, (15.6, 0.02, 15.0), "Court", (0, 0.0, 1.1)),
        mesh("Apron", 0, (17.6, 0.02, 17.0), "Apron", (0, -0.005, 1.1)),
        mesh("Key", 0, (4.9, 0.006, 5.8), "Paint", (0, 0.012, 5.2)),
        line("Baseline", (15.0, 0.06), (0, 8.1)),
        line("Sideline_L", (0.06, 14.0), (7.5, 1.1)),
        line("Sideline_R", (0.06, 14.0), (-7.5, 1.1)),
        line("Halfway", (15.0, 0.06), (0, -5.9)),
        line("Key_L", (0.06, 5.8), (2.45, 5.2)),
        line("Key_R", (0.06, 5.8), (-2.45, 5.2)),
        line("Free_Throw", (4.9, 0.06), (0, 2.3)),
        *circle("Free_Throw_Circle", 1.8, (0, 2.3)),
        *circle("Centre_Circle", 1.8, (0, -5.9)),
        # The three-point line: an arc round the rim and its two straight runs to the baseline.
        mesh("Three_Arc", {"shape": "extrusion", "profile": arc_band(three, 0.06)}, (2 * three, three, 0.006),
             "Line", (0, LINE_Y, rz - three / 2), (-90, 0, 0)),
        line("Three_L", (0.06, 8.1 - rz), (three - 0.03, (8.1 + rz) / 2)),
        line("Three_R", (0.06, 8.1 - rz), (-three + 0.03, (8.1 + rz) / 2)),
    ]
    stands = [
        stand("Stand_L", (11.2, 0, 1.5), -90, 14, rng),
        stand("Stand_R", (-11.2, 0, 1.5), 90, 14, rng),
        stand("Stand_End", (0, 0, 12.5), 180, 12, rng),
    ]
    keep_clear = lambda x, z: abs(x) < 16 and -14 < z < 17  # noqa: E731
    scenery = group("Scenery", [group("Court_Floor", court), group("Stands", stands),
                                trees((0, 2), 22, 40, 18, rng, keep_clear), hills((0, 2), rng)])
    set_scenery(level, scenery)

    # The hoop: the colliders stay; what is drawn gets its backboard, rim, net and pole.
    hoop = child(level, "Hoop")
    hoop["children"] = [c for c in hoop["children"] if c.get("name") not in ("Hoop_Look",)]
    hoop["children"].append(group("Hoop_Look", [
        mesh("Board_Frame", 0, (1.86, 1.16, 0.04), "Steel", (0, 3.35, 7.05)),
        mesh("Board_Square_Top", 0, (0.59, 0.05, 0.01), "Rim", (0, 3.47, 6.965)),
        mesh("Board_Square_Bottom", 0, (0.59, 0.05, 0.01), "Rim", (0, 3.05, 6.965)),
        mesh("Board_Square_L", 0, (0.05, 0.47, 0.01), "Rim", (0.27, 3.26, 6.965)),
        mesh("Board_Square_R", 0, (0.05, 0.47, 0.01), "Rim", (-0.27, 3.26, 6.965)),
        mesh("Rim_Bracket", 0, (0.12, 0.05, 0.26), "Rim", (0, 3.03, 6.9)),
        mesh("Net", {"shape": "cone", "segments": 12, "top": 0.65, "flat": True}, (0.46, 0.42, 0.46), "Net",
             (0, 2.83, 6.7)),
        mesh("Arm", 0, (0.12, 0.12, 0.42), "Steel", (0, 3.35, 7.27)),
        mesh("Pole_Pad", {"shape": "rounded_box", "radius": 0.5}, (0.3, 1.6, 0.3), "Pad", (0, 0.8, 7.45)),
        mesh("Pole_Base", {"shape": "rounded_box", "radius": 0.4}, (0.8, 0.3, 1.0), "Pad", (0, 0.15, 7.6)),
    ]))
    rim = child(hoop, "Rim")
    rim["components"][0]["material"] = "Rim"
    rim["components"][0]["mesh"] = {"shape": "torus", "segments": 24, "rings": 8}
    board = child(hoop, "Board")
    board["components"][0]["material"] = "Glass"
    pole = child(hoop, "Pole")
    pole["components"][0]["mesh"] = {"shape": "cylinder", "segments": 12}
    level["materials"].update({
        "Court": {"color": [0.784, 0.573, 0.31, 1]},
        "Apron": {"color": [0.27, 0.36, 0.56, 1]},
        "Surround": {"color": [0.42, 0.6, 0.33, 1]},
        "Paint": {"color": [0.9, 0.45, 0.2, 1]},
        "Line": {"color": [1, 1, 1, 1]},
        "Rim": {"color": [0.91, 0.325, 0.12, 1]},
        "Net": {"color": [0.97, 0.97, 0.97, 0.75]},
        "Pad": {"color": [0.16, 0.22, 0.45, 1]},
        "Glass": {"color": [0.92, 0.95, 1.0, 0.55]},
    })
    # The court's own plane is no longer what is seen: the floor above it is.
    ground = child(level, "Ground")
    ground["components"][0]["material"] = "Surround"

    # From high over the far corner, round behind the stands' line and down to the shooter's shoulder.
    level["clips"]["Cam_Basketball"] = camera_clip(
        [(-6.5, 7.5, 14.5), (-9.5, 5.5, 2.0), (-2.0, 4.5, -10.0), BASKET_VIEW],
        [RIM, (0, 2.5, 6.0), (0, 2.0, 3.5), BASKET_LOOK])
    path.write_text(dump(level) + "\n")


# --- archery ---------------------------------------------------------------------------------------

TARGET = (0, 1.8, 15)
ARCHERY_VIEW = (2.0, 2.4, -4.5)
ARCHERY_LOOK_OFFSET = (0, 1.2, 5.0)


def boss(name, x, with_stand=True):
    """A target face on its straw boss and easel, for the neighbouring lanes."""
    rings = []
    for i, (material, d) in enumerate([("Ring_White", 2.0), ("Ring_Black", 1.6), ("Ring_Blue", 1.2),
                                       ("Ring_Red", 0.8), ("Ring_Gold", 0.4)]):
        rings.append(mesh("Ring_%d" % i, {"shape": "cylinder", "segments": 32}, (d, 0.05, d), material,
                          (0, 0.012 * i, 0)))
    parts = [group("Face", rings, (0, 0, 0), [-90, 0, 0])] + easel()
    return group(name, parts, (x, TARGET[1], TARGET[2]))


def easel():
    return [
        mesh("Boss", {"shape": "cylinder", "segments": 32}, (2.2, 0.3, 2.2), "Straw", (0, 0, 0.22), (-90, 0, 0)),
        mesh("Leg_L", {"shape": "cylinder", "segments": 8}, (0.09, 2.3, 0.09), "Wood", (0.75, -0.75, 0.45),
             (8, 0, -12)),
        mesh("Leg_R", {"shape": "cylinder", "segments": 8}, (0.09, 2.3, 0.09), "Wood", (-0.75, -0.75, 0.45),
             (8, 0, 12)),
        mesh("Leg_Back", {"shape": "cylinder", "segments": 8}, (0.09, 2.4, 0.09), "Wood", (0, -0.8, 1.1),
             (-28, 0, 0)),
    ]


def archery(rng):
    path = LEVELS / "Archery.json"
    level = json.loads(path.read_text())
    lanes = []
    for i, x in enumerate((-4.5, 0.0, 4.5)):
        lanes.append(mesh("Lane_%d" % i, 0, (3.6, 0.02, 17.0), "Lane", (x, 0.01, 7.2)))
    for i, x in enumerate((-6.75, -2.25, 2.25, 6.75)):
        lanes.append(line("Lane_Line_%d" % i, (0.06, 17.0), (x, 7.2)))
    lanes.append(line("Shooting_Line", (13.5, 0.08), (0, 0.6)))
    for d in (5, 10):
        lanes.append(line("Distance_%d" % d, (13.5, 0.03), (0, 0.6 + d)))
    neighbours = [boss("Target_L", -4.5), boss("Target_R", 4.5)]
    stands = [stand("Stand_L", (-10.5, 0, 3.0), 90, 12, rng), stand("Stand_R", (10.5, 0, 3.0), -90, 12, rng)]
    keep_clear = lambda x, z: abs(x) < 15 and -12 < z < 22  # noqa: E731
    scenery = group("Scenery", [group("Range", lanes), group("Neighbours", neighbours), group("Stands", stands),
                                trees((0, 7), 20, 38, 20, rng, keep_clear), hills((0, 7), rng)])
    set_scenery(level, scenery)

    target = child(level, "Target")
    target["children"] = [c for c in target["children"] if c.get("name") not in ("Stand", "Easel")]
    target["children"].append(group("Easel", easel()))
    level["materials"].update({
        "Grass": {"color": [0.373, 0.659, 0.271, 1]},
        "Lane": {"color": [0.45, 0.72, 0.33, 1]},
        "Line": {"color": [0.96, 0.96, 0.96, 1]},
        "Straw": {"color": [0.86, 0.74, 0.45, 1]},
        "Yellow": {"color": [0.965, 0.816, 0.302, 1]},
        "Red": {"color": [0.847, 0.192, 0.173, 1]},
        "Blue": {"color": [0.184, 0.435, 0.816, 1]},
        "Black": {"color": [0.122, 0.122, 0.122, 1]},
        "White": {"color": [0.949, 0.949, 0.949, 1]},
        "Ring_Gold": {"color": [0.965, 0.816, 0.302, 1]},
        "Ring_Red": {"color": [0.847, 0.192, 0.173, 1]},
        "Ring_Blue": {"color": [0.184, 0.435, 0.816, 1]},
        "Ring_Black": {"color": [0.122, 0.122, 0.122, 1]},
        "Ring_White": {"color": [0.949, 0.949, 0.949, 1]},
    })

    # The play view: behind the archer's right shoulder with the lane and the target ahead.
    view = child(child(level, "Views"), "View_1")
    view["transform"] = {"position": list(ARCHERY_VIEW)}
    view["components"][0]["look_at_offset"] = list(ARCHERY_LOOK_OFFSET)
    look = ARCHERY_LOOK_OFFSET  # the player stands at the origin
    # From the target's face, back down the lane over the shooting line to the play view.
    level["clips"]["Cam_Archery"] = camera_clip(
        [(-2.5, 2.2, 11.0), (-4.0, 4.5, 4.0), (3.5, 3.8, -6.0), ARCHERY_VIEW],
        [TARGET, TARGET, (0, 1.5, 7.0), look])
    path.write_text(dump(level) + "\n")


def main():
    basketball(random.Random(7))
    archery(random.Random(11))


if __name__ == "__main__":
    main()
