"""Drawing primitives for the asset painters.

A Canvas is drawn at SS times its final size and downsampled with LANCZOS at the end, so
edges come out smooth. Coordinates given to a Canvas are in final pixels (floats allowed),
origin top left. Shapes are drawn as masks and filled with a colour, a gradient or any RGBA
image, which keeps gradients, rims and shadows consistent across all pictures.
"""

import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

SS = 4

FONT_FILES = {
    # Latin letters and digits for display text.
    "latin": ("/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf", 0),
    "latin_regular": ("/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf", 0),
    # Chinese together with Latin and digits.
    "cjk": ("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0),
}

_fonts = {}


def font(key, px):
    px = max(1, int(round(px)))
    if (key, px) not in _fonts:
        path, index = FONT_FILES[key]
        try:
            _fonts[(key, px)] = ImageFont.truetype(path, px, index=index)
        except OSError as e:
            raise RuntimeError(f"font {path} cannot be read ({e}); install the Debian font "
                               f"packages (scripts/setup-deps)") from e
    return _fonts[(key, px)]


def lang_font(lang):
    return "cjk" if lang == "CN" else "latin"


# ---- colours --------------------------------------------------------------------------

def rgba(c, a=None):
    if len(c) == 4 and a is None:
        return tuple(int(round(v)) for v in c)
    return tuple(int(round(v)) for v in c[:3]) + (255 if a is None else int(round(a)),)


def mix(c0, c1, t):
    c0, c1 = rgba(c0), rgba(c1)
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c0, c1))


def shade(c, f):
    """f < 1 darkens, f > 1 lightens towards white."""
    c = rgba(c)
    if f <= 1:
        return tuple(int(round(v * f)) for v in c[:3]) + (c[3],)
    t = min(1.0, f - 1)
    return tuple(int(round(v + (255 - v) * t)) for v in c[:3]) + (c[3],)


def alpha(c, a):
    return rgba(c)[:3] + (int(round(a)),)


# ---- canvas ---------------------------------------------------------------------------

