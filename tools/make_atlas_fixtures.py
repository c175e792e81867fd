#!/usr/bin/env python3
"""Makes sprite-atlas fixtures: source pictures, sheets packed from them and property lists in
packer formats 2 and 3 (rotated and trimmed frames included), a sheet stored as CCZ-wrapped PVR,
and damaged lists that must be refused.

    make_atlas_fixtures.py OUTPUT_DIR

Layout of OUTPUT_DIR:
    src/<frame>.png            each picture at its original (untrimmed) size
    sheet2.plist, sheet2.png   format 2
    sheet0.plist               format 0 (upright frames only) over sheet2.png
    sub/sheet3.plist, .png     format 3 (texture named relative to the list's folder), aliases
    sheet3ccz.plist, .pvr.ccz  format 3 over a CCZ/PVR texture
    bad/*.plist                malformed lists over bad/sheet.png

Needs Pillow (Debian's /usr/bin/python3). Output is deterministic.
"""

import os
import plistlib
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pvrccz  # noqa: E402

from PIL import Image  # noqa: E402

SHEET_SIZE = (64, 64)

# name, original size, opaque content rectangle (x, y, w, h; origin top-left), rotated in the
# sheet, position of the stored content in the sheet, blue channel.
FRAMES = [
    ("arrow.png", (16, 10), (0, 0, 16, 10), False, (1, 1), 40),
    ("tall.png", (8, 14), (0, 0, 8, 14), True, (19, 1), 90),
    ("trimmed.png", (20, 18), (3, 4, 10, 6), False, (35, 1), 140),
    ("trimrot.png", (15, 22), (2, 3, 9, 12), True, (1, 13), 190),
]
ALIASES = {"arrow.png": ["arrow_alias.png"]}


def source_picture(size, content, blue):
    """Transparent outside the content; every opaque pixel has its own colour."""
    image = Image.new("RGBA", size, (0, 0, 0, 0))
    cx, cy, cw, ch = content
    for y in range(cy, cy + ch):
        for x in range(cx, cx + cw):
            image.putpixel((x, y), ((17 + 13 * x) % 256, (29 + 11 * y) % 256, blue, 255))
    return image


def stored_picture(source, content, rotated):
    cx, cy, cw, ch = content
    piece = source.crop((cx, cy, cx + cw, cy + ch))
    # Rotated frames are stored turned 90 degrees clockwise.
    return piece.transpose(Image.Transpose.ROTATE_270) if rotated else piece


def build_sheet(sources):
    sheet = Image.new("RGBA", SHEET_SIZE, (0, 0, 0, 0))
    for name, _size, content, rotated, pos, _blue in FRAMES:
        sheet.paste(stored_picture(sources[name], content, rotated), pos)
    return sheet


def geometry(frame):
    name, (ow, oh), (cx, cy, cw, ch), rotated, (px, py), _blue = frame
    offset = (cx + cw / 2.0 - ow / 2.0, oh / 2.0 - (cy + ch / 2.0))
    return name, (px, py, cw, ch), offset, rotated, (cx, cy, cw, ch), (ow, oh)


def num(v):
    return ("%g" % v) if v != int(v) else str(int(v))


def rect_text(r):
    return "{{%s,%s},{%s,%s}}" % tuple(num(v) for v in r)


def pair_text(p):
    return "{%s,%s}" % tuple(num(v) for v in p)


def format2_frames():
    frames = {}
    for frame in FRAMES:
        name, rect, offset, rotated, color_rect, original = geometry(frame)
        frames[name] = {
            "frame": rect_text(rect),
            "offset": pair_text(offset),
            "rotated": rotated,
            "sourceColorRect": rect_text(color_rect),
            "sourceSize": pair_text(original),
        }
    return frames


def format0_frames():
    """Format 0 knows no rotation: only the upright frames."""
    frames = {}
    for frame in FRAMES:
        name, rect, offset, rotated, _color_rect, original = geometry(frame)
        if rotated:
            continue
        frames[name] = {
            "x": rect[0], "y": rect[1], "width": rect[2], "height": rect[3],
            "offsetX": offset[0], "offsetY": offset[1],
            "originalWidth": original[0], "originalHeight": original[1],
        }
    return frames


