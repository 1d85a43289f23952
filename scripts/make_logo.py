#!/usr/bin/env python3
"""Writes the game's logo in 3D under the camera of the splash and of the main menu: a basketball
that turns slowly and an archery target that rocks to and fro (its back is blank, so it never turns
away), either side of the title text. Each badge is held at a point of the canvas beside the title
(ScreenAnchor), so it stays beside the title on every window shape. Run it again after editing,
and commit what it writes."""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_characters import dump  # noqa: E402
from make_sets import group, mesh  # noqa: E402

ASSETS = pathlib.Path(__file__).resolve().parent.parent / "assets"
# Per scene: the title's anchor on the canvas, the badges' offsets from it in landscape and in
# portrait (x for the ball; the target mirrors it), their size in portrait, and their size.
PLACES = {
    "Boot": {"anchor": (0.5, 0.35), "offset": (-420, 0), "portrait": (-120, -150), "portrait_scale": 1,
             "scale": 0.9},
    "Main_Menu": {"anchor": (0.5, 0.13), "offset": (-375, 0), "portrait": (-110, -100), "portrait_scale": 0.75,
                  "scale": 0.75},
}
MATERIALS = {
    "Logo_Orange": {"color": [0.93, 0.45, 0.13, 1]},
    "Logo_Seam": {"color": [0.12, 0.08, 0.06, 1]},
    "Logo_White": {"color": [0.95, 0.95, 0.95, 1]},
    "Logo_Black": {"color": [0.12, 0.12, 0.12, 1]},
    "Logo_Blue": {"color": [0.18, 0.44, 0.82, 1]},
    "Logo_Red": {"color": [0.85, 0.19, 0.17, 1]},
    "Logo_Gold": {"color": [0.97, 0.82, 0.3, 1]},
    "Logo_Wood": {"color": [0.55, 0.35, 0.18, 1]},
}


def anchored(name, place, side, unstretch, child):
    x, y = place["offset"]
    px, py = place["portrait"]
    anchor = {"type": "ScreenAnchor", "Anchor": list(place["anchor"]), "Offset": [x * side, y],
              "Portrait_Offset": [px * side, py], "Portrait_Scale": place["portrait_scale"], "Depth": 6,
              "Unstretch": unstretch}
    return {"name": name, "transform": {"scale": [place["scale"]] * 3}, "components": [anchor],
            "children": [child]}


def logo(place):
    seam = {"shape": "torus", "segments": 32, "rings": 6}
    ball = group("Spin", [
        mesh("Shell", {"shape": "sphere", "segments": 24, "rings": 16}, (1.1, 1.1, 1.1), "Logo_Orange", (0, 0, 0)),
        mesh("Seam_Equator", seam, (1.12, 0.035, 1.12), "Logo_Seam", (0, 0, 0)),
        mesh("Seam_Meridian", seam, (1.12, 0.035, 1.12), "Logo_Seam", (0, 0, 0), (90, 0, 0)),
        mesh("Seam_Cross", seam, (1.12, 0.035, 1.12), "Logo_Seam", (0, 0, 0), (0, 0, 90)),
    ], (0, 0, 0))
    ball["components"] = [{"type": "ObjectSpin", "DegreesY": 40, "DegreesX": 12}]
    rings = []
    for i, (material, d) in enumerate([("Logo_White", 1.15), ("Logo_Black", 0.92), ("Logo_Blue", 0.69),
                                       ("Logo_Red", 0.46), ("Logo_Gold", 0.23)]):
        rings.append(mesh("Ring_%d" % i, {"shape": "cylinder", "segments": 32}, (d, 0.06, d), material,
                          (0, 0.02 * i, 0)))
    target = group("Sway", [group("Face", rings, (0, 0, 0), [-90, 0, 0]),
                            mesh("Arrow", {"shape": "cylinder", "segments": 8}, (0.05, 0.9, 0.05), "Logo_Wood",
                                 (0.22, 0.22, -0.3), (-60, 0, -45))], (0, 0, 0))
    # Its face looks back at the camera; it rocks well short of showing its edge.
    target["components"] = [{"type": "ObjectSway", "DegreesY": 35, "Period": 6}]
    # Straight under the camera: a badge is placed in its camera's own space.
    return [anchored("Logo_Ball", place, 1, True, ball), anchored("Logo_Target", place, -1, False, target)]


def camera_of(scene):
    for o in scene["objects"]:
        if o["name"] == "Main_Camera":
            return o
        for c in o.get("children", []):
            if c["name"] == "Main_Camera":
                return c
    raise KeyError("Main_Camera")


def main():
    for name, place in PLACES.items():
        path = ASSETS / "scenes" / (name + ".json")
        scene = json.loads(path.read_text())
        camera = camera_of(scene)
        children = [c for c in camera.get("children", [])
                    if c.get("template") != "Logo" and not c.get("name", "").startswith("Logo")]
        children += logo(place)
        camera["children"] = children
        scene.setdefault("materials", {}).update(MATERIALS)
        path.write_text(dump(scene) + "\n")
    (ASSETS / "templates" / "Logo.json").unlink(missing_ok=True)


if __name__ == "__main__":
    main()