class Canvas:
    def __init__(self, w, h, ss=SS):
        self.w, self.h, self.ss = w, h, ss
        self.W, self.H = int(round(w * ss)), int(round(h * ss))
        self.img = Image.new("RGBA", (self.W, self.H), (0, 0, 0, 0))

    # coordinates
    def s(self, v):
        return v * self.ss

    def b(self, box):
        x0, y0, x1, y1 = box
        return [x0 * self.ss, y0 * self.ss, x1 * self.ss - 1, y1 * self.ss - 1]

    def pts(self, points):
        return [(x * self.ss, y * self.ss) for x, y in points]

    # masks
    def mask(self):
        return Image.new("L", (self.W, self.H), 0)

    def m_rrect(self, box, r, m=None):
        m = m or self.mask()
        x0, y0, x1, y1 = box
        r = max(0.0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))
        ImageDraw.Draw(m).rounded_rectangle(self.b(box), radius=r * self.ss, fill=255)
        return m

    def m_ellipse(self, box, m=None):
        m = m or self.mask()
        ImageDraw.Draw(m).ellipse(self.b(box), fill=255)
        return m

    def m_circle(self, cx, cy, r, m=None):
        return self.m_ellipse((cx - r, cy - r, cx + r, cy + r), m)

    def m_poly(self, points, m=None):
        m = m or self.mask()
        ImageDraw.Draw(m).polygon(self.pts(points), fill=255)
        return m

    def m_line(self, points, width, m=None, round_caps=True):
        m = m or self.mask()
        d = ImageDraw.Draw(m)
        p = self.pts(points)
        d.line(p, fill=255, width=max(1, int(round(width * self.ss))), joint="curve")
        if round_caps:
            rr = width * self.ss / 2
            for x, y in (p[0], p[-1]):
                d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=255)
        return m

    def m_arc(self, cx, cy, r, start, end, width, m=None, round_caps=True):
        """Arc of radius r (centre of the stroke), angles in degrees, clockwise from 3 o'clock."""
        m = m or self.mask()
        d = ImageDraw.Draw(m)
        ro = (r + width / 2) * self.ss
        x, y = cx * self.ss, cy * self.ss
        d.arc([x - ro, y - ro, x + ro, y + ro], start, end, fill=255,
              width=max(1, int(round(width * self.ss))))
        if round_caps:
            for a in (start, end):
                px = cx + r * math.cos(math.radians(a))
                py = cy + r * math.sin(math.radians(a))
                self.m_circle(px, py, width / 2, m)
        return m

    def m_text(self, xy, text, fkey, size, anchor="mm", stroke=0, m=None):
        m = m or self.mask()
        d = ImageDraw.Draw(m)
        d.text((xy[0] * self.ss, xy[1] * self.ss), text, font=font(fkey, size * self.ss), fill=255,
               anchor=anchor, stroke_width=int(round(stroke * self.ss)), stroke_fill=255)
        return m

    @staticmethod
    def sub(a, b):
        return ImageChops.subtract(a, b)

    @staticmethod
    def add(a, b):
        return ImageChops.lighter(a, b)

    @staticmethod
    def inter(a, b):
        return ImageChops.multiply(a, b)

    def grow(self, m, px):
        """Dilates (px > 0) or erodes (px < 0) a mask by px final pixels."""
        n = int(round(abs(px) * self.ss))
        f = ImageFilter.MaxFilter(3) if px > 0 else ImageFilter.MinFilter(3)
        for _ in range(n):
            m = m.filter(f)
        return m

    def blur(self, m, radius):
        return m.filter(ImageFilter.GaussianBlur(radius * self.ss)) if radius > 0 else m

    def shift(self, m, dx, dy):
        out = Image.new(m.mode, m.size, 0)
        out.paste(m, (int(round(dx * self.ss)), int(round(dy * self.ss))))
        return out

    def scale_mask(self, m, a):
        """Multiplies a mask by a constant 0..1."""
        return m.point(lambda v: int(round(v * a)))

    # paints
    def solid(self, color):
        return Image.new("RGBA", (self.W, self.H), rgba(color))

    def vgrad(self, stops, y0=0, y1=None):
        """Vertical gradient; stops are (t, colour) with t 0..1 between y0 and y1."""
        y1 = self.h if y1 is None else y1
        if not isinstance(stops[0][0], (int, float)):
            raise ValueError("stops are (t, colour) pairs")
        col = Image.new("RGBA", (1, self.H))
        px = col.load()
        top, bot = y0 * self.ss, y1 * self.ss
        span = max(1e-6, bot - top)
        stops = [(t, rgba(c)) for t, c in stops]
        for y in range(self.H):
            t = min(1.0, max(0.0, (y + 0.5 - top) / span))
            for i in range(len(stops) - 1):
                if t <= stops[i + 1][0]:
                    t0, c0 = stops[i]
                    t1, c1 = stops[i + 1]
                    f = 0 if t1 == t0 else (t - t0) / (t1 - t0)
                    px[0, y] = mix(c0, c1, f)
                    break
            else:
                px[0, y] = stops[-1][1]
        return col.resize((self.W, self.H), Image.NEAREST)

    def hgrad(self, stops, x0=0, x1=None):
        x1 = self.w if x1 is None else x1
        row = Image.new("RGBA", (self.W, 1))
        px = row.load()
        left, right = x0 * self.ss, x1 * self.ss
        span = max(1e-6, right - left)
        stops = [(t, rgba(c)) for t, c in stops]
        for x in range(self.W):
            t = min(1.0, max(0.0, (x + 0.5 - left) / span))
            for i in range(len(stops) - 1):
                if t <= stops[i + 1][0]:
                    t0, c0 = stops[i]
                    t1, c1 = stops[i + 1]
                    f = 0 if t1 == t0 else (t - t0) / (t1 - t0)
                    px[x, 0] = mix(c0, c1, f)
                    break
            else:
                px[x, 0] = stops[-1][1]
        return row.resize((self.W, self.H), Image.NEAREST)

    def radial(self, cx, cy, r, inner, outer):
        """Radial gradient, inner colour at the centre to outer colour at radius r."""
        # the stock gradient reaches 128 at its inscribed circle; stretch that to 255
        g = Image.radial_gradient("L").point(lambda v: min(255, v * 2))
        d = int(round(2 * r * self.ss))
        g = g.resize((max(1, d), max(1, d)), Image.BILINEAR)
        full = Image.new("L", (self.W, self.H), 255)
        full.paste(g, (int(round((cx - r) * self.ss)), int(round((cy - r) * self.ss))))
        return Image.composite(self.solid(outer), self.solid(inner), full)

    # compositing
    def fill(self, m, paint, opacity=1.0):
        if isinstance(paint, tuple):
            c = rgba(paint)
            layer = Image.new("RGBA", (self.W, self.H), c[:3] + (255,))
            a = m if c[3] == 255 else self.scale_mask(m, c[3] / 255)
        else:
            layer = paint.copy()
            a = ImageChops.multiply(layer.getchannel("A"), m)
        if opacity < 1:
            a = self.scale_mask(a, opacity)
        layer.putalpha(a)
        self.img.alpha_composite(layer)

    def shadow(self, m, blur=3, dx=0, dy=3, color=(10, 14, 40, 90)):
        self.fill(self.blur(self.shift(m, dx, dy), blur), color)

    def glow(self, m, blur, color, grow=0):
        self.fill(self.blur(self.grow(m, grow) if grow else m, blur), color)

    def paste(self, im, x, y):
        """Pastes a final-size RGBA image with its top left at (x, y) final pixels."""
        big = im.resize((int(round(im.width * self.ss)), int(round(im.height * self.ss))),
                        Image.LANCZOS) if self.ss != 1 else im
        layer = Image.new("RGBA", (self.W, self.H), (0, 0, 0, 0))
        layer.paste(big, (int(round(x * self.ss)), int(round(y * self.ss))))
        self.img.alpha_composite(layer)

    def merge(self, sub, x, y):
        """Composites another Canvas of the same scale with its top left at (x, y)."""
        if sub.ss != self.ss:
            raise ValueError("canvases of different scales")
        px, py = int(round(x * self.ss)), int(round(y * self.ss))
        im = sub.img
        if px < 0 or py < 0:
            im = im.crop((max(0, -px), max(0, -py), im.width, im.height))
            px, py = max(0, px), max(0, py)
        if px < self.W and py < self.H:
            self.img.alpha_composite(im, (px, py))

    def result(self):
        if self.ss == 1:
            return self.img.copy()
        return downsample(self.img, (int(round(self.w)), int(round(self.h))))


