#!/usr/bin/env python3
"""Writes the gameplay clips on the character rig into assets/scenes/Gameplay.json (its "clips"
section and the archery cross-fades), keyed on joint paths every character shares."""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_characters import dump  # noqa: E402
import bat_grip  # noqa: E402

SCENE = pathlib.Path(__file__).resolve().parent.parent / "assets" / "scenes" / "Gameplay.json"
J = {
  "hips": "*/Hips", "spine": "*/Hips/Spine", "chest": "*/Hips/Spine/Chest",
  "head": "*/Hips/Spine/Chest/Neck/Head",
  "ual": "*/Hips/Spine/Chest/Upper_Arm_L", "lal": "*/Hips/Spine/Chest/Upper_Arm_L/Lower_Arm_L",
  "uar": "*/Hips/Spine/Chest/Upper_Arm_R", "lar": "*/Hips/Spine/Chest/Upper_Arm_R/Lower_Arm_R",
  "thl": "*/Hips/Thigh_L", "shl": "*/Hips/Thigh_L/Shin_L", "thr": "*/Hips/Thigh_R", "shr": "*/Hips/Thigh_R/Shin_R",
}
REST = {"hips": [0, 0, 0], "spine": [0, 0, 0], "chest": [0, 0, 0], "head": [0, 0, 0],
        "ual": [0, 0, 6], "lal": [-8, 0, 0], "uar": [0, 0, -6], "lar": [-8, 0, 0]}


def clip(length, loop, keys, hips_pos=None, root=None):
    """keys: joint -> [(time, euler)]; every upper-body joint is keyed so states hand over cleanly.
    root: property -> [(time, value)] on the player itself (its facing, its squash)."""
    tracks = []
    for prop, ks in (root or {}).items():
        tracks.append({"path": "", "property": prop, "keys": [[t, v] for t, v in ks]})
    for j, ks in keys.items():
        tracks.append({"path": J[j], "property": "rotation", "keys": [[t, v] for t, v in ks]})
    if hips_pos:
        tracks.append({"path": J["hips"], "property": "position", "keys": [[t, v] for t, v in hips_pos]})
    return {"length": length, "loop": loop, "tracks": tracks}


def upright(length, yaw=0):
    """The player's own facing and size held through a clip, so a state that squashed or turned it
    (a hop, a slump) hands over cleanly."""
    return {"rotation": [(0, [0, yaw, 0]), (length, [0, yaw, 0])], "scale": [(0, [1, 1, 1]), (length, [1, 1, 1])]}


def idle_clip():
    """A slow breath in the chest and the weight going from one foot to the other."""
    return clip(3.0, True, {
        "hips": [(0, [0, 0, 0]), (0.75, [0, 0, 2]), (2.25, [0, 0, -2]), (3.0, [0, 0, 0])],
        "spine": [(0, [0, 0, 0]), (0.75, [-1, 0, -1.5]), (2.25, [-1, 0, 1.5]), (3.0, [0, 0, 0])],
        "chest": [(0, [0, 0, 0]), (1.5, [-2.5, 0, 0]), (3.0, [0, 0, 0])],
        "head": [(0, [0, 0, 0]), (0.75, [1, 4, -1]), (2.25, [1, -3, 1]), (3.0, [0, 0, 0])],
        "ual": [(0, [0, 0, 6]), (1.5, [3, 0, 8]), (3.0, [0, 0, 6])],
        "lal": [(0, [-8, 0, 0]), (1.5, [-12, 0, 0]), (3.0, [-8, 0, 0])],
        "uar": [(0, [0, 0, -6]), (1.5, [3, 0, -8]), (3.0, [0, 0, -6])],
        "lar": [(0, [-8, 0, 0]), (1.5, [-12, 0, 0]), (3.0, [-8, 0, 0])],
    }, hips_pos=[(0, [0, 0.86, 0]), (0.75, [0.02, 0.855, 0]), (1.5, [0, 0.86, 0]), (2.25, [-0.02, 0.855, 0]),
                 (3.0, [0, 0.86, 0])])


