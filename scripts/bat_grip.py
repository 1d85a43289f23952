"""The batter's two-handed grip: where the bat is through the swing, in the chest's frame, and the
arm angles that put both hands on its handle. The arms' lengths come from the rig itself."""
import json
import math
import pathlib

RIG = pathlib.Path(__file__).resolve().parent.parent / "assets" / "templates" / "characters" / "Rig.json"
BAT_LENGTH = 0.9  # the cone's height in the rig; its narrow end is the handle
HANDS = (0.07, 0.17)  # the right and the left hand's grips, metres from the knob


# --- 4x4 rigid transforms as nested lists, rotations as the engine's Euler degrees (y, then x, then z)
def _mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def _rot(axis, degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    m = [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]
    i, j = {"x": (1, 2), "y": (2, 0), "z": (0, 1)}[axis]
    m[i][i], m[i][j], m[j][i], m[j][j] = c, -s, s, c
    return m


def transform(position, euler=(0, 0, 0)):
    m = _mul(_mul(_rot("y", euler[1]), _rot("x", euler[0])), _rot("z", euler[2]))
    for i in range(3):
        m[i][3] = position[i]
    return m


def chain(*ms):
    out = ms[0]
    for m in ms[1:]:
        out = _mul(out, m)
    return out


def point(m, p=(0, 0, 0)):
    return [sum(m[i][k] * v for k, v in enumerate((*p, 1))) for i in range(3)]


def euler_of(m):
    """The Euler degrees of a rotation matrix, as the engine composes them."""
    x = math.degrees(math.asin(max(-1.0, min(1.0, -m[1][2]))))
    return [x, math.degrees(math.atan2(m[0][2], m[2][2])), math.degrees(math.atan2(m[1][0], m[1][1]))]


def _norm(v):
    length = math.sqrt(sum(x * x for x in v))
    return [x / length for x in v]


def _cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


# --- the rig's arm --------------------------------------------------------------------------------
def _rig_arm():
    rig = json.loads(RIG.read_text())

    def child(node, name):
        return next(c for c in node["children"] if c["name"] == name)

    chest = child(child(child(rig, "Hips"), "Spine"), "Chest")
    upper = child(chest, "Upper_Arm_L")
    lower = child(upper, "Lower_Arm_L")
    hand = child(lower, "Hand_L")
    grip = child(hand, "Grip")
    return [n["transform"]["position"] for n in (upper, lower, hand, grip)]


SHOULDER, ELBOW, WRIST, GRIP = _rig_arm()


def _hit_box():
    """The chest-frame transform of the swing's hit box (Chest/Bat), which the bat in the hands hangs from."""
    rig = json.loads(RIG.read_text())
    node = rig
    for name in ("Hips", "Spine", "Chest", "Bat"):
        node = next(c for c in node["children"] if c["name"] == name)
    return transform(node["transform"]["position"], node["transform"]["rotation"])


def _inverse(m):
    r = [[m[j][i] for j in range(3)] for i in range(3)]
    t = [-sum(r[i][k] * m[k][3] for k in range(3)) for i in range(3)]
    return [r[0] + [t[0]], r[1] + [t[1]], r[2] + [t[2]], [0, 0, 0, 1]]


HIT_BOX_INVERSE = _inverse(_hit_box())


def grip_frame(side, upper, lower):
    """The chest-frame transform of a hand's grip point; side +1 is the left arm, -1 the right."""
    shoulder = [SHOULDER[0] * side, SHOULDER[1], SHOULDER[2]]
    return chain(transform(shoulder, upper), transform(ELBOW, lower), transform(WRIST), transform(GRIP))


def reach(side, target, seed):
    """Upper-arm Euler degrees and the elbow's bend that put the grip at `target`: a pattern search
    from `seed`, the elbow bending only forward, small angles preferred among equal reaches."""
    def cost(p):
        g = point(grip_frame(side, p[:3], [p[3], 0, 0]))
        miss = sum((a - b) ** 2 for a, b in zip(g, target))
        bend = max(0.0, p[3]) + max(0.0, -150 - p[3])
        return miss * 1e4 + bend * bend + 1e-5 * (p[0] ** 2 + p[1] ** 2 + p[2] ** 2)

    p, best, step = list(seed), cost(seed), 16.0
    while step > 1e-2:
        moved = False
        for i in range(4):
            for s in (step, -step):
                q = list(p)
                q[i] += s
                c = cost(q)
                if c < best:
                    p, best, moved = q, c, True
        if not moved:
            step *= 0.5
    miss = math.dist(point(grip_frame(side, p[:3], [p[3], 0, 0])), target)
    return [round(v, 2) for v in p[:3]], [round(p[3], 2), 0, 0], miss


def bat_pose(knob, direction):
    """The bat's position and Euler degrees in the hit box's frame for its knob at `knob` (chest
    frame), pointing along `direction`: the cone's narrow (+y) end is the handle, so +y points back
    along the bat."""
    d = _norm(direction)
    y = [-v for v in d]
    x = _norm(_cross(y, [0, 0, 1])) if abs(y[2]) < 0.95 else _norm(_cross(y, [1, 0, 0]))
    z = _cross(x, y)
    centre = [k + v * BAT_LENGTH / 2 for k, v in zip(knob, d)]
    m = [[x[0], y[0], z[0], centre[0]], [x[1], y[1], z[1], centre[1]], [x[2], y[2], z[2], centre[2]], [0, 0, 0, 1]]
    local = _mul(HIT_BOX_INVERSE, m)
    return [round(v, 4) for v in point(local)], [round(v, 2) for v in euler_of(local)]


def grips(knob, direction):
    d = _norm(direction)
    return [[k + v * h for k, v in zip(knob, d)] for h in HANDS]
