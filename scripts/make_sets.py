#!/usr/bin/env python3
"""Dresses the five levels (assets/templates/levels/): the court, the range, the diamond, the pitch and
the park, stands with a crowd that cheers with the level's cheer, bystanders, trees and distant hills,
and for the first two the play view and the cutscene that ends on it.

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


def fan(name, position, shirt, rng, standing=False):
    """One spectator: a body carrying its head, and a scarf it holds up high while the crowd cheers."""
    x, y, z = position
    body_h = 0.62 if not standing else 0.95
    out = mesh(name, {"shape": "capsule", "segments": 8, "rings": 4}, (0.36, body_h, 0.3), shirt,
               (x, y + body_h / 2, z))
    out["children"] = [
        mesh("Head", {"shape": "sphere", "segments": 8, "rings": 6}, (0.22, 0.24, 0.22), "Crowd_Skin",
             (0, body_h / 2 + 0.13, 0)),
        {**mesh("Arms_Up", {"shape": "capsule", "segments": 6, "rings": 2}, (0.08, 0.62, 0.08),
                rng.choice(CROWD_SHIRTS), (0, body_h / 2 + 0.42, 0), (0, 0, 90)), "active": False},
    ]
    return out


def cheering(name, fans, cheers):
    """A group of fans who jump while one of the level's cheers plays."""
    out = group(name, fans)
    out["components"] = [{"type": "Crowd_Cheer", "Cheers": cheers}]
    return out


def stand(name, position, yaw, length, rng, cheers, rows=3, lift=0.0):
    """Bleachers facing +z of their own frame before the yaw, with a seated crowd; a lifted stand
    stands on a solid base, to be seen over a wall."""
    children = []
    if lift > 0:
        children.append(mesh("Base", 0, (length, lift, 0.8 * rows), "Bench_Side",
                             (0, lift / 2, -0.8 * (rows - 1) / 2)))
    for r in range(rows):
        children.append(mesh("Step_%d" % r, 0, (length, 0.45 * (r + 1), 0.8), "Bench",
                             (0, 0.225 * (r + 1), -0.8 * r)))
    children.append(mesh("Side_L", 0, (0.1, 0.45 * rows + 0.1, 0.8 * rows), "Bench_Side",
                         (length / 2, (0.45 * rows + 0.1) / 2, -0.8 * (rows - 1) / 2)))
    children.append(mesh("Side_R", 0, (0.1, 0.45 * rows + 0.1, 0.8 * rows), "Bench_Side",
                         (-length / 2, (0.45 * rows + 0.1) / 2, -0.8 * (rows - 1) / 2)))
    seats = int(length / 0.7)
    fans = []
    for r in range(rows):
        for s in range(seats):
            if rng.random() < 0.3:
                continue
            x = -length / 2 + 0.35 + s * 0.7 + rng.uniform(-0.08, 0.08)
            fans.append(fan("Fan_%d" % len(fans), (x, 0.45 * (r + 1), -0.8 * r - 0.1), rng.choice(CROWD_SHIRTS), rng))
    children.append(cheering("Fans", fans, cheers))
    if lift > 0:
        for c in children[1:]:
            c["transform"]["position"][1] = round(c["transform"]["position"][1] + lift, 3)
    return group(name, children, position, [0, yaw, 0])


def cheers_of(level):
    """The crowd sounds of the level's good results, as references from the level's root."""
    feedback = child(level, "Feedback")
    out = []
    for grade in feedback.get("children", []):
        if grade.get("name") == "Miss":
            continue
        for component in grade.get("components", []):
            if component.get("type") == "Feedback_Grade" and component.get("Crowd"):
                out.append(component["Crowd"])
    return out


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
    level.setdefault("materials", {}).update(CROWD_MATERIALS)


# --- basketball ------------------------------------------------------------------------------------

RIM = (0, 3.05, 6.7)
LINE_Y = 0.017  # painted on the floor, whose top is at 0.01
BASKET_VIEW = (4.5, 3.4, -6.5)
BASKET_LOOK = (0, 2.1, 3.0)


def line(name, size, position, rotation=None, y=LINE_Y, material="Line"):
    return mesh(name, 0, (size[0], 0.006, size[1]), material, (position[0], y, position[1]), rotation)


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


