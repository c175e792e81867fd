#!/usr/bin/env python3
"""Makes the image decoding fixtures: one small picture in every supported encoding, plus damaged
and foreign files that the decoder must refuse.

    make_image_fixtures.py OUTPUT_DIR

Needs Pillow (Debian's /usr/bin/python3). Output is deterministic.
"""

import os
import random
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pvrccz  # noqa: E402

from PIL import Image, features  # noqa: E402

WIDTH, HEIGHT = 23, 17  # odd sizes, so row padding or a swapped width/height shows


def picture():
    """Smooth colour (JPEG keeps it close) with an irregular alpha that covers 0 and 255."""
    image = Image.new("RGBA", (WIDTH, HEIGHT))
    for y in range(HEIGHT):
        for x in range(WIDTH):
            r = x * 255 // (WIDTH - 1)
            g = y * 255 // (HEIGHT - 1)
            b = 255 - (x + y) * 255 // (WIDTH + HEIGHT - 2)
            a = (x * 37 + y * 91) % 256
            if x == 0:
                a = 255
            if y == 0:
                a = 0
            image.putpixel((x, y), (r, g, b, a))
    return image


GIF_COLOURS = [(200, 30, 40), (20, 180, 60), (30, 60, 220), (250, 250, 250), (10, 10, 10)]
GIF_TRANSPARENT = len(GIF_COLOURS)


