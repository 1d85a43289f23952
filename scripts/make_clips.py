#!/usr/bin/env python3
"""Writes the gameplay clips on the character rig into assets/scenes/Gameplay.json (its "clips"
section and the archery cross-fades), keyed on joint paths every character shares."""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_characters import dump  # noqa: E402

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


def clip(length, loop, keys, hips_pos=None):
    """keys: joint -> [(time, euler)]; every upper-body joint is keyed so states hand over cleanly."""
    tracks = []
    for j, ks in keys.items():
        tracks.append({"path": J[j], "property": "rotation", "keys": [[t, v] for t, v in ks]})
    if hips_pos:
        tracks.append({"path": J["hips"], "property": "position", "keys": [[t, v] for t, v in hips_pos]})
    return {"length": length, "loop": loop, "tracks": tracks}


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


def swing_clip():
    """The bat loaded back over the shoulder, a short gather, the turn through the zone and the
    follow-through round the other side."""
    return clip(0.9, False, {
        "spine": [(0, [0, 0, 0]), (0.25, [0, 35, 0]), (0.5, [0, -30, 0]), (0.9, [0, -45, 0])],
        "chest": [(0, [0, 0, 0]), (0.25, [0, 30, 0]), (0.5, [0, -45, 0]), (0.9, [0, -60, 0])],
        "head": [(0, [0, 0, 0]), (0.25, [0, -55, 0]), (0.5, [0, 20, 0]), (0.9, [0, 40, 0])],
        "ual": [(0, [0, 0, 6]), (0.25, [-60, 0, -20]), (0.5, [-85, 0, -5]), (0.9, [-110, 0, 30])],
        "lal": [(0, [-8, 0, 0]), (0.25, [-90, 0, 0]), (0.5, [-10, 0, 0]), (0.9, [-60, 0, 0])],
        "uar": [(0, [0, 0, -6]), (0.25, [-70, 0, 30]), (0.5, [-85, 0, 10]), (0.9, [-100, 0, -10])],
        "lar": [(0, [-8, 0, 0]), (0.25, [-100, 0, 0]), (0.5, [-20, 0, 0]), (0.9, [-70, 0, 0])],
        "thl": [(0, [0, 0, 0]), (0.25, [-15, 0, 0]), (0.5, [0, 0, 0]), (0.9, [0, 0, 0])],
    })


def kick_clip():
    """The right leg drawn back with the arms out for balance, swung through the ball, held high."""
    return clip(0.8, False, {
        "thr": [(0, [0, 0, 0]), (0.3, [35, 0, 0]), (0.45, [-70, 0, 0]), (0.8, [0, 0, 0])],
        "shr": [(0, [0, 0, 0]), (0.3, [80, 0, 0]), (0.45, [5, 0, 0]), (0.8, [0, 0, 0])],
        "thl": [(0, [0, 0, 0]), (0.3, [-10, 0, 0]), (0.45, [10, 0, 0]), (0.8, [0, 0, 0])],
        "spine": [(0, [0, 0, 0]), (0.3, [-6, 0, 0]), (0.45, [12, 0, 0]), (0.8, [0, 0, 0])],
        "ual": [(0, [0, 0, 6]), (0.3, [-20, 0, 40]), (0.45, [20, 0, 35]), (0.8, [0, 0, 6])],
        "uar": [(0, [0, 0, -6]), (0.3, [30, 0, -35]), (0.45, [-40, 0, -30]), (0.8, [0, 0, -6])],
    })


def side_step_clip(direction):
    """Steps to one side, +1 to the character's left (+x), -1 to its right; the body moves by root
    motion, the legs open and close twice a second."""
    lead, trail = ("thl", "thr") if direction > 0 else ("thr", "thl")
    out = 1 if direction > 0 else -1
    c = clip(1.0, True, {
        lead: [(0, [0, 0, 0]), (0.25, [0, 0, 18 * out]), (0.5, [0, 0, 0]), (0.75, [0, 0, 8 * out]), (1.0, [0, 0, 0])],
        trail: [(0, [0, 0, 0]), (0.25, [0, 0, 8 * out]), (0.5, [0, 0, 0]), (0.75, [0, 0, 18 * out]), (1.0, [0, 0, 0])],
        "ual": [(0, [0, 0, 6]), (0.5, [0, 0, 14]), (1.0, [0, 0, 6])],
        "uar": [(0, [0, 0, -6]), (0.5, [0, 0, -14]), (1.0, [0, 0, -6])],
    }, hips_pos=[(0, [0, 0.86, 0]), (0.25, [0, 0.83, 0]), (0.5, [0, 0.86, 0]), (0.75, [0, 0.83, 0]),
                 (1.0, [0, 0.86, 0])])
    c["root_velocity"] = [1.4 * direction, 0, 0]
    return c


def catch_clip():
    """Both hands up and out at chest height for the disc, pulled in as it arrives."""
    return clip(0.6, False, {
        "ual": [(0, [0, 0, 6]), (0.25, [-85, 0, 12]), (0.6, [-70, 0, 8])],
        "lal": [(0, [-8, 0, 0]), (0.25, [-15, 0, 0]), (0.6, [-60, 0, 0])],
        "uar": [(0, [0, 0, -6]), (0.25, [-85, 0, -12]), (0.6, [-70, 0, -8])],
        "lar": [(0, [-8, 0, 0]), (0.25, [-15, 0, 0]), (0.6, [-60, 0, 0])],
        "spine": [(0, [0, 0, 0]), (0.25, [8, 0, 0]), (0.6, [-4, 0, 0])],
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


# States the other sports' activities can cross-fade to; each controller still starts in Idle.
SPORT_STATES = {
    "Baseball_Set": [("Swing", "Bat_Swing")],
    "Soccer_Set": [("Kick", "Kick"), ("Walk_Left", "Walk_Left"), ("Walk_Right", "Walk_Right")],
    "Frisbee_Set": [("Catch", "Catch"), ("Throw", "Disc_Throw")],
}


def main():
    d = json.loads(SCENE.read_text())
    d["clips"] = {"Idle": idle_clip(), "Basket_Throw": throw_clip(), "Archer_Draw": draw_clip(),
                  "Archer_Release": release_clip(), "Bat_Swing": swing_clip(), "Kick": kick_clip(),
                  "Walk_Left": side_step_clip(1), "Walk_Right": side_step_clip(-1), "Catch": catch_clip(),
                  "Disc_Throw": disc_throw_clip(), "Cheer": cheer_clip(), "Slump": slump_clip()}
    for name, controller in d["controllers"].items():
        states = [s for s in controller["states"] if s["name"] not in ("Cheer", "Slump")]
        names = {s["name"] for s in states}
        for state, clip_name in SPORT_STATES.get(name, []):
            if state not in names:
                states.append({"name": state, "clip": clip_name})
        controller["states"] = states + [{"name": "Cheer", "clip": "Cheer"}, {"name": "Slump", "clip": "Slump"}]
    # Cross-fades into the draw, from rest and again after each release.
    for t in d["controllers"]["Archery_Set"]["transitions"]:
        t["duration"] = 0.35 if t["from"] == "Idle" else 0.5
    SCENE.write_text(dump(d) + "\n")


if __name__ == "__main__":
    main()
