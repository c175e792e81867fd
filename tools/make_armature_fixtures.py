#!/usr/bin/env python3
"""Makes skeletal-animation and animated-GIF fixtures: two small sprite sheets with their
property lists, animation files in the engine's armature format (one ".ExportJson", one ".csb"),
malformed animation files that must be refused, and GIF files.

    make_armature_fixtures.py OUTPUT_DIR

Layout of OUTPUT_DIR:
    fx/parts.plist, fx/parts.png   sheet of the "robot" armature (and a spare "robot/badge.png")
    fx/lamp.plist, fx/lamp.png     sheet of the "lamp" armature
    robot.ExportJson               armature "robot": body + arm; movements "wave" (12 frames at
                                   30 fps, once, events "hit" at 3 and "done" at 12) and "spin"
                                   (6 frames, looping, event "tick" at 0, arm display 0 then 1)
    lamp.csb                       armature "lamp": one bone, movement "glow"
    bad/*                          malformed files; every armature in them is named "bad"
    gif/three.gif                  8 x 8, three frames of 100, 200 and 300 ms; the second only
                                   changes the top-left quarter (stored as a sub-rectangle)
    gif/one.gif                    one frame
    gif/zero_delay.gif             two frames without delays
    gif/png_inside.gif             a PNG under a GIF name
    gif/truncated.gif              a GIF header and nothing else

Needs Pillow (Debian's /usr/bin/python3). Output is deterministic.
"""

import json
import os
import plistlib
import struct
import sys

from PIL import Image

# name, size, colour
ROBOT_FRAMES = [
    ("robot/body.png", (24, 24), (220, 40, 40, 255)),
    ("robot/arm.png", (8, 24), (40, 200, 60, 255)),
    ("robot/arm_alt.png", (8, 24), (240, 220, 30, 255)),
    ("robot/badge.png", (12, 12), (40, 80, 230, 255)),
]
LAMP_FRAMES = [("lamp/bulb.png", (16, 16), (250, 240, 200, 255))]


def pack(frames):
    """Frames side by side with a one-pixel gap; returns the sheet and each frame's rectangle."""
    width = sum(size[0] + 1 for _, size, _ in frames) + 1
    height = max(size[1] for _, size, _ in frames) + 2
    sheet = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    rects = {}
    x = 1
    for name, (w, h), colour in frames:
        sheet.paste(Image.new("RGBA", (w, h), colour), (x, 1))
        rects[name] = (x, 1, w, h)
        x += w + 1
    return sheet, rects


def write_sheet(out, stem, frames):
    sheet, rects = pack(frames)
    sheet.save(os.path.join(out, stem + ".png"))
    entries = {}
    for name, (x, y, w, h) in rects.items():
        entries[name] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h),
            "sourceSize": "{%d,%d}" % (w, h),
        }
    data = {
        "frames": entries,
        "metadata": {"format": 2, "textureFileName": os.path.basename(stem) + ".png",
                     "size": "{%d,%d}" % sheet.size},
    }
    with open(os.path.join(out, stem + ".plist"), "wb") as f:
        plistlib.dump(data, f, fmt=plistlib.FMT_XML, sort_keys=True)


def document(frame_rate, textures, armatures, animations):
    return {
        "format": "floe-armature",
        "version": 1,
        "frameRate": frame_rate,
        "textures": [{"plist": p, "image": i} for p, i in textures],
        "armatures": armatures,
        "animations": animations,
    }


def robot():
    bones = [
        {"name": "body", "parent": "", "x": 0, "y": 0, "z": 0,
         "displays": [{"frame": "robot/body.png"}]},
        {"name": "arm", "parent": "body", "x": 16, "y": 4, "z": 1,
         "displays": [{"frame": "robot/arm.png"}, {"frame": "robot/arm_alt.png"}]},
    ]
    wave = {
        "name": "wave", "duration": 12, "loop": False,
        "bones": {
            "body": [{"frame": 0, "x": 0, "opacity": 255}, {"frame": 12, "x": 24, "opacity": 55}],
            "arm": [{"frame": 0, "rotation": 0, "scaleY": 1},
                    {"frame": 6, "rotation": 90, "scaleY": 2},
                    {"frame": 12, "rotation": 0, "scaleY": 1}],
        },
        "events": [{"frame": 3, "bone": "arm", "name": "hit"},
                   {"frame": 12, "bone": "body", "name": "done"}],
    }
    spin = {
        "name": "spin", "duration": 6, "loop": True,
        "bones": {
            "body": [{"frame": 0, "rotation": 0}, {"frame": 6, "rotation": 360}],
            "arm": [{"frame": 0, "display": 0, "tween": False}, {"frame": 3, "display": 1}],
        },
        "events": [{"frame": 0, "bone": "body", "name": "tick"}],
    }
    return document(30, [("fx/parts.plist", "fx/parts.png")],
                    [{"name": "robot", "bones": bones}],
                    [{"armature": "robot", "movements": [wave, spin]}])


