#!/usr/bin/env python3
"""Makes the nine-slice fixtures.

    make_nineslice_fixtures.py OUTPUT_DIR

  nine.png          96 x 72 window picture; each 32 x 24 corner (a third of each side) has its
                    own pattern, the edges and the centre are plain colours
  nine-margin.png   the same picture inside transparent margins (left 6, top 3, right 2,
                    bottom 5): 104 x 80
  nine-atlas.png    an atlas holding nine-margin.png trimmed to its 96 x 72 content and stored
  nine-atlas.plist  turned 90 degrees clockwise, among opaque filler (packer format 2; frame
                    "nine-frame")

Needs Pillow (Debian's /usr/bin/python3). Output is deterministic.
"""

import os
import plistlib
import sys

from PIL import Image

W, H = 96, 72
CW, CH = W // 3, H // 3
MARGIN_L, MARGIN_T, MARGIN_R, MARGIN_B = 6, 3, 2, 5
ATLAS_SIZE = 128
ATLAS_AT = (9, 13)  # top-left of the stored (rotated) picture in the atlas
EDGE = (40, 140, 90, 255)
CENTRE = (230, 220, 120, 255)


def corner_pixel(corner, x, y):
    """Colours that differ from pixel to pixel, so any stretch or shift of a corner shows."""
    if corner == "tl":
        return (x * 7 + 10, y * 10 + 5, 40, 255)
    if corner == "tr":
        return (250 - x * 7, 60, y * 10 + 5, 255)
    if corner == "bl":
        return (200 if (x // 4 + y // 4) % 2 else 20, x * 7 + 10, 250 - y * 10, 255)
    return (90, 250 - y * 10, 30 + x * 7, 200 if (x + y) % 2 else 255)


def picture():
    image = Image.new("RGBA", (W, H))
    for y in range(H):
        for x in range(W):
            col = 0 if x < CW else (2 if x >= W - CW else 1)
            row = 0 if y < CH else (2 if y >= H - CH else 1)
            if col != 1 and row != 1:
                corner = ("t" if row == 0 else "b") + ("l" if col == 0 else "r")
                cx = x if col == 0 else x - (W - CW)
                cy = y if row == 0 else y - (H - CH)
                colour = corner_pixel(corner, cx, cy)
            elif col == 1 and row == 1:
                colour = CENTRE
            else:
                colour = EDGE
            image.putpixel((x, y), colour)
    return image


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    nine = picture()
    nine.save(os.path.join(out, "nine.png"))

    margin = Image.new("RGBA", (W + MARGIN_L + MARGIN_R, H + MARGIN_T + MARGIN_B), (0, 0, 0, 0))
    margin.paste(nine, (MARGIN_L, MARGIN_T))
    margin.save(os.path.join(out, "nine-margin.png"))

    atlas = Image.new("RGBA", (ATLAS_SIZE, ATLAS_SIZE), (255, 0, 255, 255))
    atlas.paste(nine.transpose(Image.Transpose.ROTATE_270), ATLAS_AT)
    atlas.save(os.path.join(out, "nine-atlas.png"))
    ow, oh = margin.size
    # Centre of the trimmed part minus centre of the original, y up.
    offset_x = (MARGIN_L + W / 2) - ow / 2
    offset_y = oh / 2 - (MARGIN_T + H / 2)
    frames = {
        "nine-frame": {
            "frame": "{{%d,%d},{%d,%d}}" % (ATLAS_AT[0], ATLAS_AT[1], W, H),
            "offset": "{%g,%g}" % (offset_x, offset_y),
            "rotated": True,
            "sourceColorRect": "{{%d,%d},{%d,%d}}" % (MARGIN_L, MARGIN_T, W, H),
            "sourceSize": "{%d,%d}" % (ow, oh),
        }
    }
    plist = {
        "frames": frames,
        "metadata": {
            "format": 2,
            "textureFileName": "nine-atlas.png",
            "realTextureFileName": "nine-atlas.png",
            "size": "{%d,%d}" % (ATLAS_SIZE, ATLAS_SIZE),
        },
    }
    with open(os.path.join(out, "nine-atlas.plist"), "wb") as f:
        plistlib.dump(plist, f)
    with open(os.path.join(out, "fixtures.stamp"), "w") as f:
        f.write("ok\n")


if __name__ == "__main__":
    main()
