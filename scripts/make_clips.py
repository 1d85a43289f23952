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


def main():
    d = json.loads(SCENE.read_text())
    d["clips"] = {"Idle": idle_clip(), "Basket_Throw": throw_clip(), "Archer_Draw": draw_clip(),
                  "Archer_Release": release_clip()}
    # Cross-fades into the draw, from rest and again after each release.
    for t in d["controllers"]["Archery_Set"]["transitions"]:
        t["duration"] = 0.35 if t["from"] == "Idle" else 0.5
    SCENE.write_text(dump(d) + "\n")


if __name__ == "__main__":
    main()
