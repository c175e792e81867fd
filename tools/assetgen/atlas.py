"""Sprite sheets: packing frames without overlap and writing the texture with its property
list in the common packer format (format 2)."""

import pathlib
import plistlib
import sys

from PIL import Image

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import pvrccz  # noqa: E402

PAD = 2      # transparent gutter around every frame ...
EXTRUDE = 1  # ... of which the first pixel repeats the frame's edge against sampling seams
MAX_SIDE = 4096


def _skyline_pack(items, width):
    """Bottom-left skyline packing of (name, w, h) boxes into a strip of the given width.

    Returns ({name: (x, y)}, height) or None when a box is wider than the strip.
    """
    sky = [(0, 0, width)]  # segments (x, y, w): the lowest free y over [x, x + w)
    placed = {}
    for name, w, h in items:
        if w > width:
            return None
        best = None
        for i in range(len(sky)):
            x = sky[i][0]
            if x + w > width:
                break
            # the box rests on the highest segment it spans
            y, span, j = 0, 0, i
            while span < w:
                y = max(y, sky[j][1])
                span += sky[j][2]
                j += 1
            key = (y + h, x)
            if best is None or key < best[0]:
                best = (key, i, x, y)
        if best is None:
            return None
        _, i, x, y = best
        placed[name] = (x, y)
        # raise the skyline under the box
        new, right = [], x + w
        for sx, sy, sw in sky:
            ex = sx + sw
            if ex <= x or sx >= right:
                new.append((sx, sy, sw))
                continue
            if sx < x:
                new.append((sx, sy, x - sx))
            if ex > right:
                new.append((right, sy, ex - right))
        new.append((x, y + h, w))
        new.sort()
        merged = []
        for seg in new:
            if merged and merged[-1][1] == seg[1] and merged[-1][0] + merged[-1][2] == seg[0]:
                px, py, pw = merged[-1]
                merged[-1] = (px, py, pw + seg[2])
            else:
                merged.append(seg)
        sky = merged
    height = max((placed[n][1] + h for n, _, h in items), default=0)
    return placed, height


def pack(sizes):
    """Places frames {name: (w, h)}; returns ({name: (x, y)}, (sheet_w, sheet_h)).

    Frames are sorted by height, width and name, so the result depends only on the input.
    """
    cell = {n: (w + 2 * PAD, h + 2 * PAD) for n, (w, h) in sizes.items()}
    items = sorted(((n, w, h) for n, (w, h) in cell.items()), key=lambda t: (-t[2], -t[1], t[0]))
    widest = max(w for _, w, _ in items)
    area = sum(w * h for _, w, h in items)
    best = None
    width = 64
    while width <= MAX_SIDE:
        if width >= widest and width * width * 4 >= area:
            got = _skyline_pack(items, width)
            if got:
                placed, height = got
                height = (height + 3) // 4 * 4
                if height <= MAX_SIDE:
                    key = (max(width, height), width * height, width)
                    if best is None or key < best[0]:
                        best = (key, placed, (width, height))
        width += 64
    if best is None:
        raise ValueError("the frames do not fit a %dx%d sheet" % (MAX_SIDE, MAX_SIDE))
    _, placed, size = best
    return {n: (x + PAD, y + PAD) for n, (x, y) in placed.items()}, size


def compose(frames):
    """Packs {name: image} into one sheet; returns (sheet image, {name: (x, y, w, h)})."""
    sizes = {n: im.size for n, im in frames.items()}
    pos, (sw, sh) = pack(sizes)
    sheet = Image.new("RGBA", (sw, sh), (0, 0, 0, 0))
    rects = {}
    for name in sorted(frames):
        im = frames[name]
        x, y = pos[name]
        w, h = im.size
        if EXTRUDE:
            # edge pixels repeated one pixel outwards
            sheet.paste(im.resize((w + 2, h + 2), Image.NEAREST), (x - 1, y - 1))
        sheet.paste(im, (x, y))
        rects[name] = (x, y, w, h)
    return sheet, rects


def plist_bytes(texture_name, size, rects):
    frames = {}
    for name, (x, y, w, h) in sorted(rects.items()):
        frames[name] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h),
            "sourceSize": "{%d,%d}" % (w, h),
        }
    doc = {
        "frames": frames,
        "metadata": {
            "format": 2,
            "realTextureFileName": texture_name,
            "size": "{%d,%d}" % size,
            "textureFileName": texture_name,
        },
    }
    return plistlib.dumps(doc, fmt=plistlib.FMT_XML, sort_keys=True)


def texture_bytes(sheet, kind):
    """The texture file: "pvr.ccz" (premultiplied PVR v3 RGBA8888 in CCZ) or "png"."""
    if kind == "pvr.ccz":
        w, h = sheet.size
        rgba = sheet.convert("RGBa").tobytes()
        return pvrccz.encode_ccz(pvrccz.encode_pvr(w, h, rgba, fmt="RGBA8888", version=3,
                                                   premultiplied=True))
    if kind == "png":
        return png_bytes(sheet)
    raise ValueError("unknown texture kind %r" % kind)


def png_bytes(im):
    import io
    buf = io.BytesIO()
    im.save(buf, format="PNG", optimize=False, compress_level=9)
    return buf.getvalue()
