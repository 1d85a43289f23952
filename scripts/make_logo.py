#!/usr/bin/env python3
"""Writes assets/templates/Logo.json, the game's logo in 3D: a basketball and an archery target that
turn slowly either side of the title, and instances it under the camera of the splash and of the
main menu, where the title text sits between them. Run it again after editing, and commit."""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_characters import dump  # noqa: E402
from make_sets import group, mesh  # noqa: E402

ASSETS = pathlib.Path(__file__).resolve().parent.parent / "assets"
# Where the title's middle lies in front of each scene's camera, and how far apart the two badges stand.
PLACES = {"Boot": ((0, 1.04, 6), 1.16), "Main_Menu": ((0, 2.08, 6), 1.0)}


def logo():
    seam = {"shape": "torus", "segments": 32, "rings": 6}
    ball = group("Ball", [
        mesh("Shell", {"shape": "sphere", "segments": 24, "rings": 16}, (1.1, 1.1, 1.1), "Logo_Orange", (0, 0, 0)),
        mesh("Seam_Equator", seam, (1.12, 0.035, 1.12), "Logo_Seam", (0, 0, 0)),
        mesh("Seam_Meridian", seam, (1.12, 0.035, 1.12), "Logo_Seam", (0, 0, 0), (90, 0, 0)),
        mesh("Seam_Cross", seam, (1.12, 0.035, 1.12), "Logo_Seam", (0, 0, 0), (0, 0, 90)),
    ], (-3.7, 0, 0))
    ball["components"] = [{"type": "ObjectSpin", "DegreesY": 40, "DegreesX": 12}]
    rings = []
    for i, (material, d) in enumerate([("Logo_White", 1.15), ("Logo_Black", 0.92), ("Logo_Blue", 0.69),
                                       ("Logo_Red", 0.46), ("Logo_Gold", 0.23)]):
        rings.append(mesh("Ring_%d" % i, {"shape": "cylinder", "segments": 32}, (d, 0.06, d), material,
                          (0, 0.02 * i, 0)))
    target = group("Target", [group("Face", rings, (0, 0, 0), [-90, 0, 0]),
                              mesh("Arrow", {"shape": "cylinder", "segments": 8}, (0.05, 0.9, 0.05), "Logo_Wood",
                                   (0.22, 0.22, -0.3), (-60, 0, -45))], (3.7, 0, 0))
    target["components"] = [{"type": "ObjectSpin", "DegreesY": 25}]
    return {
        "name": "Logo", "children": [ball, target],
        "materials": {
            "Logo_Orange": {"color": [0.93, 0.45, 0.13, 1]},
            "Logo_Seam": {"color": [0.12, 0.08, 0.06, 1]},
            "Logo_White": {"color": [0.95, 0.95, 0.95, 1]},
            "Logo_Black": {"color": [0.12, 0.12, 0.12, 1]},
            "Logo_Blue": {"color": [0.18, 0.44, 0.82, 1]},
            "Logo_Red": {"color": [0.85, 0.19, 0.17, 1]},
            "Logo_Gold": {"color": [0.97, 0.82, 0.3, 1]},
            "Logo_Wood": {"color": [0.55, 0.35, 0.18, 1]},
        },
    }


def camera_of(scene):
    for o in scene["objects"]:
        if o["name"] == "Main_Camera":
            return o
        for c in o.get("children", []):
            if c["name"] == "Main_Camera":
                return c
    raise KeyError("Main_Camera")


def main():
    (ASSETS / "templates" / "Logo.json").write_text(dump(logo()) + "\n")
    for name, (position, scale) in PLACES.items():
        path = ASSETS / "scenes" / (name + ".json")
        scene = json.loads(path.read_text())
        camera = camera_of(scene)
        children = [c for c in camera.get("children", []) if c.get("template") != "Logo"]
        children.append({"template": "Logo", "transform": {"position": list(position), "scale": [scale] * 3}})
        camera["children"] = children
        path.write_text(dump(scene) + "\n")


if __name__ == "__main__":
    main()
