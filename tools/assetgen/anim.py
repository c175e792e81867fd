"""Skeletal animation data in the engine's armature format (format "floe-armature",
version 1). Each builder returns the whole JSON document of one animation file; the frames
its bones show are pictures of the atlases named in its "textures" list."""

import math

BUILDERS = {}


def builder(fn):
    BUILDERS[fn.__name__] = fn
    return fn


def bone(name, frame=None, parent="", x=0, y=0, z=None, displays=None):
    b = {"name": name, "parent": parent, "x": x, "y": y}
    if z is not None:
        b["z"] = z
    b["displays"] = [{"frame": f} for f in (displays if displays is not None else [frame])]
    return b


def key(frame, **values):
    k = {"frame": frame}
    for name in ("x", "y", "rotation", "scaleX", "scaleY", "opacity", "display", "tween"):
        if name in values:
            v = values.pop(name)
            k[name] = round(v, 3) if isinstance(v, float) else v
    if "scale" in values:
        s = values.pop("scale")
        k["scaleX"] = k["scaleY"] = round(s, 3)
    if values:
        raise ValueError("unknown keyframe values %r" % sorted(values))
    return k


def document(frame_rate, textures, armatures, animations):
    return {
        "format": "floe-armature",
        "version": 1,
        "frameRate": frame_rate,
        "textures": [{"plist": p, "image": i} for p, i in textures],
        "armatures": armatures,
        "animations": animations,
    }


@builder
def laohuji(textures):
    """The maker's logo: a box pops up, its lid flies open, a quill rises, the name and the
    caption fade in. About 2 s; the sound cue fires when the lid opens."""
    f = "QB_LaoHuJi/"
    bones = [
        bone("glow", f + "glow.png", y=40, z=0),
        bone("box", f + "box.png", y=0, z=2),
        bone("quill", f + "quill.png", x=38, y=70, z=1),
        bone("lid", f + "lid.png", y=100, z=3),
        bone("star1", f + "star.png", x=-138, y=128, z=4),
        bone("star2", f + "star.png", x=140, y=66, z=4),
        bone("star3", f + "star.png", x=104, y=196, z=4),
        bone("word", f + "word.png", y=-140, z=5),
        # display 0 is the Chinese caption; the launch scene adds the English one as display 1
        bone("lineTxt", f + "lineTxt.png", y=-214, z=6),
    ]
    tracks = {
        "glow": [key(0, opacity=0, scale=0.5), key(18, opacity=210, scale=1.05), key(40, opacity=150, scale=1.0),
                 key(80, opacity=190, scale=1.04), key(120, opacity=150, scale=1.0)],
        "box": [key(0, opacity=0, scale=0.1, y=-40), key(12, opacity=255, scale=1.15, y=0),
                key(18, scaleX=1.06, scaleY=0.92), key(24, scale=1.0), key(120, scale=1.0)],
        "lid": [key(0, opacity=0, scale=0.1, y=-40), key(12, opacity=255, scale=1.15, y=0),
                key(18, scale=1.0, x=0, y=0, rotation=0), key(24, x=-40, y=60, rotation=-18),
                key(34, x=-120, y=130, rotation=-48), key(46, x=-176, y=110, rotation=-80, opacity=0),
                key(120, opacity=0)],
        "quill": [key(0, display=-1, tween=False), key(18, display=0, opacity=0, scale=0.6, y=0, rotation=-6),
                  key(30, opacity=255, scale=1.05, y=100, rotation=10), key(38, scale=1.0, y=90, rotation=8),
                  key(120, y=90, rotation=8)],
        "word": [key(0, opacity=0, scaleX=0.7, y=-10), key(34, opacity=0, scaleX=0.7, y=-10),
                 key(48, opacity=255, scaleX=1.05, y=0), key(54, scaleX=1.0), key(120, scaleX=1.0)],
        "lineTxt": [key(0, opacity=0, y=-16), key(56, opacity=0, y=-16), key(72, opacity=255, y=0),
                    key(120, opacity=255, y=0)],
    }
    for i, name in enumerate(("star1", "star2", "star3")):
        s = 26 + 6 * i
        tracks[name] = [key(0, display=-1, tween=False), key(s, display=0, scale=0.0, rotation=0),
                        key(s + 6, scale=1.2, rotation=30), key(s + 14, scale=0.8, rotation=45),
                        key(s + 22, scale=1.0, rotation=60), key(80 + 4 * i, scale=0.7, rotation=75),
                        key(100 + 4 * i, scale=1.0, rotation=90), key(120, scale=0.85, rotation=100)]
    return document(60, textures, [{"name": "QB_LaoHuJi", "bones": bones}], [{
        "armature": "QB_LaoHuJi",
        "movements": [{
            "name": "laohuji", "duration": 120, "loop": False, "bones": tracks,
            "events": [{"frame": 18, "bone": "box", "name": "ShanpingSound"}],
        }],
    }])


