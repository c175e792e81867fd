"""The contact sheet: every generated picture on a checkerboard with its name under it, in
groups by sheet, so that missing, blank or clipped pictures show at a glance."""

from PIL import Image, ImageDraw

from draw import font

CELL_W, CELL_H, THUMB_H = 210, 182, 146
COLUMNS = 9
MAX_THUMB = (CELL_W - 10, THUMB_H - 8)


def thumbnail(im):
    w, h = im.size
    f = min(MAX_THUMB[0] / w, MAX_THUMB[1] / h)
    if f >= 1:
        f = min(2.0, f) if max(w, h) < 48 else 1.0
    size = (max(1, round(w * f)), max(1, round(h * f)))
    if size == im.size:
        return im.copy()
    return im.convert("RGBa").resize(size, Image.LANCZOS).convert("RGBA")


def _checker(w, h, s=10):
    im = Image.new("RGBA", (w, h), (150, 154, 168, 255))
    d = ImageDraw.Draw(im)
    for y in range(0, h, s):
        for x in range(0, w, s):
            if (x // s + y // s) % 2:
                d.rectangle([x, y, x + s - 1, y + s - 1], fill=(178, 182, 196, 255))
    return im


def _label_lines(text, f, width):
    if f.getlength(text) <= width:
        return [text]
    cut = max(i for i in range(1, len(text) + 1) if f.getlength(text[:i]) <= width)
    for sep in ("_", "/", "."):
        j = text.rfind(sep, 0, cut)
        if j > 4:
            cut = j + 1
            break
    rest = text[cut:]
    while f.getlength(rest) > width and len(rest) > 1:
        rest = rest[1:]
    return [text[:cut], rest]


def sheet(thumbs):
    """thumbs: [(group, label, png bytes)] in any order; groups and labels are sorted."""
    import io
    groups = {}
    for group, label, data in thumbs:
        groups.setdefault(group, []).append((label, data))
    head_f, label_f = font("latin", 22), font("latin_regular", 13)
    height = 20 + sum(44 + ((len(v) + COLUMNS - 1) // COLUMNS) * CELL_H for v in groups.values())
    out = Image.new("RGBA", (COLUMNS * CELL_W + 20, height), (236, 238, 244, 255))
    d = ImageDraw.Draw(out)
    checker = _checker(CELL_W - 6, THUMB_H)
    y = 10
    for group in sorted(groups):
        items = sorted(groups[group])
        d.text((14, y + 8), f"{group}  ({len(items)})", font=head_f, fill=(43, 52, 93, 255))
        y += 44
        for i, (label, data) in enumerate(items):
            cx = 10 + (i % COLUMNS) * CELL_W
            cy = y + (i // COLUMNS) * CELL_H
            out.paste(checker, (cx + 3, cy))
            im = Image.open(io.BytesIO(data)).convert("RGBA")
            px = cx + 3 + (CELL_W - 6 - im.width) // 2
            py = cy + (THUMB_H - im.height) // 2
            out.alpha_composite(im, (px, py))
            d.rectangle([px - 1, py - 1, px + im.width, py + im.height], outline=(255, 60, 60, 70))
            for k, ln in enumerate(_label_lines(label, label_f, CELL_W - 10)):
                d.text((cx + CELL_W // 2, cy + THUMB_H + 3 + k * 15), ln, font=label_f, fill=(30, 32, 48, 255), anchor="ma")
        y += ((len(items) + COLUMNS - 1) // COLUMNS) * CELL_H
    return out
