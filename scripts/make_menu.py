#!/usr/bin/env python3
"""Puts the main menu in front of a 3D backdrop (assets/scenes/Main_Menu.json): the five characters
idling on a stage in a park, under a camera that slowly circles them. The menu's canvas and its
behaviour are left as they are. Run it again after editing, and commit what it writes.
"""
import json
import math
import pathlib
import random
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_characters import CHARACTERS, dump  # noqa: E402
from make_clips import idle_clip  # noqa: E402
from make_sets import CROWD_MATERIALS, group, hills, mesh, trees  # noqa: E402

SCENE = pathlib.Path(__file__).resolve().parent.parent / "assets" / "scenes" / "Main_Menu.json"
REPLACED = ("Main_Camera", "Camera_Rig", "Backdrop", "Coins", "Stage", "Cast", "Park")
EYE = (0.0, 2.0, -6.6)
LOOK = (0.0, 1.35, 0.0)


def main():
    scene = json.loads(SCENE.read_text())
    roots = {o.get("name"): o for o in scene["objects"]}
    old_camera = roots["Camera_Rig"]["children"][0] if "Camera_Rig" in roots else roots["Main_Camera"]
    camera = old_camera["components"][0]
    scene["objects"] = [o for o in scene["objects"] if o["name"] not in REPLACED]

    dx, dy, dz = (LOOK[i] - EYE[i] for i in range(3))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    rig = {"name": "Camera_Rig", "components": [{"type": "ObjectSpin", "DegreesY": 5}],
           "children": [{"name": "Main_Camera", "transform": {"position": list(EYE), "rotation": [round(pitch, 3), 0, 0]},
                         "components": [camera], "children": old_camera.get("children", [])}]}

    cast = []
    count = len(CHARACTERS)
    for i, row in enumerate(CHARACTERS):
        a = math.radians((i - (count - 1) / 2) * 32)
        x, z = 3.5 * math.sin(a), 3.5 * (1 - math.cos(a)) - 1.2
        cast.append({"template": "characters/" + row[0], "active": True,
                     "transform": {"position": [round(x, 3), 0.4, round(z, 3)],
                                   "rotation": [0, round(180 + math.degrees(a) * 0.6, 2), 0]}})
    rng = random.Random(5)
    stage = group("Stage", [
        mesh("Platform", {"shape": "cylinder", "segments": 40}, (9.0, 0.4, 9.0), "Stage_Top", (0, 0.2, 0)),
        mesh("Trim", {"shape": "torus", "segments": 40, "rings": 8}, (9.1, 0.1, 9.1), "Stage_Trim", (0, 0.38, 0)),
        mesh("Step", {"shape": "cylinder", "segments": 40}, (10.2, 0.2, 10.2), "Stage_Trim", (0, 0.1, 0)),
        mesh("Back_Wall", {"shape": "rounded_box", "radius": 0.4}, (9.0, 3.4, 0.4), "Stage_Wall", (0, 1.9, 3.9)),
        mesh("Banner", 0, (7.6, 0.9, 0.05), "Stage_Banner", (0, 3.0, 3.67)),
    ])
    park = group("Park", [
        mesh("Lawn", 4, (120, 0, 120), "Lawn", (0, 0, 0)),
        trees((0, 0), 12, 30, 22, rng, lambda x, z: math.hypot(x, z) < 11),
        hills((0, 0), rng),
    ])
    scene["objects"] = [rig] + scene["objects"] + [
        park, stage,
        {"name": "Cast", "components": [{"type": "Animator", "controller": "Menu_Cast"}], "children": cast},
    ]
    scene.setdefault("materials", {}).update(CROWD_MATERIALS)
    scene["materials"].update({
        "Lawn": {"color": [0.42, 0.66, 0.32, 1]},
        "Stage_Top": {"color": [0.93, 0.88, 0.78, 1]},
        "Stage_Trim": {"color": [0.85, 0.33, 0.18, 1]},
        "Stage_Wall": {"color": [0.14, 0.24, 0.48, 1]},
        "Stage_Banner": {"color": [0.72, 0.16, 0.16, 1]},
    })
    scene["materials"].pop("Menu_Backdrop", None)
    scene["materials"].pop("Menu_Coin", None)
    scene["clips"] = {"Idle": idle_clip()}
    scene["controllers"] = {"Menu_Cast": {"states": [{"name": "Idle", "clip": "Idle"}]}}
    SCENE.write_text(dump(scene) + "\n")


if __name__ == "__main__":
    main()
