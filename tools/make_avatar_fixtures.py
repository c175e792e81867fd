#!/usr/bin/python3
"""Writes user pictures as the platform leaves them in the writable folder: every file named
name + ".gpj" whatever it holds, so only the content tells its kind: an animated GIF, a PNG, a
JPEG, a PNG cut short, a web page and a bitmap.

Usage: make_avatar_fixtures.py OUTPUT_DIR
"""
import io
import os
import sys

from PIL import Image


def solid(size, colour):
    return Image.new("RGBA", size, colour)


def encoded(image, fmt, **options):
    out = io.BytesIO()
    image.save(out, fmt, **options)
    return out.getvalue()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)

    frames = [solid((40, 30), c).convert("P") for c in ((220, 40, 40, 255), (40, 60, 220, 255))]
    gif = io.BytesIO()
    frames[0].save(gif, "GIF", save_all=True, append_images=frames[1:], duration=[200, 300], loop=0)
    png = encoded(solid((50, 64), (30, 200, 90, 255)), "PNG")
    jpeg = encoded(solid((120, 90), (240, 200, 40, 255)).convert("RGB"), "JPEG", quality=90)

    files = {
        "anim.gpj": gif.getvalue(),
        "still.gpj": png,
        "photo.gpj": jpeg,
        # A true PNG signature over a body that is not a picture: typed as PNG, not decodable.
        "cut.gpj": png[:24] + b"\0" * 40,
        "page.gpj": b"<html><body>404 Not Found</body></html>\n",
        "bitmap.gpj": encoded(solid((8, 8), (0, 0, 0, 255)).convert("RGB"), "BMP"),
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    with open(os.path.join(out, "fixtures.stamp"), "w") as f:
        f.write("ok\n")


if __name__ == "__main__":
    main()