PIECES = ["lihua/piece%d.png" % i for i in range(1, 9)]


@builder
def loading(textures):
    """Movement 0 "loading": a looping spinner. Movement 1 "burst": a short flash with a
    shock ring and confetti, played once over the score when it counts up."""
    bones = [
        bone("ring", "loading/ring.png", z=0),
        bone("arc", "loading/arc.png", z=1),
        bone("core", "loading/core.png", z=2),
        bone("flash", "loading/flash.png", z=3),
        bone("wave", "loading/wave.png", z=4),
    ]
    for i in range(10):
        bones.append(bone("piece%d" % i, PIECES[i % len(PIECES)], z=5 + i))
    hidden = [key(0, display=-1, tween=False)]
    spin = {
        "ring": [key(0, display=0, opacity=255)],
        "arc": [key(0, display=0, rotation=0), key(60, rotation=360)],
        "core": [key(0, display=0, scale=1.0, y=0), key(30, scale=1.1, y=4), key(60, scale=1.0, y=0)],
        "flash": hidden, "wave": hidden,
    }
    burst = {
        "ring": hidden, "arc": hidden, "core": hidden,
        "flash": [key(0, display=0, scale=0.3, opacity=255), key(8, scale=1.15, opacity=235),
                  key(30, scale=1.5, opacity=0), key(40, scale=1.5, opacity=0)],
        "wave": [key(0, display=0, scale=0.2, opacity=255), key(24, scale=1.6, opacity=0), key(40, opacity=0)],
    }
    for i in range(10):
        spin["piece%d" % i] = hidden
        ang = math.radians(90 + i * 36 + (i % 2) * 14)
        r = 118 + (i % 3) * 18
        x, y = r * math.cos(ang), r * math.sin(ang)
        turn = 220 if i % 2 else -200
        burst["piece%d" % i] = [
            key(0, display=0, x=0, y=0, scale=0.4, opacity=255, rotation=0),
            key(20, x=round(x, 1), y=round(y, 1), scale=1.5, rotation=turn * 0.6),
            key(36, x=round(x * 1.18, 1), y=round(y * 1.18 - 36, 1), scale=1.3, opacity=0, rotation=turn),
            key(40, opacity=0),
        ]
    return document(60, textures, [{"name": "loading", "bones": bones}], [{
        "armature": "loading",
        "movements": [
            {"name": "loading", "duration": 60, "loop": True, "bones": spin, "events": []},
            {"name": "burst", "duration": 40, "loop": False, "bones": burst, "events": []},
        ],
    }])


@builder
def qb_loading(textures):
    """The wait spinner: eight dots light up in turn around the maker's box."""
    bones = [bone("base", "QB_loading/base.png", z=0), bone("box", "QB_loading/box.png", y=2, z=1)]
    period, radius = 48, 46
    tracks = {"box": [key(0, scale=1.0), key(24, scale=1.08), key(48, scale=1.0)]}
    for i in range(8):
        ang = math.radians(90 - 45 * i)
        bones.append(bone("dot%d" % i, "QB_loading/dot.png", x=round(radius * math.cos(ang), 2),
                          y=round(radius * math.sin(ang), 2), z=2 + i))
        keys = []
        for f in range(0, period + 1, 6):
            age = (f - i * 6) % period  # frames since this dot was brightest
            level = max(0.0, 1.0 - age / 30.0)
            keys.append(key(f, opacity=int(round(70 + 185 * level)), scale=round(0.75 + 0.35 * level, 3)))
        tracks["dot%d" % i] = keys
    return document(60, textures, [{"name": "QB_loading", "bones": bones}], [{
        "armature": "QB_loading",
        "movements": [{"name": "QB_loading", "duration": period, "loop": True, "bones": tracks, "events": []}],
    }])