def arena_scoreboard():
    """Over the end stand's corner, turned to the shooter: the HUD's home score stands on its screen
    (the object named Screen), pinned there through the camera."""
    return group("Scoreboard", [
        mesh("Leg_L", 0, (0.25, 5.2, 0.25), "Steel", (-1.6, 2.6, 0)),
        mesh("Leg_R", 0, (0.25, 5.2, 0.25), "Steel", (1.6, 2.6, 0)),
        mesh("Board", {"shape": "rounded_box", "radius": 0.3}, (4.4, 2.6, 0.35), "Board_Dark", (0, 6.3, 0)),
        mesh("Trim", 0, (4.6, 0.14, 0.4), "Rim", (0, 7.65, 0)),
        mesh("Panel", 0, (3.8, 2.0, 0.02), "Board_Panel", (0, 6.3, 0.18)),
        {"name": "Screen", "transform": {"position": [0, 6.3, 0.2]}},
    ], (-9.0, 0, 14.6), [0, 150, 0])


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
    cheers = cheers_of(level)
    stands = [
        stand("Stand_L", (11.2, 0, 1.5), -90, 14, rng, cheers),
        stand("Stand_R", (-11.2, 0, 1.5), 90, 14, rng, cheers),
        stand("Stand_End", (0, 0, 12.5), 180, 12, rng, cheers),
    ]
    keep_clear = lambda x, z: abs(x) < 16 and -14 < z < 17  # noqa: E731
    scenery = group("Scenery", [group("Court_Floor", court), group("Stands", stands), arena_scoreboard(),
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
        "Steel": {"color": [0.5, 0.52, 0.56, 1]},
        "Board_Dark": {"color": [0.1, 0.12, 0.16, 1]},
        "Board_Panel": {"color": [0.04, 0.05, 0.07, 1]},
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
# The lanes' tops are at 0.02: a line whose top met them there would break into dashes in the depth test.
RANGE_LINE_Y = 0.03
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
        lanes.append(line("Lane_Line_%d" % i, (0.06, 17.0), (x, 7.2), y=RANGE_LINE_Y))
    lanes.append(line("Shooting_Line", (13.5, 0.08), (0, 0.6), y=RANGE_LINE_Y))
    for d in (5, 10):
        lanes.append(line("Distance_%d" % d, (13.5, 0.06), (0, 0.6 + d), y=RANGE_LINE_Y))
    neighbours = [boss("Target_L", -4.5), boss("Target_R", 4.5)]
    cheers = cheers_of(level)
    stands = [stand("Stand_L", (-10.5, 0, 3.0), 90, 12, rng, cheers),
              stand("Stand_R", (10.5, 0, 3.0), -90, 12, rng, cheers)]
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
    # From the target's face, back down the lane and round behind the archer to the play view, wide of
    # the archer's head all the way (an eye that passes over it looks through it for a tall character).
    level["clips"]["Cam_Archery"] = camera_clip(
        [(-2.5, 2.2, 11.0), (-6.5, 4.2, 3.0), (-4.0, 3.6, -8.0), ARCHERY_VIEW],
        [TARGET, TARGET, (0, 1.5, 7.0), look])
    path.write_text(dump(level) + "\n")


# --- people and park furniture --------------------------------------------------------------------

PEOPLE_MATERIALS = {
    "Pants": {"color": [0.16, 0.18, 0.24, 1]},
    "Shoe": {"color": [0.12, 0.1, 0.1, 1]},
    "Eye": {"color": [0.08, 0.08, 0.08, 1]},
}


def head(name, y, z=0.0, skin="Crowd_Skin"):
    return group(name, [
        mesh("Skull", {"shape": "sphere", "segments": 12, "rings": 8}, (0.34, 0.36, 0.34), skin, (0, 0, 0)),
        mesh("Eye_L", {"shape": "sphere", "segments": 6, "rings": 4}, (0.06, 0.06, 0.04), "Eye", (-0.07, 0.04, 0.15)),
        mesh("Eye_R", {"shape": "sphere", "segments": 6, "rings": 4}, (0.06, 0.06, 0.04), "Eye", (0.07, 0.04, 0.15)),
    ], (0, y, z))


def limb(name, size, material, position, rotation=None):
    return mesh(name, {"shape": "capsule", "segments": 8, "rings": 4}, size, material, position, rotation)


def bystander(name, position, yaw, shirt, pants="Pants", extra=()):
    """A standing figure of the level's own simple build, facing +z before the yaw."""
    return group(name, [
        limb("Leg_L", (0.15, 0.8, 0.15), pants, (-0.11, 0.4, 0)),
        limb("Leg_R", (0.15, 0.8, 0.15), pants, (0.11, 0.4, 0)),
        mesh("Body", 3, (0.46, 0.8, 0.34), shirt, (0, 1.15, 0)),
        limb("Arm_L", (0.12, 0.62, 0.12), shirt, (-0.3, 1.2, 0), (0, 0, 8)),
        limb("Arm_R", (0.12, 0.62, 0.12), shirt, (0.3, 1.2, 0), (0, 0, -8)),
        head("Head", 1.72),
        *extra,
    ], position, [0, yaw, 0])


def bench(name, position, yaw):
    return group(name, [
        mesh("Seat", 0, (1.8, 0.06, 0.42), "Bench_Wood", (0, 0.45, 0)),
        mesh("Back", 0, (1.8, 0.36, 0.05), "Bench_Wood", (0, 0.72, -0.2), (-10, 0, 0)),
        mesh("Leg_L", 0, (0.08, 0.45, 0.42), "Iron", (0.75, 0.225, 0)),
        mesh("Leg_R", 0, (0.08, 0.45, 0.42), "Iron", (-0.75, 0.225, 0)),
    ], position, [0, yaw, 0])


# --- baseball --------------------------------------------------------------------------------------

PLATE = (0.85, 0.0)
FENCE_RADIUS = 32.0
FENCE_HALF_ANGLE = 50.0  # degrees either side of centre field; the foul lines are at 45


def along(distance, angle, offset=0.0):
    """A point `distance` out from the plate at `angle` degrees from centre field (+x is first base's
    side), moved `offset` across that line toward first base's side."""
    a = math.radians(angle)
    d = (math.sin(a), math.cos(a))
    n = (math.cos(a), -math.sin(a))
    return (PLATE[0] + d[0] * distance + n[0] * offset, PLATE[1] + d[1] * distance + n[1] * offset)


def ground_point(xz):
    return (round(xz[0], 3), 0, round(xz[1], 3))


def outfield_fence():
    parts = []
    panels = 28
    for i in range(panels):
        a = -FENCE_HALF_ANGLE + (2 * FENCE_HALF_ANGLE) * (i + 0.5) / panels
        x, z = along(FENCE_RADIUS, a)
        width = 2 * FENCE_RADIUS * math.sin(math.radians(FENCE_HALF_ANGLE / panels)) + 0.05
        parts.append(mesh("Panel_%d" % i, 0, (width, 2.4, 0.3), "Fence", (x, 1.2, z), (0, a, 0)))
        parts.append(mesh("Rail_%d" % i, 0, (width, 0.16, 0.36), "Fence_Top", (x, 2.44, z), (0, a, 0)))
    for side, a in (("L", -45.0), ("R", 45.0)):
        x, z = along(FENCE_RADIUS - 0.4, a)
        parts.append(mesh("Foul_Pole_" + side, {"shape": "cylinder", "segments": 10}, (0.16, 9, 0.16), "Fence_Top",
                          (x, 4.5, z)))
    return group("Outfield_Fence", parts)


def scoreboard():
    """Beyond centre field: a board on two legs with lit rows of innings."""
    x, z = along(FENCE_RADIUS + 7, 0)
    parts = [
        mesh("Leg_L", 0, (0.5, 6, 0.5), "Steel", (-4.5, 3, 0.3)),
        mesh("Leg_R", 0, (0.5, 6, 0.5), "Steel", (4.5, 3, 0.3)),
        mesh("Board", 0, (13, 5, 0.4), "Board_Dark", (0, 7.5, 0)),
        mesh("Frame_Top", 0, (13.4, 0.3, 0.5), "Fence_Top", (0, 10.1, 0)),
        mesh("Banner", 0, (12.4, 1.0, 0.05), "Board_Banner", (0, 9.2, -0.22)),
    ]
    for row in range(2):
        for inning in range(9):
            lit = (row + inning) % 3 != 0
            parts.append(mesh("Lamp_%d_%d" % (row, inning), 0, (0.9, 0.9, 0.05), "Lamp" if lit else "Lamp_Off",
                              (-5.2 + inning * 1.1, 7.9 - row * 1.3, -0.22)))
    parts.append(mesh("Clock", {"shape": "cylinder", "segments": 20}, (1.4, 0.05, 1.4), "Lamp",
                      (0, 5.7, -0.22), (-90, 0, 0)))
    return group("Scoreboard", parts, (x, 0, z))


CATCHER_REACH = 0.4
# Close behind the plate, with the mitt just past the last point a late swing still meets the pitch
# (the level's Missed_Volume takes the ball from there), so the play view sees him whole and small
# rather than filling its corner over the swing button.
CATCHER_Z = -1.95


def catcher():
    """Crouched behind the plate with the mitt where the pitch ends: the missed ball goes into it."""
    return group("Catcher", [
        limb("Thigh_L", (0.17, 0.5, 0.17), "Pants_Grey", (-0.17, 0.42, 0.12), (70, 0, 0)),
        limb("Thigh_R", (0.17, 0.5, 0.17), "Pants_Grey", (0.17, 0.42, 0.12), (70, 0, 0)),
        limb("Shin_L", (0.16, 0.46, 0.16), "Pads", (-0.19, 0.22, 0.3)),
        limb("Shin_R", (0.16, 0.46, 0.16), "Pads", (0.19, 0.22, 0.3)),
        mesh("Body", 3, (0.5, 0.74, 0.4), "Catcher_Shirt", (0, 0.78, 0), (18, 0, 0)),
        mesh("Chest_Pad", 0, (0.4, 0.5, 0.08), "Pads", (0, 0.82, 0.2), (18, 0, 0)),
        head("Head", 1.24, 0.1),
        mesh("Mask", 0, (0.3, 0.3, 0.06), "Mask", (0, 1.22, 0.28)),
        mesh("Helmet", {"shape": "sphere", "segments": 12, "rings": 8}, (0.37, 0.3, 0.37), "Pads", (0, 1.31, 0.08)),
        # The mitt arm reaches across to the plate's line, so the body sits out of the batter's way.
        limb("Arm_L", (0.12, 0.5, 0.12), "Catcher_Shirt", (-0.3, 0.88, 0.24), (-70, -35, -10)),
        mesh("Mitt", {"shape": "sphere", "segments": 12, "rings": 8}, (0.3, 0.3, 0.16), "Mitt",
             (-CATCHER_REACH, 0.87, 0.42)),
        limb("Arm_R", (0.12, 0.5, 0.12), "Catcher_Shirt", (0.3, 0.72, 0.1), (-20, 0, 10)),
    ], (PLATE[0] + CATCHER_REACH, 0, CATCHER_Z))


def umpire():
    return group("Umpire", [
        limb("Leg_L", (0.16, 0.8, 0.16), "Pants_Grey", (-0.16, 0.4, 0), (0, 0, 6)),
        limb("Leg_R", (0.16, 0.8, 0.16), "Pants_Grey", (0.16, 0.4, 0), (0, 0, -6)),
        mesh("Body", 3, (0.52, 0.8, 0.4), "Umpire_Shirt", (0, 1.1, 0.08), (28, 0, 0)),
        head("Head", 1.55, 0.3),
        mesh("Cap", {"shape": "sphere", "segments": 10, "rings": 6}, (0.34, 0.16, 0.36), "Umpire_Shirt", (0, 1.68, 0.3)),
        limb("Arm_L", (0.12, 0.55, 0.12), "Umpire_Shirt", (-0.3, 1.1, 0.25), (-30, 0, 0)),
        limb("Arm_R", (0.12, 0.55, 0.12), "Umpire_Shirt", (0.3, 1.1, 0.25), (-30, 0, 0)),
    ], (PLATE[0] + 1.95, 0, -3.5), [0, -15, 0])  # beside the play view, seen in the cutscene


def baseball(rng):
    path = LEVELS / "Baseball.json"
    level = json.loads(path.read_text())
    cheers = cheers_of(level)
    field = [
        line("Foul_Line_1", (0.08, FENCE_RADIUS - 0.6), along(FENCE_RADIUS / 2, 45), (0, 45, 0), y=0.012),
        line("Foul_Line_3", (0.08, FENCE_RADIUS - 0.6), along(FENCE_RADIUS / 2, -45), (0, -45, 0), y=0.012),
        mesh("Warning_Track", {"shape": "extrusion", "profile": arc_band(FENCE_RADIUS, 2.2)},
             (2 * FENCE_RADIUS, FENCE_RADIUS, 0.006), "Track", (PLATE[0], 0.003, PLATE[1] + FENCE_RADIUS / 2),
             (90, 0, 0)),
        mesh("Home_Circle", {"shape": "cylinder", "segments": 32}, (5.2, 0.004, 5.2), "Clay", (PLATE[0], 0.004, 0.3)),
    ]
    stands = [
        stand("Stand_Home", (PLATE[0], 0, -8.6), 0, 16, rng, cheers),
        stand("Stand_First", ground_point(along(15, 45, 7.5)), -45, 14, rng, cheers),
        stand("Stand_Third", ground_point(along(15, -45, -7.5)), 45, 14, rng, cheers),
        # Bleachers over the outfield wall either side of the scoreboard, in sight from the plate.
        stand("Bleachers_Left", ground_point(along(FENCE_RADIUS + 4, -27)), -27 + 180, 16, rng, cheers, lift=2.2),
        stand("Bleachers_Right", ground_point(along(FENCE_RADIUS + 4, 27)), 27 + 180, 16, rng, cheers, lift=2.2),
    ]
    keep_clear = lambda x, z: math.hypot(x - PLATE[0], z - PLATE[1]) < FENCE_RADIUS + 12 or z < -14  # noqa: E731
    scenery = group("Scenery", [group("Field", field), outfield_fence(), scoreboard(), group("Stands", stands),
                                catcher(), umpire(), trees((0, 10), 44, 60, 22, rng, keep_clear),
                                hills((0, 10), rng)])
    set_scenery(level, scenery)
    # The straight wall across centre field gave way to the fence round the outfield.
    level["children"] = [c for c in level["children"] if c.get("name") != "Fence"]
    level["materials"].update(PEOPLE_MATERIALS)
    level["materials"].update({
        "Fence": {"color": [0.13, 0.36, 0.22, 1]},
        "Fence_Top": {"color": [0.98, 0.8, 0.18, 1]},
        "Track": {"color": [0.66, 0.42, 0.26, 1]},
        "Clay": {"color": [0.77, 0.44, 0.24, 1]},
        "Line": {"color": [0.96, 0.96, 0.96, 1]},
        "Steel": {"color": [0.5, 0.52, 0.56, 1]},
        "Board_Dark": {"color": [0.12, 0.16, 0.2, 1]},
        "Board_Banner": {"color": [0.82, 0.2, 0.18, 1]},
        "Lamp": {"color": [1.0, 0.88, 0.45, 1]},
        "Lamp_Off": {"color": [0.26, 0.3, 0.34, 1]},
        "Pants_Grey": {"color": [0.62, 0.62, 0.66, 1]},
        "Pads": {"color": [0.1, 0.16, 0.34, 1]},
        "Catcher_Shirt": {"color": [0.12, 0.2, 0.48, 1]},
        "Mask": {"color": [0.15, 0.15, 0.15, 1]},
        "Mitt": {"color": [0.55, 0.3, 0.14, 1]},
        "Umpire_Shirt": {"color": [0.1, 0.1, 0.12, 1]},
    })
    ball = child(level, "Base_Ball")
    # Readable at the plate from the play view: a ball a little over true size and a faint trail of
    # its last few metres. The seam is the second child: the hit pauses its spin by that index.
    look = child(ball, "Look")
    look["components"][0]["size"] = [0.22, 0.22, 0.22]
    seam = child(ball, "Seam")
    seam["components"][0]["size"] = [0.226, 0.025, 0.226]
    ball["children"] = [c for c in ball["children"] if c.get("name") != "Trail"]
    ball["children"].append(trail("Trail", 0.16))
    path.write_text(dump(level) + "\n")


def trail(name, size):
    """Particles left where a flying thing was: they stay in the world and fade out behind it."""
    return {"name": name, "components": [{"type": "ParticleSystem", "duration": 1.0, "looping": True,
                                          "play_on_awake": True, "lifetime": 0.22, "rate": 70, "burst": 0,
                                          "start_speed": 0, "start_size": size, "color": [1, 1, 1, 0.35],
                                          "gravity": 0}]}


# --- soccer ----------------------------------------------------------------------------------------

GOAL_Z = 14.5
PITCH_LINE_Y = 0.02  # above the stripes at 0.01


def pitch_lines():
    g = GOAL_Z
    return [
        line("Goal_Line", (40, 0.12), (0, g), y=PITCH_LINE_Y),
        line("Box_Front", (20, 0.12), (0, g - 8), y=PITCH_LINE_Y),
        line("Box_L", (0.12, 8), (-10, g - 4), y=PITCH_LINE_Y),
        line("Box_R", (0.12, 8), (10, g - 4), y=PITCH_LINE_Y),
        line("Six_Front", (11, 0.12), (0, g - 3), y=PITCH_LINE_Y),
        line("Six_L", (0.12, 3), (-5.5, g - 1.5), y=PITCH_LINE_Y),
        line("Six_R", (0.12, 3), (5.5, g - 1.5), y=PITCH_LINE_Y),
        mesh("Spot", {"shape": "cylinder", "segments": 16}, (0.25, 0.004, 0.25), "Line", (0, PITCH_LINE_Y, g - 5.5)),
        line("Side_L", (0.12, 36), (-20, g - 18), y=PITCH_LINE_Y),
        line("Side_R", (0.12, 36), (20, g - 18), y=PITCH_LINE_Y),
        line("Halfway", (40, 0.12), (0, g - 36), y=PITCH_LINE_Y),
    ]


AD_COLOURS = ["Ad_Red", "Ad_Blue", "Ad_Yellow", "Ad_Green"]


def ad_boards(start, end, yaw, prefix):
    """A run of advertising boards from `start` to `end` (x, z), facing the pitch after the yaw."""
    length = math.hypot(end[0] - start[0], end[1] - start[1])
    count = max(1, int(length / 3.0))
    out = []
    for i in range(count):
        t = (i + 0.5) / count
        x = start[0] + (end[0] - start[0]) * t
        z = start[1] + (end[1] - start[1]) * t
        colour = AD_COLOURS[(i + len(prefix)) % len(AD_COLOURS)]
        w = length / count - 0.08
        out.append(group("%s_%d" % (prefix, i), [
            mesh("Board", 0, (w, 0.9, 0.12), colour, (0, 0.55, 0)),
            mesh("Logo", {"shape": "cylinder", "segments": 16}, (0.6, 0.02, 0.6), "Ad_White",
                 (-w / 4, 0.55, 0.07), (90, 0, 0)),
            mesh("Slogan", 0, (w / 2.4, 0.18, 0.02), "Ad_White", (w / 8, 0.6, 0.07)),
            mesh("Foot", 0, (w, 0.1, 0.5), "Bench_Side", (0, 0.05, -0.1)),
        ], (round(x, 3), 0, round(z, 3)), [0, yaw, 0]))
    return out


def keeper():
    """In goal, reacting to each kick with a dive to his right. Animation only: nothing here touches
    the ball."""
    shirt, glove = "Keeper_Shirt", "Keeper_Glove"
    body = group("Pivot", [
        limb("Leg_L", (0.16, 0.82, 0.16), "Pants", (-0.14, 0.41, 0), (0, 0, 8)),
        limb("Leg_R", (0.16, 0.82, 0.16), "Pants", (0.14, 0.41, 0), (0, 0, -8)),
        mesh("Body", 3, (0.5, 0.82, 0.38), shirt, (0, 1.18, 0)),
        head("Head", 1.76, 0.0),
        group("Arm_L", [limb("Limb", (0.13, 0.62, 0.13), shirt, (0, -0.27, 0)),
                        mesh("Glove", {"shape": "sphere", "segments": 8, "rings": 6}, (0.17, 0.2, 0.12), glove,
                             (0, -0.6, 0))], (-0.32, 1.48, 0), (0, 0, -35)),
        group("Arm_R", [limb("Limb", (0.13, 0.62, 0.13), shirt, (0, -0.27, 0)),
                        mesh("Glove", {"shape": "sphere", "segments": 8, "rings": 6}, (0.17, 0.2, 0.12), glove,
                             (0, -0.6, 0))], (0.32, 1.48, 0), (0, 0, 35)),
    ])

    def key(track, path, prop, keys):
        track.append({"path": path, "property": prop, "keys": [[t, [round(v, 3) for v in value]] for t, value in keys]})

    idle, dive = [], []
    key(idle, "Pivot", "position", [(0, (0, 0, 0)), (0.6, (0, 0.04, 0)), (1.2, (0, 0, 0))])
    key(idle, "Pivot", "rotation", [(0, (0, 0, 0)), (1.2, (0, 0, 0))])
    key(idle, "Pivot/Arm_L", "rotation", [(0, (0, 0, -35)), (0.6, (0, 0, -40)), (1.2, (0, 0, -35))])
    key(idle, "Pivot/Arm_R", "rotation", [(0, (0, 0, 35)), (0.6, (0, 0, 40)), (1.2, (0, 0, 35))])
    # A crouch to load, the spring, and down on his side with both arms stretched past his head.
    key(dive, "Pivot", "position", [(0, (0, 0, 0)), (0.12, (0, -0.15, 0)), (0.4, (0.9, 0.55, 0)), (0.75, (1.5, 0.25, 0)),
                                    (1.2, (1.55, 0.2, 0))])
    key(dive, "Pivot", "rotation", [(0, (0, 0, 0)), (0.12, (0, 0, 0)), (0.4, (0, 0, -55)), (0.75, (0, 0, -78)),
                                    (1.2, (0, 0, -80))])
    key(dive, "Pivot/Arm_L", "rotation", [(0, (0, 0, -35)), (0.12, (0, 0, -40)), (0.4, (0, 0, -170)), (1.2, (0, 0, -175))])
    key(dive, "Pivot/Arm_R", "rotation", [(0, (0, 0, 35)), (0.12, (0, 0, 40)), (0.4, (0, 0, 160)), (1.2, (0, 0, 165))])
    out = group("Keeper", [body], (0, 0, GOAL_Z - 0.5), [0, 180, 0])
    out["components"] = [
        {"type": "Animator", "controller": {"states": [
            {"name": "Idle", "clip": {"length": 1.2, "loop": True, "tracks": idle}},
            {"name": "Dive", "clip": {"length": 1.2, "loop": False, "tracks": dive}}]}},
        # The kick's thud is the cue: it sounds only for a kick that sends the ball at the goal.
        {"type": "Sound_Cue", "Sound": "./Kick_Effect", "Target": "./Scenery/Keeper", "State": "Dive",
         "Rest": "Idle", "Fade": 0.1, "Hold": 1.6},
    ]
    return out


def soccer(rng):
    path = LEVELS / "Soccer.json"
    level = json.loads(path.read_text())
    cheers = cheers_of(level)
    stands = [
        stand("Stand_End", (0, 0, GOAL_Z + 8.0), 180, 22, rng, cheers),
        stand("Stand_L", (-24.0, 0, 3.0), 90, 20, rng, cheers),
        stand("Stand_R", (24.0, 0, 3.0), -90, 20, rng, cheers),
    ]
    boards = (ad_boards((-18, GOAL_Z + 4.5), (18, GOAL_Z + 4.5), 180, "End") +
              ad_boards((-21.5, GOAL_Z + 2), (-21.5, -9), 90, "Left") +
              ad_boards((21.5, GOAL_Z + 2), (21.5, -9), -90, "Right"))
    flags = []
    for side, x in (("L", -20), ("R", 20)):
        flags.append(group("Corner_" + side, [
            mesh("Pole", {"shape": "cylinder", "segments": 8}, (0.05, 1.5, 0.05), "Ad_White", (0, 0.75, 0)),
            mesh("Flag", 0, (0.02, 0.3, 0.4), "Ad_Yellow", (0, 1.35, 0.2)),
        ], (x, 0, GOAL_Z)))
    keep_clear = lambda x, z: abs(x) < 30 and -16 < z < 27  # noqa: E731
    scenery = group("Scenery", [group("Pitch_Lines", pitch_lines()), group("Boards", boards), group("Flags", flags),
                                group("Stands", stands), keeper(), trees((0, 6), 34, 52, 22, rng, keep_clear),
                                hills((0, 6), rng)])
    set_scenery(level, scenery)
    level["materials"].update(PEOPLE_MATERIALS)
    level["materials"].update({
        "Line": {"color": [0.96, 0.96, 0.96, 1]},
        "Ad_Red": {"color": [0.86, 0.2, 0.18, 1]},
        "Ad_Blue": {"color": [0.16, 0.36, 0.78, 1]},
        "Ad_Yellow": {"color": [0.98, 0.78, 0.16, 1]},
        "Ad_Green": {"color": [0.1, 0.55, 0.4, 1]},
        "Ad_White": {"color": [0.97, 0.97, 0.97, 1]},
        "Keeper_Shirt": {"color": [0.2, 0.75, 0.35, 1]},
        "Keeper_Glove": {"color": [0.98, 0.9, 0.3, 1]},
    })
    # The stripes sit clear of the ground and the old painted lines make way for the full markings.
    for c in level["children"]:
        if c.get("name", "").startswith("Stripe_"):
            c["transform"]["position"][1] = 0.01
    goal = child(level, "Goal")
    goal["children"] = [c for c in goal["children"] if c.get("name") not in ("Line", "Box")]
    path.write_text(dump(level) + "\n")


# --- frisbee ---------------------------------------------------------------------------------------

def path_strip(name, start, end, width=2.0):
    dx, dz = end[0] - start[0], end[1] - start[1]
    yaw = math.degrees(math.atan2(dx, dz))
    return mesh(name, 4, (width, 0, math.hypot(dx, dz)), "Path",
                ((start[0] + end[0]) / 2, 0.008, (start[1] + end[1]) / 2), (0, yaw, 0))


CLOSE_UP_KEY_LIGHT = 0.6
FRISBEE_VIEW = (2.6, 3.3, -5.4)
FRISBEE_LOOK = (-0.3, 1.0, 4.2)
# Off to the side of the throw, so nothing stands behind the thrower but grass and trees far off.
FOUNTAIN = (-8.5, 23.5)


def frisbee(rng):
    path = LEVELS / "Frisbee.json"
    level = json.loads(path.read_text())
    cheers = cheers_of(level)
    # The paths keep off the throw: one runs behind the catching line, the others round the far side.
    paths = [
        path_strip("Path_Near", (-30, -3.2), (30, -3.2)),
        path_strip("Path_Left", (-11, -3.2), (-13, 30)),
        path_strip("Path_Right", (11, -3.2), (14, 30)),
        path_strip("Path_Far", (-13, 23.5), (14, 24.5)),
        mesh("Plaza", {"shape": "cylinder", "segments": 24}, (5, 0.01, 5), "Path", (FOUNTAIN[0], 0.009, FOUNTAIN[1])),
    ]
    furniture = [
        bench("Bench_0", (-9.2, 0, 2), 90), bench("Bench_1", (-9.4, 0, 8), 90),
        bench("Bench_2", (9.3, 0, 3), -90), bench("Bench_3", (9.6, 0, 10), -90),
        bench("Bench_4", (-4, 0, -4.6), 0), bench("Bench_5", (4, 0, -4.6), 0),
        group("Fountain", [
            mesh("Basin", {"shape": "cylinder", "segments": 24}, (3.2, 0.5, 3.2), "Stone", (0, 0.25, 0)),
            mesh("Water", {"shape": "cylinder", "segments": 24}, (2.8, 0.05, 2.8), "Water", (0, 0.48, 0)),
            mesh("Column", {"shape": "cylinder", "segments": 12}, (0.4, 1.4, 0.4), "Stone", (0, 0.7, 0)),
            mesh("Bowl", {"shape": "cone", "segments": 16, "top": 0.35}, (1.3, 0.3, 1.3), "Stone", (0, 1.45, 0),
                 (180, 0, 0)),
        ], (FOUNTAIN[0], 0, FOUNTAIN[1])),
    ]
    for i, (x, z) in enumerate([(-7, -1.5), (7.5, 6), (-8, 14), (8.5, 16), (-6.5, 20), (6, 21)]):
        furniture.append(group("Flowers_%d" % i, [
            mesh("Bed", {"shape": "cylinder", "segments": 16}, (1.8, 0.2, 1.8), "Soil", (0, 0.1, 0)),
            *[mesh("Bloom_%d" % j, {"shape": "sphere", "segments": 8, "rings": 6}, (0.3, 0.26, 0.3),
                   rng.choice(["Bloom_Red", "Bloom_Yellow", "Bloom_Pink"]),
                   (round(0.55 * math.cos(j * 1.26), 2), 0.26, round(0.55 * math.sin(j * 1.26), 2))) for j in range(5)],
        ], (x, 0, z)))
    shirts = CROWD_SHIRTS + ["Shirt_Teal", "Shirt_Pink"]
    people = []
    # Onlookers at the sides of the field and on the benches, watching the throw; none stands between
    # the thrower and the catch.
    for i, (x, z, yaw) in enumerate([(-8.2, 1.0, 100), (-8.6, 5.5, 110), (8.4, 2.2, -100), (8.8, 7.0, -110),
                                     (-9.8, 11.5, 120), (9.7, 12.5, -125), (-10.5, 19.5, 150), (11.0, 20.5, -150)]):
        people.append(bystander("Onlooker_%d" % i, (x, 0, z), yaw, shirts[i % len(shirts)]))
    for i, (x, z) in enumerate([(-9.2, 2.4), (9.3, 3.4), (-9.4, 7.6)]):
        people.append(fan("Sitter_%d" % i, (x, 0.47, z), shirts[(i + 3) % len(shirts)], rng))
    onlookers = cheering("Onlookers", people, cheers)
    keep_clear = lambda x, z: abs(x) < 12 and -8 < z < 26  # noqa: E731
    scenery = group("Scenery", [group("Paths", paths), group("Furniture", furniture), onlookers,
                                trees((0, 8), 16, 40, 26, rng, keep_clear), hills((0, 8), rng)])
    set_scenery(level, scenery)
    # The play view stands off to the side and above the line of the throw: from straight behind the
    # catcher the disc came head-on, hidden against the thrower and then behind the catcher's head.
    view = child(child(level, "Views"), "Play_View")
    view["transform"] = {"position": list(FRISBEE_VIEW), "rotation": look_euler(FRISBEE_VIEW, FRISBEE_LOOK)}
    level.setdefault("clips", {})["Cam_Frisbee"] = camera_clip(
        [(7.0, 4.5, 14.0), (9.5, 4.2, 4.0), (6.0, 3.8, -7.0), FRISBEE_VIEW],
        [(0, 1.5, 12.0), (0, 1.5, 10.0), (0, 1.2, 4.0), FRISBEE_LOOK])
    cutscene = child(level, "Cutscene")["components"][0]
    cutscene["animation_tracks"][0]["clip"] = "Cam_Frisbee"
    # The close-up looks at the catcher's face from in front, the sun's far side: its own light shows it.
    close_up = child(child(level, "Views"), "Close_Up")
    close_up["components"][0]["key_light"] = CLOSE_UP_KEY_LIGHT
    level["materials"].update(PEOPLE_MATERIALS)
    level["materials"].update({
        "Path": {"color": [0.83, 0.74, 0.56, 1]},
        "Stone": {"color": [0.72, 0.72, 0.7, 1]},
        "Water": {"color": [0.35, 0.62, 0.88, 0.85]},
        "Soil": {"color": [0.42, 0.3, 0.2, 1]},
        "Bloom_Red": {"color": [0.9, 0.22, 0.26, 1]},
        "Bloom_Yellow": {"color": [0.98, 0.84, 0.22, 1]},
        "Bloom_Pink": {"color": [0.96, 0.5, 0.72, 1]},
        "Bench_Wood": {"color": [0.6, 0.4, 0.22, 1]},
        "Iron": {"color": [0.2, 0.22, 0.24, 1]},
        "Shirt_Teal": {"color": [0.1, 0.62, 0.6, 1]},
        "Shirt_Pink": {"color": [0.94, 0.45, 0.62, 1]},
    })
    path.write_text(dump(level) + "\n")


def main():
    basketball(random.Random(7))
    archery(random.Random(11))
    baseball(random.Random(13))
    soccer(random.Random(17))
    frisbee(random.Random(19))


if __name__ == "__main__":
    main()