def lamp():
    bones = [{"name": "bulb", "parent": "", "displays": [{"frame": "lamp/bulb.png"}]}]
    glow = {"name": "glow", "duration": 30, "loop": False,
            "bones": {"bulb": [{"frame": 0, "opacity": 0}, {"frame": 30, "opacity": 255}]},
            "events": []}
    return document(60, [("fx/lamp.plist", "fx/lamp.png")], [{"name": "lamp", "bones": bones}],
                    [{"armature": "lamp", "movements": [glow]}])


def bad_documents():
    """File name -> document (dict) or raw bytes. Each is wrong in one way."""

    def base(bones=None, movements=None, **top):
        doc = document(60, [], [{"name": "bad", "bones": bones if bones is not None else [
            {"name": "a", "parent": "", "displays": [{"frame": "robot/body.png"}]}]}],
            [{"armature": "bad", "movements": movements if movements is not None else [
                {"name": "m", "duration": 10, "bones": {"a": [{"frame": 0}, {"frame": 10}]},
                 "events": []}]}])
        doc.update(top)
        return doc

    def track(keys, duration=10, events=None, bone="a"):
        return [{"name": "m", "duration": duration, "bones": {bone: keys}, "events": events or []}]

    two = [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]
    deep = b'{"format": "floe-armature", "version": 1, "armatures": ' + b"[" * 100000 + b"]" * 100000 + b"}"
    return {
        "not_json.ExportJson": b"{ this is not json",
        "empty.json": b"",
        "truncated.json": json.dumps(base()).encode()[:-20],
        "top_level_array.json": b"[1, 2, 3]",
        "wrong_format.json": base(format="another-format"),
        "wrong_version.json": base(version=2),
        "armatures_not_array.json": base(armatures=5),
        "too_many_bones.json": base(bones=[{"name": "b%d" % i} for i in range(1025)]),
        "unknown_parent.json": base(bones=[{"name": "a", "parent": "nobody"}]),
        "parent_cycle.json": base(bones=two, movements=[]),
        "duplicate_bone.json": base(bones=[{"name": "a"}, {"name": "a"}]),
        "unsorted_keys.json": base(movements=track([{"frame": 5}, {"frame": 2}])),
        "frame_past_end.json": base(movements=track([{"frame": 0}, {"frame": 11}])),
        "zero_duration.json": base(movements=track([{"frame": 0}], duration=0)),
        "unknown_track_bone.json": base(movements=track([{"frame": 0}], bone="ghost")),
        "unknown_event_bone.json": base(movements=track(
            [{"frame": 0}], events=[{"frame": 1, "bone": "ghost", "name": "e"}])),
        "event_past_end.json": base(movements=track(
            [{"frame": 0}], events=[{"frame": 12, "bone": "a", "name": "e"}])),
        "number_as_text.json": base(bones=[{"name": "a", "x": "12"}]),
        "opacity_out_of_range.json": base(movements=track([{"frame": 0, "opacity": 300}])),
        "display_below_hidden.json": base(movements=track([{"frame": 0, "display": -2}])),
        "huge_number.json": json.dumps(base()).replace('"frameRate": 60', '"frameRate": 1e400').encode(),
        "bad_frame_rate.json": base(frameRate=0),
        "animation_of_unknown_armature.json": dict(base(), animations=[
            {"armature": "nobody", "movements": []}]),
        "texture_without_image.json": base(textures=[{"plist": "fx/parts.plist"}]),
        "invalid_utf8.json": json.dumps(base()).encode().replace(b'"a"', b'"\xff\xfe"', 1),
        "deep_nesting.json": deep,
    }


def write_bad(out):
    bad = os.path.join(out, "bad")
    os.makedirs(bad, exist_ok=True)
    names = []
    for name, doc in sorted(bad_documents().items()):
        data = doc if isinstance(doc, bytes) else json.dumps(doc, indent=1).encode()
        with open(os.path.join(bad, name), "wb") as f:
            f.write(data)
        names.append(name)
    with open(os.path.join(bad, "list.txt"), "w") as f:
        f.write("\n".join(names) + "\n")


