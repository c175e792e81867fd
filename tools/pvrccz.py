#!/usr/bin/env python3
"""Writes uncompressed PVR images (version 3 or 2), optionally wrapped in a CCZ container.

Library use:
    from pvrccz import encode_pvr, encode_ccz, write_pvr_ccz
    write_pvr_ccz("atlas.pvr.ccz", pil_image, fmt="RGBA4444", premultiply=True)

Pixels go in as straight RGBA8888 bytes (R, G, B, A per pixel, rows top to bottom) or as a
Pillow image; Pillow is imported only when an image file or Pillow object is involved.
The output depends only on the input, so generated assets are reproducible byte for byte.

Command line:
    pvrccz.py in.png out.pvr.ccz [--format F] [--version 2|3] [--premultiply]
An output name not ending in ".ccz" is written as plain PVR.
"""

import argparse
import struct
import sys
import zlib

FORMATS = ("RGBA8888", "RGBA4444", "RGB565", "RGBA5551")

# Channel layout of each packed format, most significant bits first: (channel index, bits).
_LAYOUT = {
    "RGBA4444": ((0, 4), (1, 4), (2, 4), (3, 4)),
    "RGB565": ((0, 5), (1, 6), (2, 5)),
    "RGBA5551": ((0, 5), (1, 5), (2, 5), (3, 1)),
}

# Version 3: channel names and bit counts of the 64-bit pixel format.
_V3_FORMAT = {
    "RGBA8888": (b"rgba", (8, 8, 8, 8)),
    "RGBA4444": (b"rgba", (4, 4, 4, 4)),
    "RGB565": (b"rgb\0", (5, 6, 5, 0)),
    "RGBA5551": (b"rgba", (5, 5, 5, 1)),
}

# Version 2: pixel type code (low byte of the flags), bits per pixel, channel masks.
_V2_FORMAT = {
    "RGBA4444": (0x10, 16, (0xF000, 0x0F00, 0x00F0, 0x000F)),
    "RGBA5551": (0x11, 16, (0xF800, 0x07C0, 0x003E, 0x0001)),
    "RGBA8888": (0x12, 32, (0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000)),
    "RGB565": (0x13, 16, (0xF800, 0x07E0, 0x001F, 0x0000)),
}

PVR3_MAGIC = 0x03525650  # "PVR\x03" read little-endian
PVR3_FLAG_PREMULTIPLIED = 0x02
PVR2_TAG = 0x21525650  # "PVR!"
PVR2_FLAG_ALPHA = 0x8000
MAX_DIMENSION = 16384


def _check(width, height, rgba, fmt, version):
    if fmt not in FORMATS:
        raise ValueError("unsupported format %r (one of %s)" % (fmt, ", ".join(FORMATS)))
    if version not in (2, 3):
        raise ValueError("unsupported PVR version %r (2 or 3)" % (version,))
    if not (0 < width <= MAX_DIMENSION and 0 < height <= MAX_DIMENSION):
        raise ValueError("bad dimensions %dx%d" % (width, height))
    if len(rgba) != width * height * 4:
        raise ValueError("expected %d RGBA bytes for %dx%d, got %d"
                         % (width * height * 4, width, height, len(rgba)))


def _quantise(value, bits):
    top = (1 << bits) - 1
    return (value * top + 127) // 255


def premultiply_rgba(rgba):
    """Returns RGBA bytes with colour multiplied by alpha (rounded to nearest)."""
    src = memoryview(bytes(rgba))
    out = bytearray(len(src))
    for i in range(0, len(src), 4):
        a = src[i + 3]
        out[i] = (src[i] * a + 127) // 255
        out[i + 1] = (src[i + 1] * a + 127) // 255
        out[i + 2] = (src[i + 2] * a + 127) // 255
        out[i + 3] = a
    return bytes(out)