def downsample(img, size):
    return img.convert("RGBa").resize(size, Image.LANCZOS).convert("RGBA")


def rotated(img, degrees_clockwise):
    return img.rotate(-degrees_clockwise, resample=Image.BICUBIC, expand=False)


# ---- text -----------------------------------------------------------------------------

def parse_marked(line):
    """Splits "plain {marked} plain" into (text, marked) pieces."""
    out, buf, marked = [], "", False
    for ch in line:
        if ch in "{}":
            if buf:
                out.append((buf, marked))
            buf, marked = "", ch == "{"
        else:
            buf += ch
    if buf:
        out.append((buf, marked))
    return out


def plain(text):
    return text.replace("{", "").replace("}", "")


def line_width(fkey, size, line):
    f = font(fkey, size)
    return sum(f.getlength(t) for t, _ in parse_marked(line))


def text_height(fkey, size):
    asc, desc = font(fkey, size).getmetrics()
    return asc + desc


def fit_size(lines, fkey, max_w, max_h, size, spacing=1.15, min_size=10):
    """The largest size <= size at which every line fits max_w and the block fits max_h."""
    s = size
    while s >= min_size:
        w = max(line_width(fkey, s, ln) for ln in lines)
        h = s * spacing * (len(lines) - 1) + text_height(fkey, s)
        if w <= max_w and h <= max_h:
            return s
        s -= 0.5
    raise ValueError(f"text {lines!r} does not fit {max_w}x{max_h} even at size {min_size}")


def draw_text_block(c, cx, cy, text, fkey, size, fill, mark_fill=None, spacing=1.15,
                    align="center", stroke=0, stroke_fill=None, shadow=None, x_left=None,
                    bold=0.0):
    """Draws lines of text centred on (cx, cy) (or left-aligned at x_left).

    Pieces written {like this} use mark_fill. shadow is (dx, dy, blur, colour).
    bold thickens the glyphs by that many final pixels (for fonts without a bold face).
    """
    lines = text.split("\n")
    f = font(fkey, size * c.ss)
    asc, desc = f.getmetrics()
    lh = size * spacing * c.ss
    block_h = lh * (len(lines) - 1) + asc + desc
    top = cy * c.ss - block_h / 2
    masks, outlines = {}, {}
    for i, ln in enumerate(lines):
        pieces = parse_marked(ln)
        wsum = sum(f.getlength(t) for t, _ in pieces)
        if x_left is not None:
            x = x_left * c.ss
        elif align == "center":
            x = cx * c.ss - wsum / 2
        else:
            x = cx * c.ss - wsum
        y = top + i * lh
        for t, marked in pieces:
            m = masks.setdefault(marked, c.mask())
            ImageDraw.Draw(m).text((x, y), t, font=f, fill=255, anchor="la",
                                   stroke_width=int(round(bold * c.ss)), stroke_fill=255)
            if stroke:
                o = outlines.setdefault(marked, c.mask())
                ImageDraw.Draw(o).text((x, y), t, font=f, fill=255, anchor="la",
                                       stroke_width=int(round((bold + stroke) * c.ss)),
                                       stroke_fill=255)
            x += f.getlength(t)
    for marked, m in sorted(masks.items()):
        colour = mark_fill if (marked and mark_fill) else fill
        if stroke:
            c.fill(outlines[marked], stroke_fill)
        if shadow:
            dx, dy, bl, col = shadow
            c.shadow(m, bl, dx, dy, col)
        c.fill(m, colour)
    return masks