# The shot: a dip with the ball cocked above the head, the push up and out, and the release at
# 0.75 s, when the launcher fires, with the hand where the launched ball appears; a follow-through
# and home again.
def throw_clip():
    return clip(1.2, False, {
        "hips": [(0, [0, 0, 0]), (1.2, [0, 0, 0])],
        "spine": [(0, [0, 0, 0]), (0.3, [9, 0, 0]), (0.6, [-2, 0, 0]), (0.75, [-5, 0, 0]), (1.2, [0, 0, 0])],
        "chest": [(0, [0, 0, 0]), (0.3, [4, -10, 0]), (0.75, [-3, 0, 0]), (1.2, [0, 0, 0])],
        "head": [(0, [0, 0, 0]), (0.3, [-12, 0, 0]), (0.75, [-16, 0, 0]), (1.2, [0, 0, 0])],
        "ual": [(0, [0, 0, 6]), (0.3, [-160, 0, 10]), (0.6, [-150, 0, 6]), (0.75, [-135, 0, 4]), (0.9, [-125, 0, 4]),
                (1.2, [0, 0, 6])],
        "lal": [(0, [-8, 0, 0]), (0.3, [-105, 0, 0]), (0.6, [-50, 0, 0]), (0.75, [-5, 0, 0]), (0.9, [-10, 0, 0]),
                (1.2, [-8, 0, 0])],
        "uar": [(0, [0, 0, -6]), (0.3, [-120, 0, 20]), (0.75, [-110, 0, 5]), (1.2, [0, 0, -6])],
        "lar": [(0, [-8, 0, 0]), (0.3, [-70, 0, 0]), (0.75, [-30, 0, 0]), (1.2, [-8, 0, 0])],
    }, hips_pos=[(0, [0, 0.86, 0]), (0.3, [0, 0.82, 0]), (0.75, [0, 0.88, 0]), (1.2, [0, 0.86, 0])])


# Side-on to the target: the bow arm out at it, the string hand drawn back to the chin; the head
# turns to look along the arrow.
DRAWN = {"hips": [0, -20, 0], "spine": [0, -30, 0], "chest": [0, -40, 0], "head": [0, 85, 0],
         "ual": [0, 0, 90], "lal": [0, 0, 0], "uar": [0, 0, -92], "lar": [0, 0, -155]}


def halfway(j):
    if j == "uar":
        return [0, 0, -60]  # the string arm rises before the elbow folds
    if j == "lar":
        return REST[j]
    return [(a + b) / 2 for a, b in zip(REST[j], DRAWN[j])]


def draw_clip():
    return clip(0.6, False, {j: [(0, REST[j]), (0.25, halfway(j)), (0.6, DRAWN[j])] for j in REST})


# The release: the string hand flies back past the ear and the bow arm dips, then settles.
def release_clip():
    return clip(0.3, False, {
        **{j: [(0, DRAWN[j]), (0.3, DRAWN[j])] for j in ("hips", "spine", "chest", "head")},
        "ual": [(0, DRAWN["ual"]), (0.1, [0, 0, 84]), (0.3, [0, 0, 88])],
        "lal": [(0, DRAWN["lal"]), (0.3, DRAWN["lal"])],
        "uar": [(0, DRAWN["uar"]), (0.1, [0, 25, -95]), (0.3, [0, 15, -92])],
        "lar": [(0, DRAWN["lar"]), (0.1, [0, 0, -120]), (0.3, [0, 0, -130])],
    })


def disc_throw_clip():
    """A backhand: the disc wound across the body, then swept out flat towards the target."""
    return clip(0.8, False, {
        "chest": [(0, [0, 0, 0]), (0.3, [0, -50, 0]), (0.5, [0, 30, 0]), (0.8, [0, 0, 0])],
        "ual": [(0, [0, 0, 6]), (0.3, [-80, 0, -60]), (0.5, [-85, 0, 40]), (0.8, [0, 0, 6])],
        "lal": [(0, [-8, 0, 0]), (0.3, [-70, 0, 0]), (0.5, [-5, 0, 0]), (0.8, [-8, 0, 0])],
        "head": [(0, [0, 0, 0]), (0.3, [0, 45, 0]), (0.8, [0, 0, 0])],
    })