def gif_frames():
    palette = []
    for c in GIF_COLOURS + [(0, 0, 0)]:
        palette.extend(c)
    palette.extend([0, 0, 0] * (256 - len(palette) // 3))
    first = Image.new("P", (WIDTH, HEIGHT))
    first.putpalette(palette)
    for y in range(HEIGHT):
        for x in range(WIDTH):
            index = GIF_TRANSPARENT if x == y else (x // 4 + y // 3) % len(GIF_COLOURS)
            first.putpixel((x, y), index)
    second = Image.new("P", (WIDTH, HEIGHT), 1)
    second.putpalette(palette)
    return first, second


def gif_first_frame_rgba(first):
    rgba = Image.new("RGBA", (WIDTH, HEIGHT))
    for y in range(HEIGHT):
        for x in range(WIDTH):
            index = first.getpixel((x, y))
            if index == GIF_TRANSPARENT:
                rgba.putpixel((x, y), (0, 0, 0, 0))
            else:
                rgba.putpixel((x, y), GIF_COLOURS[index] + (255,))
    return rgba


def pvr_v3_header(width, height, names, bits, metadata_size=0, flags=0, channel_type=0):
    return struct.pack("<II4s4BIIIIIIIII", pvrccz.PVR3_MAGIC, flags, names, *bits,
                       0, channel_type, height, width, 1, 1, 1, 1, metadata_size)


# Found by fuzzing (minimised): a frame whose LZW minimum code size is 0.
CODE_SIZE_ZERO_GIF = bytes.fromhex(
    "474946383961340000005032052c2e30030180000021060005000008"
    "1d79023b3b")


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def huge_png():
    header = struct.pack(">IIBBBBB", 60000, 60000, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(bytes(100))) + png_chunk(b"IEND", b""))


def huge_frame_gif():
    return (b"GIF87a" + struct.pack("<HHBBB", 6, 5, 0, 0, 0)
            + b"," + struct.pack("<HHHHB", 0, 0, 65286, 65496, 0)
            + b"\x02\x02\x44\x01\x00;")


def write(out_dir, name, data):
    with open(os.path.join(out_dir, name), "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)

    image = picture()
    image.save(os.path.join(out, "picture.png"))
    # Ground truth for the decoders: the pixels as raw R, G, B, A bytes.
    write(out, "picture.rgba", image.tobytes())
    image.convert("RGB").save(os.path.join(out, "picture.jpg"), quality=95, subsampling=0)
    if features.check("webp"):
        # exact: keep the colour of fully transparent pixels, so the decode compares byte for byte
        image.save(os.path.join(out, "picture.webp"), lossless=True, exact=True)
    first, second = gif_frames()
    first.save(os.path.join(out, "picture.gif"), save_all=True, append_images=[second],
               duration=100, loop=0, transparency=GIF_TRANSPARENT, optimize=False, disposal=1)
    gif_first_frame_rgba(first).save(os.path.join(out, "gif_frame0.png"))
    rgba = (WIDTH, HEIGHT, image.tobytes())

    for version in (3, 2):
        for fmt in pvrccz.FORMATS:
            pvrccz.write_pvr_ccz(os.path.join(out, "v%d_%s.pvr.ccz" % (version, fmt.lower())),
                                 rgba, fmt=fmt, version=version)
    pvrccz.write_pvr_ccz(os.path.join(out, "v3_rgba8888_premultiplied.pvr.ccz"), rgba,
                         premultiply=True)
    pvrccz.write_pvr_ccz(os.path.join(out, "v3_rgba8888.pvr"), rgba)
    pvrccz.write_pvr_ccz(os.path.join(out, "v2_rgba4444.pvr"), rgba, fmt="RGBA4444", version=2)

    # Content decides, not the name.
    with open(os.path.join(out, "picture.png"), "rb") as f:
        png = f.read()
    write(out, "png_named.jpg", png)
    with open(os.path.join(out, "v3_rgba8888.pvr.ccz"), "rb") as f:
        good_ccz = f.read()
    write(out, "ccz_named.png", good_ccz)

    # Damaged and foreign data.
    pvr = pvrccz.encode_pvr(WIDTH, HEIGHT, rgba[2])
    declared = struct.unpack(">I", good_ccz[12:16])[0]
    rng = random.Random(20240601)
    bad = {
        "empty.bin": b"",
        "random.bin": bytes(rng.getrandbits(8) for _ in range(4096)),
        "png_garbage.png": png[:8] + bytes(range(256)) * 4,
        "ccz_truncated.pvr.ccz": good_ccz[:len(good_ccz) // 2],
        "ccz_header_only.pvr.ccz": good_ccz[:10],
        "ccz_length_long.pvr.ccz": good_ccz[:12] + struct.pack(">I", declared + 1) + good_ccz[16:],
        "ccz_length_short.pvr.ccz": good_ccz[:12] + struct.pack(">I", declared - 1) + good_ccz[16:],
        "ccz_length_absurd.pvr.ccz": good_ccz[:12] + struct.pack(">I", 0xFFFFFFFF) + good_ccz[16:],
        "ccz_corrupt.pvr.ccz": good_ccz[:40] + bytes(b ^ 0x5A for b in good_ccz[40:60]) + good_ccz[60:],
        "ccz_bzip2.pvr.ccz": good_ccz[:4] + struct.pack(">H", 1) + good_ccz[6:],
        "ccz_holds_png.ccz": pvrccz.encode_ccz(png),
        "pvr_truncated_header.pvr": pvr[:30],
        "pvr_short_payload.pvr.ccz": pvrccz.encode_ccz(pvr[:-1]),
        "pvr_v2_short_payload.pvr": pvrccz.encode_pvr(WIDTH, HEIGHT, rgba[2], version=2)[:-4],
        "pvr_pvrtc.pvr": pvr_v3_header(WIDTH, HEIGHT, struct.pack("<I", 3), (0, 0, 0, 0)) + bytes(256),
        "pvr_bgra.pvr": pvr_v3_header(WIDTH, HEIGHT, b"bgra", (8, 8, 8, 8)) + rgba[2],
        "pvr_float.pvr": pvr_v3_header(WIDTH, HEIGHT, b"rgba", (8, 8, 8, 8), channel_type=12) + rgba[2],
        "pvr_huge.pvr": pvr_v3_header(100000, 100000, b"rgba", (8, 8, 8, 8)) + bytes(64),
        "pvr_zero_size.pvr": pvr_v3_header(0, HEIGHT, b"rgba", (8, 8, 8, 8)) + bytes(64),
        "pvr_bad_metadata.pvr": pvr_v3_header(WIDTH, HEIGHT, b"rgba", (8, 8, 8, 8),
                                              metadata_size=0xFFFFFFF0) + rgba[2],
        "pvr_v2_pvrtc.pvr": pvrccz.encode_pvr(WIDTH, HEIGHT, rgba[2], version=2)[:16]
        + struct.pack("<I", 0x8019) + pvrccz.encode_pvr(WIDTH, HEIGHT, rgba[2], version=2)[20:],
    }
    for name, data in bad.items():
        write(out, name, data)
    # A 6x5 screen whose one frame claims 65286x65496 (found by fuzzing: the decoder allocated
    # a surface of that size before reading a pixel).
    write(out, "gif_huge_frame.gif", huge_frame_gif())
    write(out, "gif_code_size_zero.gif", CODE_SIZE_ZERO_GIF)
    # A 4x4 screen whose one frame is 0x0 (found by fuzzing: the decoder took the address of
    # the first pixel of an empty frame).
    write(out, "gif_empty_frame.gif", b"GIF89a" + struct.pack("<HHBBB", 4, 4, 0x80, 0, 0)
          + bytes([255, 0, 0, 0, 255, 0]) + b"," + struct.pack("<HHHHB", 0, 0, 0, 0, 0)
          + b"\x02\x01\x2c\x00;")
    # A frame of 15104x15104 with a few bytes of data (found by fuzzing: 2 GB and 18 s).
    write(out, "gif_unfillable_frame.gif", b"GIF87a" + struct.pack("<HHBBB", 6, 0, 0x80, 0, 0)
          + bytes(6) + b"," + struct.pack("<HHHHB", 0, 46, 15104, 15104, 0)
          + b"\x02\x06\x00\x05\x00\x1d\x00\x10\x00;")
    # A PNG whose header claims 60000x60000 pixels: the image library allocated 14 GB for it.
    write(out, "png_huge.png", huge_png())

    with open(os.path.join(out, "fixtures.stamp"), "w") as f:
        f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