def lzw_literals(indices, min_code_size=2):
    """LZW data that names every index as a literal: a clear code after every two keeps the
    code size at min_code_size + 1, so the expected pixels are exactly the indices given."""
    clear, end, size = 1 << min_code_size, (1 << min_code_size) + 1, min_code_size + 1
    codes = []
    for i, index in enumerate(indices):
        if i % 2 == 0:
            codes.append(clear)
        codes.append(index)
    codes.append(end)
    bits, count, out = 0, 0, bytearray()
    for code in codes:
        bits |= code << count
        count += size
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    blocks = bytearray([min_code_size])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes(blocks + b"\x00")


def disposal_gif():
    """4x4, palette red, green, blue, white. Frame 0: all red, disposed to background. Frame 1:
    a 2x2 square at (1, 1), green with its bottom-right pixel transparent, restored to what was
    before it. Frame 2: an interlaced 1x4 column at (0, 0): blue, white, blue, green."""
    def control(disposal, delay, transparent=None):
        flags = disposal << 2 | (1 if transparent is not None else 0)
        return b"\x21\xf9\x04" + struct.pack("<BHB", flags, delay, transparent or 0) + b"\x00"

    def frame(left, top, width, height, indices, interlaced=False):
        return (b"," + struct.pack("<HHHHB", left, top, width, height, 0x40 if interlaced else 0)
                + lzw_literals(indices))

    palette = bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255])
    column = [2, 3, 2, 1]  # rows 0..3; stored interlaced as rows 0, 2, 1, 3
    return (b"GIF89a" + struct.pack("<HHBBB", 4, 4, 0x81, 0, 0) + palette
            + control(2, 10) + frame(0, 0, 4, 4, [0] * 16)
            + control(3, 20, transparent=3) + frame(1, 1, 2, 2, [1, 1, 1, 3])
            + control(0, 30) + frame(0, 0, 1, 4, [column[0], column[2], column[1], column[3]],
                                     interlaced=True)
            + b";")


def write_gifs(out):
    gif = os.path.join(out, "gif")
    os.makedirs(gif, exist_ok=True)
    red = Image.new("RGB", (8, 8), (255, 0, 0))
    second = red.copy()
    second.paste((0, 255, 0), (0, 0, 4, 4))
    blue = Image.new("RGB", (8, 8), (0, 0, 255))
    frames = [f.convert("P", palette=Image.Palette.ADAPTIVE, colors=4) for f in (red, second, blue)]
    frames[0].save(os.path.join(gif, "three.gif"), save_all=True, append_images=frames[1:],
                   duration=[100, 200, 300], loop=0, disposal=1, optimize=False)
    frames[0].save(os.path.join(gif, "one.gif"))
    frames[0].save(os.path.join(gif, "zero_delay.gif"), save_all=True, append_images=[frames[2]],
                   duration=0, loop=0)
    red.save(os.path.join(gif, "png_inside.gif"), format="PNG")
    with open(os.path.join(gif, "truncated.gif"), "wb") as f:
        f.write(b"GIF89a\x08\x00\x08\x00")
    with open(os.path.join(gif, "disposal.gif"), "wb") as f:
        f.write(disposal_gif())
    # An 8x8 screen whose one frame claims 65286x65496 (found by fuzzing).
    with open(os.path.join(gif, "huge_frame.gif"), "wb") as f:
        f.write(b"GIF89a" + struct.pack("<HHBBB", 8, 8, 0, 0, 0)
                + b"," + struct.pack("<HHHHB", 0, 0, 65286, 65496, 0)
                + b"\x02\x02\x44\x01\x00;")
    # Found by fuzzing (minimised): a frame whose LZW minimum code size is 0.
    with open(os.path.join(gif, "code_size_zero.gif"), "wb") as f:
        f.write(bytes.fromhex("474946383961340000005032052c2e30030180000021060005000008"
                              "1d79023b3b"))


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_armature_fixtures.py OUTPUT_DIR\n")
        return 2
    out = argv[1]
    os.makedirs(os.path.join(out, "fx"), exist_ok=True)
    write_sheet(out, "fx/parts", ROBOT_FRAMES)
    write_sheet(out, "fx/lamp", LAMP_FRAMES)
    for name, doc in (("robot.ExportJson", robot()), ("lamp.csb", lamp())):
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")
    write_bad(out)
    write_gifs(out)
    with open(os.path.join(out, "fixtures.stamp"), "w") as f:
        f.write("armature fixtures\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