def cheer_clip():
    """Both fists up and a hop for a pass."""
    return clip(1.0, False, {
        "ual": [(0, [0, 0, 6]), (0.3, [0, 0, 160]), (0.6, [0, 0, 150]), (1.0, [0, 0, 160])],
        "lal": [(0, [-8, 0, 0]), (0.3, [0, 0, -20]), (1.0, [0, 0, -20])],
        "uar": [(0, [0, 0, -6]), (0.3, [0, 0, -160]), (0.6, [0, 0, -150]), (1.0, [0, 0, -160])],
        "lar": [(0, [-8, 0, 0]), (0.3, [0, 0, 20]), (1.0, [0, 0, 20])],
        "head": [(0, [0, 0, 0]), (0.3, [-15, 0, 0]), (1.0, [-10, 0, 0])],
    }, hips_pos=[(0, [0, 0.86, 0]), (0.15, [0, 0.8, 0]), (0.35, [0, 1.0, 0]), (0.55, [0, 0.86, 0]), (1.0, [0, 0.86, 0])])


def slump_clip():
    """Head and shoulders down, the arms hanging, for a fail."""
    return clip(1.0, False, {
        "spine": [(0, [0, 0, 0]), (0.6, [14, 0, 0]), (1.0, [12, 0, 0])],
        "chest": [(0, [0, 0, 0]), (0.6, [10, 0, 0]), (1.0, [10, 0, 0])],
        "head": [(0, [0, 0, 0]), (0.6, [30, 0, 0]), (1.0, [26, 0, 0])],
        "ual": [(0, [0, 0, 6]), (0.6, [8, 0, 2]), (1.0, [8, 0, 2])],
        "uar": [(0, [0, 0, -6]), (0.6, [8, 0, -2]), (1.0, [8, 0, -2])],
    }, hips_pos=[(0, [0, 0.86, 0]), (0.6, [0, 0.84, 0]), (1.0, [0, 0.84, 0])])


# --- the three field sports ------------------------------------------------------------------------
# Their activities name the states Idle, Hit, Walk_Left, Walk_Right, Catch_State, Catch, Happy and
# Sad; the clips below are those states, on the rig, with the player's own facing where the sport
# needs it (a batter stands side-on).

BATTING_YAW = 120  # side-on to the pitcher, facing the plate


# The bat in both hands, in the chest's frame: (time, knob, the way the bat points). Cocked over the
# back (left) shoulder, dropped behind as the hips lead, level and out over the plate at contact
# (where the chest carries the swing's hit box), then round across the body and up over the other
# shoulder. The arms are solved for each key so both hands stay on the handle.
SWING_BAT = [
    (0.0, [0.08, 0.0, 0.30], [0.3, 0.7, -0.6]),
    (0.05, [0.10, 0.02, 0.28], [0.35, 0.7, -0.65]),
    (0.15, [0.10, -0.08, 0.26], [0.55, 0.45, -0.7]),
    (0.35, [0.02, -0.14, 0.22], [1.0, 0.25, -0.5]),
    (0.45, [-0.04, -0.14, 0.22], [1.0, 0.15, 0.1]),
    (0.6, [-0.10, -0.08, 0.27], [0.1, 0.3, 1.0]),
    (0.75, [-0.16, 0.04, 0.22], [-0.6, 0.5, 0.5]),
    (0.9, [-0.16, 0.10, 0.20], [-0.5, 0.6, -0.6]),
]
BAT = "*/Hips/Spine/Chest/Bat/Bat_In_Hands"


def two_handed(keys):
    """Tracks for the bat and both arms through `keys`, each key's arms solved from the one before."""
    tracks = {j: [] for j in ("ual", "lal", "uar", "lar")}
    at, facing = [], []
    seeds = {1: [-60, 0, 0, -60], -1: [-60, 0, 0, -60]}
    for t, knob, direction in keys:
        position, rotation = bat_grip.bat_pose(knob, direction)
        at.append([t, position])
        facing.append([t, rotation])
        for side, grip, (upper, lower) in zip((-1, 1), bat_grip.grips(knob, direction), (("uar", "lar"), ("ual", "lal"))):
            arm, elbow, _ = bat_grip.reach(side, grip, seeds[side])
            seeds[side] = arm + elbow[:1]
            tracks[upper].append((t, arm))
            tracks[lower].append((t, elbow))
    bat = [{"path": BAT, "property": "position", "keys": at}, {"path": BAT, "property": "rotation", "keys": facing}]
    return tracks, bat