def format3_frames():
    frames = {}
    for frame in FRAMES:
        name, rect, offset, rotated, color_rect, original = geometry(frame)
        frames[name] = {
            "aliases": ALIASES.get(name, []),
            "spriteOffset": pair_text(offset),
            "spriteSize": pair_text(rect[2:]),
            "spriteSourceSize": pair_text(original),
            "textureRect": rect_text(rect),
            "textureRotated": rotated,
            "spriteTrimmed": color_rect[2:] != original,
        }
    return frames


def metadata(fmt, texture):
    return {
        "format": fmt,
        "realTextureFileName": texture,
        "textureFileName": texture,
        "size": pair_text(SHEET_SIZE),
        "smartupdate": "",
    }


def write_plist(path, data):
    with open(path, "wb") as f:
        plistlib.dump(data, f, fmt=plistlib.FMT_XML, sort_keys=True)


def write_bad_lists(out, sheet):
    bad = os.path.join(out, "bad")
    os.makedirs(bad, exist_ok=True)
    sheet.save(os.path.join(bad, "sheet.png"))
    good = format2_frames()["arrow.png"]
    cases = {
        "bad_rect.plist": {"frames": {"x.png": dict(good, frame="{{1,2},{a,b}}")}},
        "short_rect.plist": {"frames": {"x.png": dict(good, frame="{{1,2},{3}}")}},
        "rect_not_text.plist": {"frames": {"x.png": dict(good, frame=12)}},
        "no_frames.plist": {},
        "frames_array.plist": {"frames": [good]},
        "frame_not_dict.plist": {"frames": {"x.png": "{{0,0},{4,4}}"}},
        "outside.plist": {"frames": {"x.png": dict(good, frame="{{60,60},{16,10}}")}},
        "negative.plist": {"frames": {"x.png": dict(good, frame="{{-1,0},{16,10}}")}},
        "bad_format.plist": {"frames": {"x.png": good}, "format": 7},
        "missing_texture.plist": {"frames": {"x.png": good}, "texture": "nowhere.png"},
        "partly_bad.plist": {"frames": {"good.png": good,
                                        "x.png": dict(good, offset="{1,2,3}")}},
    }
    for file_name, case in cases.items():
        data = {k: v for k, v in case.items() if k in ("frames",)}
        data["metadata"] = metadata(case.get("format", 2), case.get("texture", "sheet.png"))
        write_plist(os.path.join(bad, file_name), data)
    with open(os.path.join(bad, "not_plist.plist"), "wb") as f:
        f.write(b"\x89PNG this is not a property list <dict><key>frames")
    with open(os.path.join(bad, "truncated.plist"), "wb") as f:
        full = plistlib.dumps({"frames": {"x.png": good}, "metadata": metadata(2, "sheet.png")})
        f.write(full[: len(full) // 2])


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_atlas_fixtures.py OUTPUT_DIR\n")
        return 2
    out = argv[1]
    os.makedirs(os.path.join(out, "src"), exist_ok=True)
    os.makedirs(os.path.join(out, "sub"), exist_ok=True)

    sources = {}
    for name, size, content, _rotated, _pos, blue in FRAMES:
        sources[name] = source_picture(size, content, blue)
        sources[name].save(os.path.join(out, "src", name))
    sheet = build_sheet(sources)

    sheet.save(os.path.join(out, "sheet2.png"))
    write_plist(os.path.join(out, "sheet2.plist"),
                {"frames": format2_frames(), "metadata": metadata(2, "sheet2.png")})

    write_plist(os.path.join(out, "sheet0.plist"),
                {"frames": format0_frames(), "metadata": metadata(0, "sheet2.png")})

    sheet.save(os.path.join(out, "sub", "sheet3.png"))
    write_plist(os.path.join(out, "sub", "sheet3.plist"),
                {"frames": format3_frames(), "metadata": metadata(3, "sheet3.png")})

    pvrccz.write_pvr_ccz(os.path.join(out, "sheet3ccz.pvr.ccz"), sheet, fmt="RGBA8888")
    write_plist(os.path.join(out, "sheet3ccz.plist"),
                {"frames": format3_frames(), "metadata": metadata(3, "sheet3ccz.pvr.ccz")})

    write_bad_lists(out, sheet)
    with open(os.path.join(out, "fixtures.stamp"), "w") as f:
        f.write("atlas fixtures\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
