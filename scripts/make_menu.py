#!/usr/bin/env python3
"""Puts the main menu in front of a 3D backdrop (assets/scenes/Main_Menu.json): the five characters
idling on a stage in a park, under a camera that sways to and fro through an arc in front of them
(so the cast is always seen from the front, the set behind it), and lays out the canvas around
them: title and its ribbon on top, PLAY under the cast's feet, the store links below it, the ad
controls grouped in one panel in the bottom left corner, Quit in the top left with the panel that
asks before the game closes. The widgets' bindings are kept as they are. Run it again after
editing, and commit what it writes.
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
EYE = (0.0, 2.1, -7.6)
LOOK = (0.0, 1.3, 0.0)
FIELD_OF_VIEW = 50
PORTRAIT_WIDENING = 30  # at 9:16 the whole cast, the outer two with a little room beside them
# Either side of the front, and how long one swing there and back takes: wide enough to show the
# park from changing sides, narrow enough that the cast is always seen from the front.
SWAY_DEGREES = 24
SWAY_PERIOD = 36
QUIT_RED = [0.78, 0.22, 0.2, 1]
PANEL_DARK = [0.05, 0.08, 0.16, 0.78]


def main():
    scene = json.loads(SCENE.read_text())
    roots = {o.get("name"): o for o in scene["objects"]}
    old_camera = roots["Camera_Rig"]["children"][0] if "Camera_Rig" in roots else roots["Main_Camera"]
    camera = old_camera["components"][0]
    scene["objects"] = [o for o in scene["objects"] if o["name"] not in REPLACED]

    dx, dy, dz = (LOOK[i] - EYE[i] for i in range(3))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    camera["field_of_view"] = FIELD_OF_VIEW
    # The camera takes its view from a virtual camera beside it on the rig, which opens up on a screen
    # held upright: the field of view is vertical, so a phone would otherwise see only the middle
    # character whole. The brain cuts to it, so the first frame already shows it.
    eye = {"position": list(EYE), "rotation": [round(pitch, 3), 0, 0]}
    view = {"name": "View", "transform": eye, "components": [
        {"type": "VirtualCamera", "field_of_view": FIELD_OF_VIEW, "portrait_widening": PORTRAIT_WIDENING}]}
    rig = {"name": "Camera_Rig", "components": [{"type": "ObjectSway", "DegreesY": SWAY_DEGREES, "Period": SWAY_PERIOD}],
           "children": [{"name": "Main_Camera", "transform": dict(eye),
                         "components": [camera, {"type": "CameraBrain", "default_blend": 0}],
                         "children": old_camera.get("children", [])}, view]}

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
    ])
    lay_out_canvas(scene)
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
    })
    scene["materials"].pop("Menu_Backdrop", None)
    scene["materials"].pop("Menu_Coin", None)
    scene["materials"].pop("Stage_Banner", None)
    scene["materials"].pop("Stage_Wall", None)
    scene["clips"] = {"Idle": idle_clip()}
    scene["controllers"] = {"Menu_Cast": {"states": [{"name": "Idle", "clip": "Idle"}]}}
    SCENE.write_text(dump(scene) + "\n")


def rect(anchor, size, offset=(0, 0), portrait_shift=None):
    r = {"type": "UiRect", "anchor": list(anchor), "size": list(size), "offset": list(offset)}
    if portrait_shift:
        r["portrait_shift"] = list(portrait_shift)
    return r


def label(text, size, font_size, color=(1, 1, 1, 1)):
    return {"name": "Label", "components": [rect((0.5, 0.5), size),
                                            {"type": "Text", "text": text, "color": list(color),
                                             "font_size": font_size, "align": 1}]}


def button(name, text, placement, color, font_size, calls):
    """A rounded button that clicks and then makes its calls on the menu."""
    on_click = [{"target": "/Menu/Click", "component": "AudioSource", "op": "Play"}]
    on_click += [{"target": target, "component": kind, "op": op} for target, kind, op in calls]
    return {"name": name, "components": [
        placement, {"type": "Image", "color": list(color), "raycast_target": True, "sprite": "round"},
        {"type": "Button", "interactable": True, "on_click": on_click}],
        "children": [label(text, placement["size"], font_size)]}


def keep_calls(old, new):
    """A widget laid out again keeps what it was bound to."""
    for c in old.get("components", []):
        if c["type"] == "Button":
            next(k for k in new["components"] if k["type"] == "Button")["on_click"] = c["on_click"]
    return new


def lay_out_canvas(scene):
    roots = {o["name"]: o for o in scene["objects"]}
    canvas, ads = roots["Canvas"], roots["Ad_Canvas"]
    manager = next(c for c in roots["Menu"]["components"] if c["type"] == "Main_Menu_Manager")
    manager.update({"Quit_Button": "/Canvas/Quit", "Quit_Panel": "/Quit_Ask/Panel"})
    old = {c.get("name", c.get("template")): c for c in canvas["children"]}
    old_ads = {c["name"]: c for c in ads["children"]}
    if "Ads_Panel" in old_ads:
        old_ads = {c["name"]: c for c in old_ads["Ads_Panel"]["children"]}
    menu = ("/Menu", "Main_Menu_Manager")
    # In portrait the cast stands taller, so PLAY and the links move up clear of the volume panel.
    lift = (0, -110)
    link_row = [("RateUs", "RATE US", -205), ("OTHERGAME", "OTHER GAME", 0), ("MoreGames", "MORE GAMES", 205)]
    canvas["children"] = [
        {"name": "Title", "components": [rect((0.5, 0.13), (640, 110)),
                                         {"type": "Text", "text": "SPORTS GAME", "color": [1, 1, 1, 1],
                                          "font_size": 80, "align": 1, "outline": 3,
                                          "outline_color": [0.06, 0.1, 0.28, 0.9]}]},
        {"name": "Ribbon", "components": [rect((0.5, 0.245), (660, 46)),
                                          {"type": "Image", "color": [0.72, 0.16, 0.16, 0.94],
                                           "raycast_target": False, "sprite": "round"}]},
        {"name": "Subtitle", "components": [rect((0.5, 0.245), (620, 46)),
                                            {"type": "Text", "text": old["Subtitle"]["components"][1]["text"],
                                             "color": [1, 0.93, 0.7, 1], "font_size": 24, "align": 1}]},
        keep_calls(old["Play"], button("Play", "PLAY", rect((0.5, 0.8), (300, 88), portrait_shift=lift),
                                       [0.1, 0.65, 0.3, 1], 44, [])),
    ] + [keep_calls(old[name], button(name, text, rect((0.5, 0.92), (190, 52), (x, 0), lift),
                                      [0.15, 0.45, 0.85, 1], 22, []))
         for name, text, x in link_row] + [
        button("Quit", "QUIT", rect((0, 0), (140, 52), (90, 46)), QUIT_RED, 24, [(*menu, "Ask_Quit")]),
        old["ui/Loading"],
    ]
    # Under the canvas, whose loading panel covers the whole menu while a scene loads.
    below = [o for o in scene["objects"] if o["name"] in ("Ad_Canvas", "Settings")]
    scene["objects"] = [o for o in scene["objects"] if o not in below]
    at = next(i for i, o in enumerate(scene["objects"]) if o["name"] == "Canvas")
    scene["objects"][at:at] = below
    # Over everything the menu shows but the ad placeholders, so nothing else takes a tap meanwhile.
    scene["objects"] = [o for o in scene["objects"] if o["name"] != "Quit_Ask"]
    at = next(i for i, o in enumerate(scene["objects"]) if o["name"] == "Consent")
    scene["objects"].insert(at + 1, {"name": "Quit_Ask", "children": [quit_panel(menu)]})
    # The rewarded video and the banner's two switches, together in one panel under its heading.
    ads["children"] = [
        {"name": "Ads_Panel", "components": [rect((0, 1), (300, 160), (166, -96)),
                                             {"type": "Image", "color": PANEL_DARK, "raycast_target": True,
                                              "sprite": "round"}],
         "children": [
             keep_calls(old_ads["Free_Coins"], button("Free_Coins", "WATCH VIDEO  +50",
                                                      rect((0.5, 0), (280, 60), (0, 40)),
                                                      [0.95, 0.55, 0.1, 1], 24, [])),
             {"name": "Banner_Title", "components": [rect((0, 1), (100, 44), (62, -40)),
                                                     {"type": "Text", "text": "BANNER", "color": [1, 1, 1, 0.85],
                                                      "font_size": 20, "align": 1}]},
             keep_calls(old_ads["Banner_Show"], button("Banner_Show", "SHOW", rect((1, 1), (84, 44), (-142, -40)),
                                                       [0.2, 0.35, 0.6, 1], 20, [])),
             keep_calls(old_ads["Banner_Hide"], button("Banner_Hide", "HIDE", rect((1, 1), (84, 44), (-52, -40)),
                                                       [0.2, 0.35, 0.6, 1], 20, [])),
         ]},
    ]


def quit_panel(menu):
    """Asks before the game closes; STAY is the screen's Back, so Escape there takes it."""
    return {"name": "Panel", "active": False, "components": [
        rect((0.5, 0.5), (1280, 720)) | {"fill": True},
        {"type": "Image", "color": [0.02, 0.05, 0.12, 0.72], "raycast_target": True}],
        "children": [{"name": "Box", "components": [
            rect((0.5, 0.5), (520, 250)),
            {"type": "Image", "color": [0.97, 0.97, 0.99, 1], "raycast_target": True, "sprite": "round"}],
            "children": [
                {"name": "Question", "components": [rect((0.5, 0), (480, 70), (0, 70)),
                                                    {"type": "Text", "text": "Quit the game?",
                                                     "color": [0.1, 0.15, 0.3, 1], "font_size": 40, "align": 1}]},
                button("Quit_Game", "QUIT", rect((0.5, 1), (200, 70), (-115, -65)), QUIT_RED, 28,
                       [(*menu, "Quit")]),
                button("Back", "STAY", rect((0.5, 1), (200, 70), (115, -65)), [0.1, 0.65, 0.3, 1], 28,
                       [(*menu, "Stay")]),
            ]}]}


if __name__ == "__main__":
    main()