def batting_idle():
    """The breathing idle side-on at the plate, the bat held still in the stance."""
    c = sport_idle(BATTING_YAW)
    stance = SWING_BAT[0]
    arms, bat = two_handed([(0, *stance[1:]), (3.0, *stance[1:])])
    held = {clip_path for j, clip_path in J.items() if j in arms}
    c["tracks"] = [t for t in c["tracks"] if t["path"] not in held]
    c["tracks"] += clip(3.0, True, arms)["tracks"] + bat
    return c


def sport_idle(yaw=0):
    """The breathing idle, with the player turned to the sport's stance."""
    c = idle_clip()
    c["tracks"] = [{"path": "", "property": "rotation", "keys": [[0, [0, yaw, 0]], [3.0, [0, yaw, 0]]]},
                   {"path": "", "property": "scale", "keys": [[0, [1, 1, 1]], [3.0, [1, 1, 1]]]}] + c["tracks"]
    return c


# The swing: the bat path through the zone is the one the level's hits are measured on, so the whole
# turn (player + spine + chest, all about the one vertical axis) keeps its old angle up to contact; only
# its share changes: the hips (the player) lead and the shoulders follow, then the body decelerates
# into a follow-through instead of spinning on round to face the camera.
SWING_TIMES = [0, 0.05, 0.15, 0.35, 0.45, 0.6, 0.75, 0.9]
SWING_TOTAL = [120, 128, 80, 15, -40, -70, -82, -85]
SWING_HIPS = [120, 122, 70, 0, -28, -50, -58, -60]
SWING_CONTACT = 0.4  # the bat crosses the plate between the keys at 0.35 and 0.45


def swing_clip():
    twist = [t - h for t, h in zip(SWING_TOTAL, SWING_HIPS)]
    ks = list(zip(SWING_TIMES, twist))
    arms, bat = two_handed(SWING_BAT)
    c = clip(0.9, False, {
        **arms,
        "spine": [(t, [0, 0.4 * v, 0]) for t, v in ks],
        "chest": [(t, [0, 0.6 * v, 0]) for t, v in ks],
        # Eyes on the ball: the head turns against the body until the follow-through.
        "head": [(0, [0, -70, 0]), (0.15, [0, -60, 0]), (0.35, [0, -15, 0]), (0.45, [0, 10, 0]), (0.9, [0, 25, 0])],
        "thl": [(0, [0, 0, 0]), (0.05, [-12, 0, 0]), (0.15, [0, 0, 0]), (0.45, [5, 0, 0]), (0.9, [5, 0, 0])],
        "shl": [(0, [0, 0, 0]), (0.05, [20, 0, 0]), (0.15, [0, 0, 0]), (0.9, [0, 0, 0])],
        "thr": [(0, [0, 0, 0]), (0.35, [0, 0, 0]), (0.6, [8, 0, 0]), (0.9, [10, 0, 0])],
        "shr": [(0, [0, 0, 0]), (0.35, [0, 0, 0]), (0.6, [35, 0, 0]), (0.9, [40, 0, 0])],
    }, root={"rotation": [(t, [0, h, 0]) for t, h in zip(SWING_TIMES, SWING_HIPS)],
             "scale": [(0, [1, 1, 1]), (0.9, [1, 1, 1])]})
    c["tracks"] += bat
    return c


# The kick: the ball is struck when the level applies its force, KICK_CONTACT after the tap, so the
# wind-up is the quick draw of the leg before it and the follow-through carries on high after it.
KICK_CONTACT = 0.25  # the soccer level's Force_Delay


