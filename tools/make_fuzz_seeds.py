#!/usr/bin/env python3
"""Writes the binary seed inputs of the fuzz targets (fuzz/) into OUT/<target>/.

    make_fuzz_seeds.py OUT

Small pictures of every format the loaders take: PNG (RGBA, grey, palette), JPEG, GIF (one
and two frames), WEBP when Pillow can write it, PVR version 3 and 2 in each pixel format, and
CCZ around them. The same inputs give the same bytes. OUT/seeds.stamp is written last.
"""

import io
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pvrccz  # noqa: E402

from PIL import Image, features  # noqa: E402

SIZE = (6, 5)


def picture(mode="RGBA"):
    image = Image.new("RGBA", SIZE)
    for y in range(SIZE[1]):
        for x in range(SIZE[0]):
            image.putpixel((x, y), (x * 40, y * 50, (x + y) * 20, 255 if (x + y) % 3 else 90))
    return image if mode == "RGBA" else image.convert(mode)


def encoded(image, fmt, **options):
    out = io.BytesIO()
    image.save(out, fmt, **options)
    return out.getvalue()


def gif(frames):
    first = picture("RGB").convert("P", palette=Image.ADAPTIVE, colors=8)
    if frames == 1:
        return encoded(first, "GIF")
    second = Image.new("P", SIZE, 2)
    second.putpalette(first.getpalette())
    return encoded(first, "GIF", save_all=True, append_images=[second], duration=[40, 0],
                   loop=0, transparency=0, disposal=2)


def write(out, target, name, data):
    folder = os.path.join(out, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = argv[1]
    rgba = picture().tobytes()
    images = {
        "rgba.png": encoded(picture(), "PNG"),
        "grey.png": encoded(picture("L"), "PNG"),
        "palette.png": encoded(picture("RGB").convert("P", palette=Image.ADAPTIVE), "PNG"),
        "picture.jpg": encoded(picture("RGB"), "JPEG", quality=80),
        "still.gif": gif(1),
        "two.gif": gif(2),
    }
    if features.check("webp"):
        images["picture.webp"] = encoded(picture(), "WEBP", lossless=True)
    for fmt in pvrccz.FORMATS:
        for version in (3, 2):
            pvr = pvrccz.encode_pvr(SIZE[0], SIZE[1], rgba, fmt=fmt, version=version,
                                    premultiplied=version == 3 and fmt == "RGBA8888")
            images["v%d-%s.pvr" % (version, fmt)] = pvr
            images["v%d-%s.pvr.ccz" % (version, fmt)] = pvrccz.encode_ccz(pvr)
    for name, data in sorted(images.items()):
        write(out, "image", name, data)
        write(out, "image_type", name, data)
        if name.endswith(".gif"):
            write(out, "gif", name, data)
    with open(os.path.join(out, "seeds.stamp"), "w") as f:
        f.write("%d\n" % len(images))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
