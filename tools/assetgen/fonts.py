"""The game's font files, copied from the installed Debian font packages.

FontFiles/AGENCYB.TTF     numbers and Latin display text (Liberation Sans Narrow Bold: narrow
                          like the display face the layouts were drawn for)
FontFiles/Chinese.TTF     Chinese together with Latin and digits (WenQuanYi Micro Hei; the
                          file is a TrueType collection, fonts are read by content)
FontFiles/system-fonts.json
                          maps system font names ("Marker Felt", "default") to bundled files
Each font's licence (its package's copyright file) is written beside it.
"""

import json
import pathlib
import struct

FONTS = [
    {
        "path": "FontFiles/AGENCYB.TTF",
        "source": "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf",
        "package": "fonts-liberation",
        "licence": "FontFiles/AGENCYB.TTF.LICENSE.txt",
        "use": "numbers and Latin display text; the language font for English",
    },
    {
        "path": "FontFiles/Chinese.TTF",
        "source": "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "package": "fonts-wqy-microhei",
        "licence": "FontFiles/Chinese.TTF.LICENSE.txt",
        "use": "the language font for Chinese; system font (nicknames may be Chinese)",
    },
]

SYSTEM_FONTS_PATH = "FontFiles/system-fonts.json"
# Nicknames and other system-font texts come from players and may be Chinese, so the
# system font must cover Chinese and Latin alike.
SYSTEM_FONTS = {
    "Marker Felt": "FontFiles/Chinese.TTF",
    "default": "FontFiles/Chinese.TTF",
}


def manifest_entries():
    entries = [{"path": f["path"], "kind": "font", "use": f["use"]} for f in FONTS]
    entries += [{"path": f["licence"], "kind": "licence", "use": f"licence of {f['path']}"}
                for f in FONTS]
    entries.append({"path": SYSTEM_FONTS_PATH, "kind": "font-map",
                    "use": "system font names to bundled font files"})
    return entries


def _copyright_file(package):
    return pathlib.Path("/usr/share/doc") / package / "copyright"


def _write_if_changed(path, data):
    if path.exists() and path.stat().st_size == len(data) and path.read_bytes() == data:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_bytes(data)
    tmp.replace(path)


def _read(path, package, what):
    try:
        return pathlib.Path(path).read_bytes()
    except OSError as e:
        raise RuntimeError(f"{what} {path} cannot be read ({e.strerror}); "
                           f"install the Debian package {package} (scripts/setup-deps)") from e


def system_fonts_json():
    bundled = {f["path"] for f in FONTS}
    for name, path in SYSTEM_FONTS.items():
        if path not in bundled:
            raise ValueError(f"system font {name!r} maps to {path}, which is not bundled")
    return (json.dumps(SYSTEM_FONTS, indent=2, sort_keys=True) + "\n").encode("utf-8")


def _cmap(data):
    """The set of code points a TrueType font (the first of a collection) maps to glyphs."""
    u16 = lambda o: struct.unpack_from(">H", data, o)[0]
    u32 = lambda o: struct.unpack_from(">I", data, o)[0]
    base = u32(12) if data[:4] == b"ttcf" else 0
    cmap = None
    for i in range(u16(base + 4)):
        rec = base + 12 + 16 * i
        if data[rec:rec + 4] == b"cmap":
            cmap = u32(rec + 8)
    if cmap is None:
        raise ValueError("the font has no character map")
    subtables = {}
    for i in range(u16(cmap + 2)):
        rec = cmap + 4 + 8 * i
        subtables[(u16(rec), u16(rec + 2))] = cmap + u32(rec + 4)
    points = set()
    for key in ((3, 10), (0, 4), (3, 1), (0, 3)):
        if key not in subtables:
            continue
        sub = subtables[key]
        fmt = u16(sub)
        if fmt == 12:
            for g in range(u32(sub + 12)):
                start, end, glyph = struct.unpack_from(">III", data, sub + 16 + 12 * g)
                points.update(c for c in range(start, end + 1) if glyph + c - start)
            return points
        if fmt == 4:
            segs = u16(sub + 6) // 2
            ends, starts = sub + 14, sub + 16 + 2 * segs
            deltas, ranges = starts + 2 * segs, starts + 4 * segs
            for k in range(segs):
                start, end = u16(starts + 2 * k), u16(ends + 2 * k)
                delta, rng = u16(deltas + 2 * k), u16(ranges + 2 * k)
                for c in range(start, min(end, 0xFFFE) + 1):
                    if rng:
                        at = ranges + 2 * k + rng + 2 * (c - start)
                        glyph = u16(at)
                        glyph = (glyph + delta) & 0xFFFF if glyph else 0
                    else:
                        glyph = (c + delta) & 0xFFFF
                    if glyph:
                        points.add(c)
            return points
    raise ValueError("the font has no Unicode character map")


_COVERAGE = {}


def missing_glyphs(font_path, text):
    """Characters of text (line breaks aside) that the installed source font cannot show."""
    font = next(f for f in FONTS if f["path"] == font_path)
    if font_path not in _COVERAGE:
        _COVERAGE[font_path] = _cmap(_read(font["source"], font["package"], "font"))
    return sorted({ch for ch in text if ch != "\n" and ord(ch) not in _COVERAGE[font_path]})


def build(out_root: pathlib.Path, manifest: dict) -> None:
    out_root = pathlib.Path(out_root)
    produced = {e["path"] for e in manifest_entries()}
    listed = manifest.get("fonts") if isinstance(manifest, dict) else None
    unknown = [e.get("path") for e in listed or [] if e.get("path") not in produced]
    if unknown:
        raise ValueError(f"the manifest lists font files that fonts.py does not make: {unknown}")
    for font in FONTS:
        data = _read(font["source"], font["package"], "font")
        if data[:4] not in (b"\x00\x01\x00\x00", b"ttcf", b"OTTO", b"true"):
            raise RuntimeError(f"{font['source']} is not a TrueType/OpenType font")
        _write_if_changed(out_root / font["path"], data)
        licence = _read(_copyright_file(font["package"]), font["package"], "licence")
        _write_if_changed(out_root / font["licence"], licence)
    _write_if_changed(out_root / SYSTEM_FONTS_PATH, system_fonts_json())