def kick_clip():
    c = KICK_CONTACT
    # The draw back halfway to the strike, the leg highest a fifth of a second after it.
    w, f, e = c * 0.5, c + 0.2, c + 0.7
    return clip(e, False, {
        # The ball comes to the left foot (the player's +x side).
        "thl": [(0, [0, 0, 0]), (w, [32, 0, 0]), (c, [-38, 0, 0]), (f, [-80, 0, 0]), (e, [0, 0, 0])],
        "shl": [(0, [0, 0, 0]), (w, [80, 0, 0]), (c, [12, 0, 0]), (f, [4, 0, 0]), (e, [0, 0, 0])],
        "thr": [(0, [0, 0, 0]), (c, [-8, 0, 0]), (f, [-4, 0, 0]), (e, [0, 0, 0])],
        "shr": [(0, [0, 0, 0]), (c, [14, 0, 0]), (f, [8, 0, 0]), (e, [0, 0, 0])],
        "spine": [(0, [0, 0, 0]), (w, [6, 0, 0]), (c, [-4, 0, 0]), (f, [-12, 0, 0]), (e, [0, 0, 0])],
        "ual": [(0, [0, 0, 6]), (w, [30, 0, 35]), (c, [-25, 0, 40]), (f, [-30, 0, 45]), (e, [0, 0, 6])],
        "uar": [(0, [0, 0, -6]), (w, [-30, 0, -35]), (c, [25, 0, -40]), (f, [30, 0, -45]), (e, [0, 0, -6])],
    }, hips_pos=[(0, [0, 0.86, 0]), (w, [0, 0.83, 0]), (c, [0, 0.84, 0]), (f, [0, 0.88, 0]), (e, [0, 0.86, 0])],
       root=upright(e))


WALK_SPEED = 2.4  # metres a second the level's walk carries the player


def shuffle_clip(direction):
    """A side shuffle, +1 towards the player's +x: the leading foot lifts and steps out, the other
    follows and closes, once per 0.4 s, the hips dipping on each landing."""
    lead, trail = ("l", "r") if direction > 0 else ("r", "l")
    out = 1 if direction > 0 else -1
    c = clip(0.4, True, {
        "th" + lead: [(0, [0, 0, 0]), (0.1, [-25, 0, 16 * out]), (0.2, [0, 0, 12 * out]), (0.3, [0, 0, 4 * out]),
                      (0.4, [0, 0, 0])],
        "sh" + lead: [(0, [0, 0, 0]), (0.1, [45, 0, 0]), (0.2, [0, 0, 0]), (0.4, [0, 0, 0])],
        "th" + trail: [(0, [0, 0, 0]), (0.2, [0, 0, 6 * out]), (0.3, [-25, 0, 10 * out]), (0.4, [0, 0, 0])],
        "sh" + trail: [(0, [0, 0, 0]), (0.2, [0, 0, 0]), (0.3, [45, 0, 0]), (0.4, [0, 0, 0])],
        "ual": [(0, [-20, 0, 30]), (0.2, [-25, 0, 38]), (0.4, [-20, 0, 30])],
        "lal": [(0, [-50, 0, 0]), (0.4, [-50, 0, 0])],
        "uar": [(0, [-20, 0, -30]), (0.2, [-25, 0, -38]), (0.4, [-20, 0, -30])],
        "lar": [(0, [-50, 0, 0]), (0.4, [-50, 0, 0])],
        "spine": [(0, [4, 0, 0]), (0.4, [4, 0, 0])],
    }, hips_pos=[(0, [0, 0.84, 0]), (0.1, [0, 0.87, 0]), (0.2, [0, 0.82, 0]), (0.3, [0, 0.87, 0]),
                 (0.4, [0, 0.84, 0])], root=upright(0.4))
    c["root_velocity"] = [WALK_SPEED * direction, 0, 0]
    return c


# Reaching for the disc while it flies, then the hands close on it: the disc appears in the left hand
# CATCH_HOLD after the catch, at chest height in front.
CATCH_HOLD = 0.3
READY = {"ual": [-95, 0, 18], "lal": [-20, 0, 0], "uar": [-95, 0, -18], "lar": [-20, 0, 0], "spine": [6, 0, 0],
         "head": [-8, 0, 0]}
CAUGHT = {"ual": [-60, 0, -12], "lal": [-75, 0, 0], "uar": [-60, 0, 12], "lar": [-75, 0, 0], "spine": [-3, 0, 0],
          "head": [8, 0, 0]}


def ready_clip():
    rest = {j: REST.get(j, [0, 0, 0]) for j in READY}
    return clip(0.4, False, {j: [(0, rest[j]), (0.4, READY[j])] for j in READY},
                hips_pos=[(0, [0, 0.86, 0]), (0.4, [0, 0.83, 0])], root=upright(0.4))