def _pack_pixels(rgba, fmt):
    if fmt == "RGBA8888":
        return bytes(rgba)
    layout = _LAYOUT[fmt]
    src = memoryview(bytes(rgba))
    out = bytearray(len(src) // 2)
    o = 0
    for i in range(0, len(src), 4):
        word = 0
        for channel, bits in layout:
            word = (word << bits) | _quantise(src[i + channel], bits)
        out[o] = word & 0xFF
        out[o + 1] = word >> 8
        o += 2
    return bytes(out)


def _header_v3(width, height, fmt, premultiplied):
    names, counts = _V3_FORMAT[fmt]
    flags = PVR3_FLAG_PREMULTIPLIED if premultiplied else 0
    return struct.pack("<II4s4BIIIIIIIII",
                       PVR3_MAGIC, flags, names, *counts,
                       0,  # colour space: linear
                       0,  # channel type: unsigned byte, normalised
                       height, width,
                       1,  # depth
                       1,  # surfaces
                       1,  # faces
                       1,  # mipmap levels
                       0)  # metadata size


def _header_v2(width, height, fmt, data_length):
    code, bpp, masks = _V2_FORMAT[fmt]
    flags = code | (PVR2_FLAG_ALPHA if masks[3] else 0)
    return struct.pack("<13I", 52, height, width,
                       0,  # mipmaps besides the main surface
                       flags, data_length, bpp,
                       masks[0], masks[1], masks[2], masks[3],
                       PVR2_TAG,
                       1)  # surfaces


def encode_pvr(width, height, rgba_bytes, fmt="RGBA8888", version=3, premultiplied=False):
    """Encodes RGBA8888 bytes as a PVR image.

    premultiplied only declares the pixels as premultiplied (version 3 flag); it does not
    change them. Version 2 has no such flag: there the loader's setting decides.
    """
    _check(width, height, rgba_bytes, fmt, version)
    data = _pack_pixels(rgba_bytes, fmt)
    if version == 3:
        header = _header_v3(width, height, fmt, premultiplied)
    else:
        header = _header_v2(width, height, fmt, len(data))
    assert len(header) == 52
    return header + data


def encode_ccz(payload):
    """Wraps bytes in a CCZ container (zlib)."""
    payload = bytes(payload)
    header = b"CCZ!" + struct.pack(">HHII", 0, 2, 0, len(payload))
    return header + zlib.compress(payload, 9)


def _rgba_of(image_or_rgba):
    """(width, height, rgba bytes) of a Pillow image or of a (width, height, bytes) triple."""
    if isinstance(image_or_rgba, tuple):
        width, height, data = image_or_rgba
        return int(width), int(height), bytes(data)
    image = image_or_rgba.convert("RGBA")
    return image.size[0], image.size[1], image.tobytes()


def write_pvr_ccz(path, pil_image_or_rgba, fmt="RGBA8888", version=3, premultiply=False):
    """Writes a CCZ-wrapped PVR (plain PVR when path does not end in ".ccz").

    premultiply multiplies colour by alpha before encoding and declares it in the file.
    Returns the bytes written.
    """
    width, height, rgba = _rgba_of(pil_image_or_rgba)
    if premultiply:
        rgba = premultiply_rgba(rgba)
    pvr = encode_pvr(width, height, rgba, fmt=fmt, version=version, premultiplied=premultiply)
    out = encode_ccz(pvr) if str(path).endswith(".ccz") else pvr
    with open(path, "wb") as f:
        f.write(out)
    return out


def main(argv=None):
    parser = argparse.ArgumentParser(description="Convert an image to PVR / PVR.CCZ.")
    parser.add_argument("input")
    parser.add_argument("output")
    parser.add_argument("--format", default="RGBA8888", choices=FORMATS)
    parser.add_argument("--version", type=int, default=3, choices=(2, 3))
    parser.add_argument("--premultiply", action="store_true")
    args = parser.parse_args(argv)
    try:
        from PIL import Image
    except ImportError:
        sys.stderr.write("pvrccz: Pillow is needed to read %s (use /usr/bin/python3)\n" % args.input)
        return 2
    with Image.open(args.input) as image:
        image.seek(0)
        write_pvr_ccz(args.output, image, fmt=args.format, version=args.version,
                      premultiply=args.premultiply)
    return 0


if __name__ == "__main__":
    sys.exit(main())