def reach_catch_clip():
    reach = {"ual": [-120, 0, 10], "lal": [-5, 0, 0], "uar": [-120, 0, -10], "lar": [-5, 0, 0], "spine": [10, 0, 0],
             "head": [-12, 0, 0]}
    return clip(CATCH_HOLD, False, {j: [(0, READY[j]), (0.1, reach[j]), (CATCH_HOLD, CAUGHT[j])] for j in READY},
                hips_pos=[(0, [0, 0.83, 0]), (0.1, [0, 0.86, 0]), (CATCH_HOLD, [0, 0.84, 0])], root=upright(CATCH_HOLD))


def happy_clip():
    """Hops with the disc held up."""
    return clip(0.5, True, {
        "ual": [(0, [0, 0, 150]), (0.25, [0, 0, 160]), (0.5, [0, 0, 150])],
        "lal": [(0, [0, 0, -15]), (0.5, [0, 0, -15])],
        "uar": [(0, [0, 0, -40]), (0.25, [0, 0, -55]), (0.5, [0, 0, -40])],
        "lar": [(0, [-30, 0, 0]), (0.5, [-30, 0, 0])],
        "head": [(0, [-10, 0, 0]), (0.5, [-10, 0, 0])],
    }, hips_pos=[(0, [0, 0.86, 0]), (0.1, [0, 0.82, 0]), (0.25, [0, 0.96, 0]), (0.4, [0, 0.86, 0]), (0.5, [0, 0.86, 0])],
       root=upright(0.5))


def whole(c):
    """Every joint keyed: a joint a clip leaves alone would keep whatever the state before bent it."""
    keyed = {t["path"] for t in c["tracks"] if t["property"] == "rotation"}
    for j, path in J.items():
        if path not in keyed:
            rest = REST.get(j, [0, 0, 0])
            c["tracks"].append({"path": path, "property": "rotation", "keys": [[0, rest], [c["length"], rest]]})
    if not any(t["path"] == J["hips"] and t["property"] == "position" for t in c["tracks"]):
        c["tracks"].append({"path": J["hips"], "property": "position",
                            "keys": [[0, [0, 0.86, 0]], [c["length"], [0, 0.86, 0]]]})
    return c


# The states of the three field sports, by the names their activities cross-fade to; each starts in
# Idle, and the result poses follow.
SPORT_STATES = {
    "Baseball_Set": [("Idle", "Bat_Idle"), ("Hit", "Bat_Swing")],
    "Soccer_Set": [("Idle", "Field_Idle"), ("Hit", "Kick")],
    "Frisbee_Set": [("Idle", "Field_Idle"), ("Walk_Right", "Walk_Right"), ("Walk_Left", "Walk_Left"),
                    ("Catch_State", "Catch_Ready"), ("Catch", "Catch"), ("Happy", "Catch_Happy"), ("Sad", "Slump")],
}


def main():
    d = json.loads(SCENE.read_text())
    d["clips"] = {"Idle": idle_clip(), "Basket_Throw": throw_clip(), "Archer_Draw": draw_clip(),
                  "Archer_Release": release_clip(), "Disc_Throw": disc_throw_clip(), "Cheer": cheer_clip(),
                  "Slump": slump_clip(),
                  "Bat_Idle": whole(batting_idle()), "Bat_Swing": whole(swing_clip()),
                  "Field_Idle": whole(sport_idle()), "Kick": whole(kick_clip()),
                  "Walk_Right": whole(shuffle_clip(1)), "Walk_Left": whole(shuffle_clip(-1)),
                  "Catch_Ready": whole(ready_clip()), "Catch": whole(reach_catch_clip()),
                  "Catch_Happy": whole(happy_clip())}
    for name, controller in d["controllers"].items():
        states = [s for s in controller["states"] if s["name"] not in ("Cheer", "Slump")]
        for state, clip_name in SPORT_STATES.get(name, []):
            states = [s for s in states if s["name"] != state]
        sport = [{"name": state, "clip": clip_name} for state, clip_name in SPORT_STATES.get(name, [])]
        controller["states"] = sport + states + [{"name": "Cheer", "clip": "Cheer"}, {"name": "Slump", "clip": "Slump"}]
    # Cross-fades into the draw, from rest and again after each release.
    for t in d["controllers"]["Archery_Set"]["transitions"]:
        t["duration"] = 0.35 if t["from"] == "Idle" else 0.5
    SCENE.write_text(dump(d) + "\n")


if __name__ == "__main__":
    main()
