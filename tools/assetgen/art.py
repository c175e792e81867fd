"""Painters: one function per kind of picture, named by the "draw" field of a manifest entry.

Every painter is called as painter(w, h, args, lang) and returns an RGBA image of exactly
w x h pixels; lang is "CN" or "EN" for text pictures and None otherwise. Randomness comes
from random.Random seeded with fixed numbers, so the output never changes between runs.
"""

import math
import random

from PIL import Image

import icons
from draw import (Canvas, alpha, draw_text_block, fit_size, font, lang_font, mix, plain, rotated,
                  shade)

# The colours fixed by the game's screens, and the ones the pictures add around them.
DIM = (15, 17, 39)
INK = (65, 67, 87)
PINK = (254, 89, 147)
GOLD = (255, 183, 27)
LIGHT = (250, 249, 255)
MUTED = (126, 133, 157)
INDIGO = (43, 52, 93)
BLUE = (82, 116, 222)
SLATE = (112, 122, 166)
TEAL = (52, 196, 200)
WHITE = (255, 255, 255)
PANEL = (244, 245, 251)
PANEL_EDGE = (208, 214, 234)
# The five ice colours and their marks: distinct in hue, in lightness and in shape.
ICE = {1: (232, 62, 86), 2: (255, 172, 28), 3: (84, 198, 92), 4: (40, 136, 236), 5: (148, 88, 224)}
MARKS = {1: "ring", 2: "triangle", 3: "square", 4: "snowflake", 5: "star"}
PRESSED = 0.78

PAINTERS = {}


def painter(fn):
    PAINTERS[fn.__name__] = fn
    return fn


def _p(a):
    return bool(a.get("pressed"))


# ---- shared pieces ---------------------------------------------------------------------

def disc_button(c, cx, cy, d, color, pressed, ring=True, gloss=True):
    """A round button face: drop shadow, white ring, coloured disc with a soft highlight."""
    if pressed:
        color = shade(color, PRESSED)
        cy += 2
    outer = c.m_circle(cx, cy, d / 2)
    c.shadow(outer, blur=d * 0.03, dy=2 if pressed else d * 0.045, color=(8, 12, 40, 110))
    if ring:
        c.fill(outer, shade(WHITE, 0.96 if not pressed else 0.85))
        inner_r = d / 2 - max(3, d * 0.045)
    else:
        inner_r = d / 2
    disc = c.m_circle(cx, cy, inner_r)
    c.fill(disc, c.vgrad([(0, shade(color, 1.22)), (0.55, color), (1, shade(color, 0.82))],
                         cy - inner_r, cy + inner_r))
    if gloss:
        g = c.inter(c.blur(c.m_ellipse((cx - inner_r * 0.72, cy - inner_r * 0.95,
                                        cx + inner_r * 0.72, cy - inner_r * 0.05)), d * 0.02), disc)
        c.fill(g, (255, 255, 255, 70 if not pressed else 40))
    return cx, cy, inner_r


def pill_button(c, box, color, pressed, depth=5, radius=None):
    """A rounded 3D button: a darker base under a lighter face; pressed sinks the face."""
    x0, y0, x1, y1 = box
    r = (y1 - y0 - depth) / 2 if radius is None else radius
    col = shade(color, PRESSED) if pressed else color
    base = c.m_rrect((x0, y0 + depth, x1, y1), r)
    c.shadow(base, blur=1.5, dy=1.5, color=(8, 12, 40, 80))
    c.fill(base, shade(col, 0.72))
    off = depth - 1 if pressed else 0
    face_box = (x0, y0 + off, x1, y1 - depth + off)
    face = c.m_rrect(face_box, r)
    c.fill(face, c.vgrad([(0, shade(col, 1.18)), (1, col)], face_box[1], face_box[3]))
    top = c.sub(face, c.shift(face, 0, 2))
    c.fill(top, (255, 255, 255, 90))
    return face_box


def coin_face(c, cx, cy, r):
    m = c.m_circle(cx, cy, r)
    c.shadow(m, blur=r * 0.06, dy=r * 0.08, color=(90, 50, 0, 90))
    c.fill(m, c.vgrad([(0, (240, 160, 20)), (1, (200, 118, 4))], cy - r, cy + r))
    face = c.m_circle(cx, cy, r * 0.82)
    c.fill(face, c.vgrad([(0, (255, 226, 110)), (0.6, (255, 190, 40)), (1, (250, 170, 24))],
                         cy - r, cy + r))
    c.fill(c.sub(c.m_circle(cx, cy, r * 0.7), c.m_circle(cx, cy, r * 0.62)), (232, 150, 14, 200))
    q = c.m_text((cx, cy + r * 0.03), "Q", "latin", r * 0.95)
    c.fill(c.shift(q, 0, r * 0.05), (255, 240, 180, 200))
    c.fill(q, (206, 122, 0))
    shine = c.inter(c.m_arc(cx, cy, r * 0.9, 200, 260, r * 0.1), m)
    c.fill(shine, (255, 255, 255, 160))


def crown_shape(c, x, y, w, h):
    """Crown silhouette filling the box (x, y, w, h)."""
    band_top = y + h * 0.68
    pts = [(x + w * 0.04, y + h), (x + w * 0.04, y + h * 0.3), (x + w * 0.28, y + h * 0.55),
           (x + w * 0.5, y + h * 0.08), (x + w * 0.72, y + h * 0.55), (x + w * 0.96, y + h * 0.3),
           (x + w * 0.96, y + h)]
    m = c.m_poly(pts)
    for px, py in ((x + w * 0.04, y + h * 0.3), (x + w * 0.5, y + h * 0.08), (x + w * 0.96, y + h * 0.3)):
        c.m_circle(px, py, h * 0.1, m)
    return m, band_top


def draw_crown(c, x, y, w, h):
    m, band_top = crown_shape(c, x, y, w, h)
    c.shadow(m, blur=h * 0.04, dy=h * 0.05, color=(120, 60, 0, 110))
    c.fill(m, c.vgrad([(0, (255, 232, 120)), (0.6, (255, 190, 36)), (1, (236, 150, 10))], y, y + h))
    band = c.inter(m, c.m_rrect((x, band_top, x + w, y + h), 0))
    c.fill(band, (230, 140, 8))
    for gx, gr, col in ((0.5, 0.09, PINK), (0.25, 0.06, (90, 180, 255)), (0.75, 0.06, (90, 180, 255))):
        g = c.m_circle(x + w * gx, band_top + (y + h - band_top) / 2, h * gr)
        c.fill(g, col)
        c.fill(c.m_circle(x + w * gx - h * 0.025, band_top + (y + h - band_top) / 2 - h * 0.025, h * 0.025),
               (255, 255, 255, 200))
    hl = c.inter(m, c.m_rrect((x, y, x + w * 0.5, band_top), 0))
    c.fill(c.inter(hl, c.sub(m, c.shift(m, 1.2, 1.5))), (255, 255, 255, 120))


def sparkle(c, cx, cy, s, color, a=255):
    """Four-pointed glint, drawn on a small canvas of its own to stay cheap."""
    half = s * 0.75 + 2
    x0, y0 = math.floor(cx - half), math.floor(cy - half)
    sub = Canvas(math.ceil(cx + half) - x0, math.ceil(cy + half) - y0, c.ss)
    m = icons.star(sub, cx - x0, cy - y0, s, points=4, inner=0.28, rot=-90)
    sub.glow(m, s * 0.12, alpha(color, a * 0.6))
    sub.fill(m, alpha(color, a))
    c.merge(sub, x0, y0)


def ring_frame(c, w, h, outer_r, hole, hole_r, fill, edge=None, hole_edge=None, shadow=True):
    outer = c.m_rrect((1, 1, w - 1, h - 1), outer_r)
    holem = c.m_rrect(hole, hole_r)
    ringm = c.sub(outer, holem)
    if shadow:
        c.shadow(ringm, blur=1.5, dy=1.5, color=(20, 30, 70, 70))
    c.fill(ringm, fill)
    if edge:
        c.fill(c.sub(outer, c.m_rrect((2.5, 2.5, w - 2.5, h - 2.5), outer_r - 1.5)), edge)
    if hole_edge:
        x0, y0, x1, y1 = hole
        c.fill(c.sub(c.m_rrect((x0 - 1.5, y0 - 1.5, x1 + 1.5, y1 + 1.5), hole_r + 1.5), holem), hole_edge)
    return ringm


def person_figure(c, cx, cy, s, color):
    head = c.m_circle(cx, cy - s * 0.2, s * 0.21)
    body = c.m_ellipse((cx - s * 0.4, cy + s * 0.1, cx + s * 0.4, cy + s * 0.75))
    c.fill(c.add(head, body), color)


def qb_box(c, cx, cy, s, lid_open=0.0):
    """The maker's box mark: a pink box with a lid and a quill standing out of it."""
    bw, bh = s * 0.78, s * 0.5
    body = (cx - bw / 2, cy - bh * 0.15, cx + bw / 2, cy + bh * 0.85)
    # quill behind the box
    q = c.m_poly([(cx + s * 0.02, cy - s * 0.05), (cx + s * 0.3, cy - s * 0.5), (cx + s * 0.17, cy - s * 0.02)])
    c.fill(q, (120, 200, 255))
    c.fill(c.m_line([(cx + s * 0.06, cy), (cx + s * 0.28, cy - s * 0.44)], s * 0.03), WHITE)
    m = c.m_rrect(body, s * 0.09)
    c.shadow(m, blur=s * 0.03, dy=s * 0.04, color=(80, 10, 40, 90))
    c.fill(m, c.vgrad([(0, (255, 120, 168)), (1, (226, 58, 120))], body[1], body[3]))
    lid = (cx - bw * 0.56, cy - bh * 0.38, cx + bw * 0.56, cy - bh * 0.06)
    lm = c.m_rrect(lid, s * 0.06)
    c.fill(lm, c.vgrad([(0, (255, 150, 188)), (1, (240, 80, 140))], lid[1], lid[3]))
    c.fill(c.m_rrect((cx - s * 0.07, body[1] + bh * 0.22, cx + s * 0.07, body[1] + bh * 0.55), s * 0.03),
           GOLD)


# ---- the ice blocks ---------------------------------------------------------------------

def mark_mask(c, kind, cx, cy, s):
    if kind == "ring":
        return c.sub(c.m_circle(cx, cy, s * 0.44), c.m_circle(cx, cy, s * 0.24))
    if kind == "triangle":
        r = s * 0.55
        pts = [(cx + r * math.cos(math.radians(-90 + 120 * i)), cy + s * 0.08 + r * math.sin(math.radians(-90 + 120 * i)))
               for i in range(3)]
        m = c.m_poly(pts)
        return c.blur(m, s * 0.02).point(lambda v: 255 if v > 128 else int(v * 1.9))
    if kind == "square":
        return c.m_rrect((cx - s * 0.34, cy - s * 0.34, cx + s * 0.34, cy + s * 0.34), s * 0.1)
    if kind == "snowflake":
        return icons.snowflake(c, cx, cy, s * 0.98)
    if kind == "star":
        return icons.star(c, cx, cy + s * 0.03, s * 1.02, inner=0.48)
    raise ValueError(kind)


_blocks = {}


def block_canvas(size, color_index, ss):
    key = (size, color_index, ss)
    if key not in _blocks:
        b = Canvas(size, size, ss)
        _paint_block(b, 0, 0, size, color_index)
        _blocks[key] = b
    return _blocks[key]


def paint_block(c, x, y, size, color_index):
    """One ice block with its top left at (x, y); drawn once per size and colour."""
    if float(x).is_integer() and float(y).is_integer():
        c.merge(block_canvas(size, color_index, c.ss), x, y)
    else:
        _paint_block(c, x, y, size, color_index)


def _paint_block(c, x, y, size, color_index):
    col = ICE[color_index]
    k = size / 90.0
    box = (x + 2 * k, y + 2 * k, x + size - 2 * k, y + size - 2 * k)
    body = c.m_rrect(box, 15 * k)
    c.shadow(body, blur=1.2 * k, dy=1.6 * k, color=(10, 20, 50, 90))
    c.fill(body, c.vgrad([(0, shade(col, 1.3)), (0.45, col), (1, shade(col, 0.78))], box[1], box[3]))
    c.fill(c.sub(body, c.shift(body, 0, 2.6 * k)), (255, 255, 255, 130))
    c.fill(c.sub(body, c.shift(body, 0, -2.6 * k)), (0, 0, 0, 55))
    # a frosted inner edge, brighter towards the top
    inset = (box[0] + 4 * k, box[1] + 4 * k, box[2] - 4 * k, box[3] - 4 * k)
    rim = c.sub(c.m_rrect(inset, 11 * k), c.m_rrect((inset[0] + 1.6 * k, inset[1] + 1.6 * k,
                                                      inset[2] - 1.6 * k, inset[3] - 1.6 * k), 9.5 * k))
    c.fill(rim, c.vgrad([(0, (255, 255, 255, 120)), (1, (255, 255, 255, 25))], inset[1], inset[3]))
    gloss = c.inter(c.blur(c.m_ellipse((x + 8 * k, y + 6 * k, x + 58 * k, y + 36 * k)), 2.5 * k), body)
    c.fill(gloss, (255, 255, 255, 80))
    streak = c.inter(c.m_poly([(x + 58 * k, y + 4 * k), (x + 70 * k, y + 4 * k), (x + 30 * k, y + 86 * k),
                               (x + 18 * k, y + 86 * k)]), body)
    c.fill(streak, (255, 255, 255, 28))
    mk = mark_mask(c, MARKS[color_index], x + 45 * k, y + 46 * k, 36 * k)
    c.fill(c.grow(mk, 1.4 * k), alpha(shade(col, 0.55), 200))
    c.fill(mk, (255, 255, 255, 240))


@painter
def ice_block(w, h, a, lang):
    c = Canvas(w, h)
    paint_block(c, 0, 0, w, a["color"])
    return c.result()


# ---- game scene -----------------------------------------------------------------------

@painter
def game_background(w, h, a, lang):
    c = Canvas(w, h, ss=2)
    c.fill(c.mask().point(lambda v: 255), c.vgrad([(0, (24, 32, 78)), (0.5, (36, 64, 130)), (1, (60, 114, 184))]))
    # horizontal glows only: the picture is stretched sideways as a nine-slice
    for yc, hh, aa in ((0.28, 0.16, 34), (0.72, 0.2, 26)):
        band = c.vgrad([(0, (120, 200, 255, 0)), (0.5, (120, 200, 255, aa)), (1, (120, 200, 255, 0))],
                       h * (yc - hh / 2), h * (yc + hh / 2))
        c.fill(c.mask().point(lambda v: 255), band)
    rnd = random.Random(11)
    third = w / 3
    for _ in range(26):
        x = rnd.uniform(6, third - 6) if rnd.random() < 0.5 else rnd.uniform(w - third + 6, w - 6)
        y = rnd.uniform(10, h - 10)
        sparkle(c, x, y, rnd.uniform(5, 12), (210, 236, 255), rnd.uniform(60, 140))
    return c.result()


@painter
def board(w, h, a, lang):
    c = Canvas(w, h, ss=2)
    lane = [(233, 242, 252, 244), (223, 235, 249, 244)]
    for i in range(5):
        c.fill(c.m_rrect((i * 90, 0, i * 90 + 90, h), 0), c.vgrad([(0, shade(lane[i % 2], 1.03)),
                                                                  (1, shade(lane[i % 2], 0.97))]))
    top = h - 990
    c.fill(c.m_rrect((0, 0, w, top), 0), c.vgrad([(0, (246, 250, 255, 246)), (1, (236, 243, 252, 246))], 0, top))
    for k in range(1, 11):
        y = h - 90 * k
        c.fill(c.m_rrect((0, y - 0.5, w, y + 0.5), 0), (190, 208, 236, 120))
    for i in range(1, 5):
        c.fill(c.m_rrect((i * 90 - 0.5, top, i * 90 + 0.5, h), 0), (196, 214, 240, 160))
    for x0 in (0, w - 3):
        c.fill(c.m_rrect((x0, 0, x0 + 3, h), 0), (255, 255, 255, 170))
    c.fill(c.m_rrect((3, 0, 5, h), 0), (150, 176, 220, 90))
    c.fill(c.m_rrect((w - 5, 0, w - 3, h), 0), (150, 176, 220, 90))
    rnd = random.Random(5)
    for _ in range(9):
        sparkle(c, rnd.uniform(20, w - 20), rnd.uniform(14, top - 14), rnd.uniform(6, 11), (170, 200, 240), 120)
    return c.result()


@painter
def danger_line(w, h, a, lang):
    c = Canvas(w, h)
    cy = h / 2
    m = c.mask()
    x = 4
    while x < w - 4:
        c.m_rrect((x, cy - 2.2, min(x + 17, w - 4), cy + 2.2), 2.2, m)
        x += 27
    c.glow(m, 2.4, alpha(PINK, 170), grow=0.8)
    c.fill(m, shade(PINK, 1.1))
    return c.result()


@painter
def candidate_ring(w, h, a, lang):
    c = Canvas(w, h)
    ring = c.sub(c.m_rrect((2, 2, w - 2, h - 2), 22), c.m_rrect((6.5, 6.5, w - 6.5, h - 6.5), 18))
    c.fill(ring, (255, 255, 255, 150))
    return c.result()


@painter
def candidate_marker(w, h, a, lang):
    c = Canvas(w, h)
    ring = c.sub(c.m_rrect((9, 9, w - 9, h - 9), 24), c.m_rrect((15.5, 15.5, w - 15.5, h - 15.5), 19))
    c.glow(ring, 4, alpha(GOLD, 200), grow=1)
    c.fill(ring, c.vgrad([(0, (255, 230, 120)), (1, (255, 170, 10))], 9, h - 9))
    cy = h / 2
    arrow = c.m_poly([(1, cy), (9.5, cy - 8), (9.5, cy + 8)])
    c.fill(arrow, GOLD)
    return c.result()


@painter
def round_button(w, h, a, lang):
    c = Canvas(w, h)
    d = min(w, h) - 8
    col = tuple(a.get("color", BLUE))
    cx, cy, r = disc_button(c, w / 2, h / 2 - 2, d, col, _p(a))
    icon = icons.ICONS[a["icon"]](c, cx, cy, r * a.get("iconScale", 1.05))
    c.shadow(icon, blur=1, dy=1.5, color=alpha(shade(col, 0.5), 140))
    c.fill(icon, WHITE if not _p(a) else (232, 232, 240))
    return c.result()


@painter
def big_button(w, h, a, lang):
    c = Canvas(w, h)
    d = min(w, h) - 22
    col = tuple(a.get("color", PINK))
    cx, cy, r = disc_button(c, w / 2, h / 2 - 4, d, col, _p(a))
    inner = c.sub(c.m_circle(cx, cy, r - 14), c.m_circle(cx, cy, r - 17.5))
    c.fill(inner, (255, 255, 255, 70))
    rnd = random.Random(3)
    for ang in (200, 236, 300, 330):
        rr = r - 32 + rnd.uniform(-3, 3)
        sparkle(c, cx + rr * math.cos(math.radians(ang)), cy + rr * math.sin(math.radians(ang)),
                rnd.uniform(10, 16), WHITE, 150)
    return c.result()


@painter
def pill(w, h, a, lang):
    c = Canvas(w, h)
    pill_button(c, (3, 2, w - 3, h - 2), tuple(a.get("color", PINK)), _p(a), depth=a.get("depth", 6))
    return c.result()


@painter
def tint_button(w, h, a, lang):
    """White button that the code tints (pink, teal); it carries only light and shade."""
    c = Canvas(w, h)
    pill_button(c, (2, 1, w - 2, h - 1), (244, 244, 248), False, depth=5, radius=a.get("radius"))
    return c.result()


@painter
def window_button(w, h, a, lang):
    c = Canvas(w, h)
    left = a["side"] == "left"
    col = tuple(a.get("color", PINK))
    if _p(a):
        col = shade(col, PRESSED)
    r = 28
    big = (0, -2 * r, w + 2 * r, h) if left else (-2 * r, -2 * r, w, h)
    m = c.inter(c.m_rrect(big, r), c.m_rrect((0, 0, w, h), 0))
    c.fill(m, c.vgrad([(0, shade(col, 1.12)), (1, shade(col, 0.9))]))
    c.fill(c.inter(m, c.m_rrect((0, 0, w, 2), 0)), (255, 255, 255, 110))
    edge = (w - 1, 0, w, h) if left else (0, 0, 1.5, h)
    c.fill(c.inter(m, c.m_rrect(edge, 0)), (255, 255, 255, 120 if not left else 60))
    return c.result()


@painter
def window(w, h, a, lang):
    c = Canvas(w, h)
    r = a.get("radius", 28)
    fillc = tuple(a.get("fill", (250, 250, 254)))
    edge = tuple(a.get("edge", (220, 224, 240)))
    outer = c.m_rrect((0, 0, w, h), r)
    bw = a.get("border", 2)
    c.fill(outer, edge)
    c.fill(c.m_rrect((bw, bw, w - bw, h - bw), r - bw), fillc)
    if a.get("innerLine"):
        c.fill(c.sub(c.m_rrect((bw, bw, w - bw, h - bw), r - bw),
                     c.m_rrect((bw + 1.5, bw + 1.5, w - bw - 1.5, h - bw - 1.5), r - bw - 1.5)),
               (255, 255, 255, 200))
    return c.result()


@painter
def shadowed_window(w, h, a, lang):
    c = Canvas(w, h)
    m = c.m_rrect((8, 6, w - 8, h - 10), 24)
    c.shadow(m, blur=4, dy=3, color=(10, 14, 40, 110))
    c.fill(m, tuple(a.get("edge", PINK)))
    c.fill(c.m_rrect((12, 10, w - 12, h - 14), 20), tuple(a.get("fill", WHITE)))
    return c.result()


@painter
def top_bar(w, h, a, lang):
    c = Canvas(w, h)
    r = 28
    m = c.inter(c.m_rrect((0, 0, w, h + 2 * r), r), c.m_rrect((0, 0, w, h), 0))
    c.fill(m, c.vgrad([(0, (255, 118, 166)), (1, (238, 70, 130))]))
    c.fill(c.m_rrect((0, h - 3, w, h), 0), (212, 54, 112))
    c.fill(c.sub(m, c.shift(m, 0, 2)), (255, 255, 255, 80))
    return c.result()


@painter
def icon_ring(w, h, a, lang):
    """White ring icon (close, help) that reads on coloured bars and takes the code's tint."""
    c = Canvas(w, h)
    cx, cy, r = w / 2, h / 2, w / 2 - 3.5
    ring = c.sub(c.m_circle(cx, cy, r + 1.8), c.m_circle(cx, cy, r - 1.8))
    disc = c.m_circle(cx, cy, r - 1.8)
    icon = icons.ICONS[a["icon"]](c, cx, cy, r * a.get("iconScale", 1.0))
    allm = c.add(ring, icon)
    c.glow(c.add(allm, disc), 1.5, (0, 0, 0, 45))
    c.fill(disc, (255, 255, 255, 60))
    c.fill(allm, WHITE)
    return c.result()


@painter
def icon_plain(w, h, a, lang):
    c = Canvas(w, h)
    m = icons.ICONS[a["icon"]](c, w / 2, h / 2, min(w, h) * a.get("iconScale", 0.9))
    col = tuple(a.get("color", WHITE))
    if a.get("shadow", True):
        c.shadow(m, blur=0.8, dy=1, color=(0, 0, 0, 60))
    c.fill(m, col)
    return c.result()


@painter
def coin(w, h, a, lang):
    c = Canvas(w, h)
    coin_face(c, w / 2, h / 2 - 0.5, min(w, h) / 2 - 2)
    return c.result()


@painter
def coin_pill(w, h, a, lang):
    c = Canvas(w, h)
    m = c.m_rrect((2, 5, w - 2, h - 5), (h - 10) / 2)
    c.fill(m, (15, 17, 39, 130))
    c.fill(c.sub(m, c.m_rrect((3.5, 6.5, w - 3.5, h - 6.5), (h - 13) / 2)), (255, 255, 255, 60))
    coin_face(c, h / 2, h / 2, h / 2 - 6)
    return c.result()


@painter
def crown(w, h, a, lang):
    c = Canvas(w, h)
    draw_crown(c, 3, 3, w - 6, h - 7)
    return c.result()


@painter
def qb_box_icon(w, h, a, lang):
    c = Canvas(w, h)
    qb_box(c, w / 2, h / 2 + h * 0.1, min(w, h))
    return c.result()


@painter
def avatar_default(w, h, a, lang):
    c = Canvas(w, h)
    body = c.m_rrect((1, 1, w - 1, h - 1), 16)
    c.fill(body, c.vgrad([(0, (212, 224, 248)), (1, (170, 190, 232))]))
    s = w * 0.78
    head = c.m_circle(w / 2, h * 0.4, s * 0.2)
    torso = c.inter(c.m_ellipse((w / 2 - s * 0.42, h * 0.62, w / 2 + s * 0.42, h * 1.25)), body)
    c.fill(c.add(head, torso), (255, 255, 255, 235))
    return c.result()


@painter
def avatar_frame(w, h, a, lang):
    c = Canvas(w, h)
    hole_inset = a.get("hole", 9)
    style = a.get("style", "plain")
    hole = (hole_inset, hole_inset, w - hole_inset, h - hole_inset)
    if style == "win":
        ringm = ring_frame(c, w, h, 24, hole, 14, (255, 190, 40), None, (255, 240, 190))
        c.fill(ringm, c.vgrad([(0, (255, 232, 130)), (1, (236, 146, 8))]))
        sparkle(c, w * 0.84, h * 0.16, 14, WHITE, 230)
        sparkle(c, w * 0.14, h * 0.86, 9, WHITE, 200)
    elif style == "fail":
        ring_frame(c, w, h, 24, hole, 14, (178, 186, 212), (150, 160, 192), (205, 211, 230))
    else:
        ring_frame(c, w, h, a.get("radius", 22), hole, 14, WHITE, (196, 204, 228), (214, 220, 238))
    return c.result()


@painter
def line(w, h, a, lang):
    c = Canvas(w, h)
    col = tuple(a.get("color", PANEL_EDGE))
    fade = a.get("fade", 24)
    g = c.hgrad([(0, alpha(col, 0)), (fade / w, alpha(col, 255)), (1 - fade / w, alpha(col, 255)), (1, alpha(col, 0))]) \
        if w > h else c.vgrad([(0, alpha(col, 0)), (fade / h, alpha(col, 255)), (1 - fade / h, alpha(col, 255)),
                               (1, alpha(col, 0))])
    th = a.get("thickness", min(w, h))
    if w > h:
        m = c.m_rrect((0, h / 2 - th / 2, w, h / 2 + th / 2), 0)
    else:
        m = c.m_rrect((w / 2 - th / 2, 0, w / 2 + th / 2, h), 0)
    c.fill(m, g)
    return c.result()


@painter
def dotted_line(w, h, a, lang):
    c = Canvas(w, h)
    col = tuple(a.get("color", GOLD))
    m = c.mask()
    x = 6
    while x < w - 4:
        c.m_circle(x, h / 2, h / 2 - 1.2, m)
        x += a.get("step", 11)
    c.fill(m, c.hgrad([(0, alpha(col, 0)), (0.08, col), (0.92, col), (1, alpha(col, 0))]))
    return c.result()


@painter
def news_dot(w, h, a, lang):
    c = Canvas(w, h)
    cx, cy, r = w / 2, h / 2, w / 2 - 1.5
    m = c.m_circle(cx, cy, r)
    c.shadow(m, blur=0.8, dy=1, color=(60, 0, 20, 90))
    c.fill(m, WHITE)
    inner = c.m_circle(cx, cy, r - 2.6)
    c.fill(inner, c.vgrad([(0, (255, 108, 132)), (1, (226, 40, 76))], cy - r, cy + r))
    if a.get("bang", True):
        c.fill(c.m_text((cx, cy + 0.5), "!", "latin", r * 1.35), WHITE)
    return c.result()


@painter
def num_badge(w, h, a, lang):
    c = Canvas(w, h)
    m = c.m_circle(w / 2, h / 2, w / 2 - 1.5)
    c.fill(m, c.vgrad([(0, (255, 128, 176)), (1, (238, 70, 128))]))
    c.fill(c.sub(m, c.shift(m, 0, 1.5)), (255, 255, 255, 110))
    return c.result()


@painter
def band(w, h, a, lang):
    c = Canvas(w, h)
    m = c.m_rrect((1, 1, w - 1, h - 1), (h - 2) / 2)
    c.fill(m, tuple(a.get("edge", (220, 224, 242))))
    c.fill(c.m_rrect((2.5, 2.5, w - 2.5, h - 2.5), (h - 5) / 2), tuple(a.get("fill", (236, 238, 250))))
    return c.result()


@painter
def bubble(w, h, a, lang):
    c = Canvas(w, h)
    col = tuple(a.get("fill", (232, 235, 248)))
    m = c.m_rrect((0, 0, w, h), a.get("radius", 22))
    c.fill(m, col)
    c.fill(c.sub(m, c.shift(m, 0, -2)), alpha(shade(col, 0.9), 255))
    return c.result()


@painter
def bubble_pointer(w, h, a, lang):
    c = Canvas(w, h)
    col = tuple(a.get("fill", (232, 235, 248)))
    m = c.m_poly([(0, h + 0.5), (w / 2 - 2, 1.2), (w / 2 + 2, 1.2), (w, h + 0.5)])
    c.m_circle(w / 2, 3, 2.6, m)
    c.fill(m, col)
    return c.result()


@painter
def checkbox(w, h, a, lang):
    c = Canvas(w, h)
    box = (3, 3, w - 3, h - 3)
    m = c.m_rrect(box, 9)
    c.shadow(m, blur=0.8, dy=1.2, color=(20, 30, 70, 70))
    if a.get("checked"):
        c.fill(m, c.vgrad([(0, (255, 128, 176)), (1, (236, 64, 124))], 3, h - 3))
        c.fill(icons.tick(c, w / 2, h / 2, w * 0.62), WHITE)
    else:
        c.fill(m, (176, 182, 206))
        c.fill(c.m_rrect((5.5, 5.5, w - 5.5, h - 5.5), 7), WHITE)
    return c.result()


@painter
def vs_bar(w, h, a, lang):
    c = Canvas(w, h)
    body = c.inter(c.m_rrect((0, 2, w - 1, h - 2), (h - 4) / 2), c.m_poly([(24, 0), (w, 0), (w, h), (0, h)]))
    c.fill(body, c.vgrad([(0, WHITE), (1, (226, 226, 236))], 2, h - 2))
    c.fill(c.sub(body, c.shift(body, 0, 2)), (255, 255, 255, 255))
    return c.result()


@painter
def spinner_icon(w, h, a, lang):
    c = Canvas(w, h)
    m = icons.refresh(c, w / 2, h / 2, w * 0.95)
    c.fill(m, tuple(a.get("color", (179, 180, 188))))
    return c.result()


@painter
def start_button(w, h, a, lang):
    c = Canvas(w, h)
    disc_button(c, w / 2, h / 2 - 2, min(w, h) - 8, PINK, _p(a))
    return c.result()


@painter
def ad_window(w, h, a, lang):
    c = Canvas(w, h)
    r = 30
    c.fill(c.m_rrect((0, 0, w, h), r), (255, 204, 96))
    c.fill(c.m_rrect((4, 4, w - 4, h - 4), r - 4), WHITE)
    c.fill(c.m_rrect((6, 6, w - 6, h - 6), r - 6), (253, 251, 255))
    return c.result()


@painter
def ad_mail(w, h, a, lang):
    c = Canvas(w, h)
    cx = w / 2
    back = c.m_rrect((cx - 70, 36, cx + 70, h - 6), 12)
    c.shadow(back, blur=3, dy=3, color=(80, 20, 60, 80))
    c.fill(back, (226, 62, 122))
    # two game cards rising out of the envelope
    for dx, ang, col, mark in ((-30, -12, ICE[4], 4), (30, 10, ICE[2], 2)):
        card = Canvas(70, 86)
        cm = card.m_rrect((3, 3, 67, 83), 12)
        card.shadow(cm, blur=1.5, dy=2, color=(0, 0, 0, 60))
        card.fill(cm, WHITE)
        paint_block(card, 11, 10, 48, mark)
        card.fill(card.m_rrect((14, 64, 56, 70), 3), (214, 220, 238))
        img = rotated(card.result(), ang)
        c.paste(img, cx + dx - 35, 4)
    front = c.m_poly([(cx - 70, 52), (cx, 90), (cx + 70, 52), (cx + 70, h - 18), (cx - 70, h - 18)])
    front = c.inter(c.add(front, c.m_rrect((cx - 70, 60, cx + 70, h - 6), 12)), back)
    c.fill(front, c.vgrad([(0, (255, 132, 176)), (1, (246, 84, 144))], 52, h - 6))
    c.fill(c.m_line([(cx - 66, 56), (cx, 92), (cx + 66, 56)], 3), (255, 190, 214))
    sparkle(c, cx - 84, 30, 16, GOLD)
    sparkle(c, cx + 86, 22, 12, GOLD)
    sparkle(c, cx + 80, 70, 9, (120, 200, 255))
    return c.result()


@painter
def pause_backdrop(w, h, a, lang):
    c = Canvas(w, h, ss=1)
    full = c.mask().point(lambda v: 255)
    c.fill(full, c.vgrad([(0, (18, 24, 62, 228)), (1, (32, 52, 112, 228))]))
    c.fill(full, c.radial(w / 2, h * 0.42, h * 0.55, (110, 150, 230, 70), (110, 150, 230, 0)))
    big = Canvas(w, h, ss=2)
    rnd = random.Random(21)
    for _ in range(7):
        x, y, s = rnd.uniform(40, w - 40), rnd.uniform(60, h - 60), rnd.uniform(90, 200)
        big.fill(icons.snowflake(big, x, y, s), (200, 225, 255, int(rnd.uniform(12, 24))))
    for _ in range(60):
        sparkle(big, rnd.uniform(4, w - 4), rnd.uniform(4, h - 4), rnd.uniform(4, 10), (220, 236, 255),
                rnd.uniform(40, 120))
    out = c.result()
    out.alpha_composite(big.result())
    return out


# ---- pictures with text --------------------------------------------------------------

def _text(a, lang):
    t = a.get("text")
    if isinstance(t, dict):
        return t[lang]
    return t


def _fit_block(c, box, text, fkey, size, fill, spacing=1.2, mark_fill=None, bold=0.0, **kw):
    x0, y0, x1, y1 = box
    lines = plain(text).split("\n")
    s = fit_size(lines, fkey, (x1 - x0) - 2 * bold, (y1 - y0), size, spacing)
    draw_text_block(c, (x0 + x1) / 2, (y0 + y1) / 2, text, fkey, s, fill, mark_fill=mark_fill,
                    spacing=spacing, bold=bold, **kw)
    return s


@painter
def logo(w, h, a, lang):
    c = Canvas(w, h)
    plate_y = a["plateY"]
    # best-score plate under the crown and the number that the menu places there
    pm = c.m_rrect((w / 2 - 118, plate_y - 27, w / 2 + 118, plate_y + 27), 27)
    c.fill(pm, (15, 17, 39, 150))
    c.fill(c.sub(pm, c.m_rrect((w / 2 - 116.5, plate_y - 25.5, w / 2 + 116.5, plate_y + 25.5), 25.5)),
           (255, 255, 255, 70))
    word = "Tumblo"
    cols = [ICE[4], ICE[1], ICE[2], ICE[3], ICE[5], ICE[4]]
    size = a.get("wordSize", 118)
    f = font("latin", size)
    widths = [f.getlength(ch) for ch in word]
    total = sum(widths) + 4 * (len(word) - 1)
    x = (w - total) / 2
    wy = a["wordY"]
    for i, ch in enumerate(word):
        tw = int(widths[i] + 40)
        th = int(size * 1.5)
        lc = Canvas(tw, th)
        m = lc.m_text((tw / 2, th / 2), ch, "latin", size)
        outline = lc.m_text((tw / 2, th / 2), ch, "latin", size, stroke=7)
        lc.shadow(outline, blur=1.5, dy=6, color=alpha(INDIGO, 230))
        lc.fill(outline, WHITE)
        lc.fill(m, lc.vgrad([(0, shade(cols[i], 1.3)), (0.55, cols[i]), (1, shade(cols[i], 0.8))],
                            th / 2 - size * 0.45, th / 2 + size * 0.4))
        gloss = lc.inter(m, lc.m_rrect((0, 0, tw, th / 2 - size * 0.08), 0))
        lc.fill(gloss, (255, 255, 255, 60))
        img = rotated(lc.result(), (-5, 4, -3, 5, -4, 3)[i])
        dy = (-4, 3, -2, 4, -3, 2)[i]
        c.paste(img, x + widths[i] / 2 - tw / 2, wy - th / 2 + dy)
        x += widths[i] + 4
    # subtitle ribbon
    sub = _text(a, lang)
    ry = a["ribbonY"]
    fkey = lang_font(lang)
    ssize = fit_size([sub], fkey, 250, 40, a.get("ribbonSize", 34))
    tw = max(180, font(fkey, ssize).getlength(sub) + 60)
    rb = (w / 2 - tw / 2, ry - 24, w / 2 + tw / 2, ry + 24)
    for side in (-1, 1):
        ex = rb[0] if side < 0 else rb[2]
        tail = c.m_poly([(ex - side * 6, ry - 16), (ex + side * 30, ry - 14), (ex + side * 20, ry + 6),
                         (ex + side * 30, ry + 28), (ex - side * 6, ry + 28)])
        c.fill(tail, (200, 50, 110))
    rm = c.m_rrect(rb, 10)
    c.shadow(rm, blur=2, dy=3, color=(10, 14, 40, 90))
    c.fill(rm, c.vgrad([(0, (255, 120, 168)), (1, (236, 64, 126))], rb[1], rb[3]))
    draw_text_block(c, w / 2, ry + (1 if lang == "CN" else 0), sub, fkey, ssize, WHITE,
                    bold=1.0 if lang == "CN" else 0, shadow=(0, 1.5, 0.8, (150, 20, 70, 160)))
    for sx, sy, ss in a.get("sparkles", []):
        sparkle(c, sx, sy, ss, WHITE, 230)
    return c.result()


@painter
def first_rank(w, h, a, lang):
    c = Canvas(w, h)
    m = c.m_rrect((2, 3, w - 2, h - 5), (h - 8) / 2)
    c.shadow(m, blur=1.5, dy=2, color=(120, 60, 0, 100))
    c.fill(m, c.vgrad([(0, (255, 214, 90)), (1, (246, 160, 12))], 3, h - 5))
    c.fill(c.sub(m, c.shift(m, 0, 2)), (255, 255, 255, 120))
    draw_crown(c, 10, h / 2 - 15, 42, 26)
    fkey = lang_font(lang)
    _fit_block(c, (58, 6, w - 14, h - 8), _text(a, lang), fkey, 30, WHITE, bold=0.8 if lang == "CN" else 0,
               stroke=1.6, stroke_fill=(196, 110, 0))
    return c.result()


@painter
def callout(w, h, a, lang):
    c = Canvas(w, h)
    m = c.m_rrect((6, 4, w - 6, h - 10), 20)
    c.shadow(m, blur=3, dy=3, color=(10, 14, 40, 90))
    c.fill(m, WHITE)
    c.fill(c.m_rrect((6, 4, 16, h - 10), 0), (0, 0, 0, 0))
    accent = c.inter(m, c.m_rrect((6, 4, 14, h - 10), 0))
    c.fill(accent, PINK)
    fkey = lang_font(lang)
    _fit_block(c, (26, 12, w - 20, h - 18), _text(a, lang), fkey, a.get("size", 28), INK, mark_fill=PINK,
               spacing=1.3, bold=0.5 if lang == "CN" else 0)
    return c.result()


@painter
def plain_text(w, h, a, lang):
    """Text alone on a transparent picture; style picks colours for light or dark grounds."""
    c = Canvas(w, h)
    style = a.get("style", "ink")
    fkey = lang_font(lang)
    kw = {}
    if style == "ink":
        fill, mark = INK, PINK
    elif style == "muted":
        fill, mark = MUTED, PINK
    elif style == "light":
        fill, mark = LIGHT, GOLD
        kw["shadow"] = (0, 2, 1.2, (8, 10, 30, 150))
    elif style == "gold":
        fill, mark = GOLD, LIGHT
        kw["shadow"] = (0, 2, 1.2, (60, 20, 0, 160))
    elif style == "brown":
        fill, mark = (128, 86, 16), INK
    else:
        raise ValueError(style)
    bold = a.get("bold", 0.6 if lang == "CN" else 0)
    pad = a.get("pad", 4)
    _fit_block(c, (pad, pad, w - pad, h - pad), _text(a, lang), a.get("font", fkey), a.get("size", 30),
               fill, mark_fill=mark, spacing=a.get("spacing", 1.25), bold=bold, **kw)
    return c.result()


@painter
def beat_text(w, h, a, lang):
    c = Canvas(w, h)
    fkey = lang_font(lang)
    text = _text(a, lang)
    s = fit_size([text], fkey, w - 52, h - 12, a.get("size", 56))
    draw_text_block(c, w / 2 - 14, h / 2, text, fkey, s, (255, 214, 80), stroke=4, stroke_fill=(214, 50, 110),
                    bold=1.2 if lang == "CN" else 0, shadow=(0, 3, 1, (60, 10, 40, 160)))
    ax = w / 2 - 14 + font(fkey, s).getlength(text) / 2 + 8
    arrow = c.m_poly([(ax, h / 2 - 12), (ax + 18, h / 2), (ax, h / 2 + 12)])
    c.fill(c.grow(arrow, 2), (214, 50, 110))
    c.fill(arrow, (255, 214, 80))
    return c.result()


@painter
def rank_top(w, h, a, lang):
    c = Canvas(w, h)
    r = 28
    m = c.inter(c.m_rrect((0, 0, w, h + 2 * r), r), c.m_rrect((0, 0, w, h), 0))
    c.fill(m, c.vgrad([(0, (60, 76, 160)), (1, (36, 44, 104))]))
    c.fill(c.m_ellipse((-60, h - 26, w + 60, h + 60)), (255, 255, 255, 255))
    c.fill(c.inter(c.m_ellipse((-60, h - 26, w + 60, h + 60)), m), PANEL)
    rnd = random.Random(8)
    for _ in range(10):
        sparkle(c, rnd.uniform(20, 400), rnd.uniform(14, h - 50), rnd.uniform(6, 12), (200, 220, 255), 110)
    tm = icons.trophy(c, 74, 92, 96)
    c.glow(tm, 5, (255, 200, 60, 120))
    c.fill(tm, c.vgrad([(0, (255, 232, 120)), (1, (240, 150, 10))], 44, 140))
    title, subtitle = _text(a, lang).split("\n")
    fkey = lang_font(lang)
    ts = fit_size([title], fkey, 250, 56, 44)
    draw_text_block(c, 0, 70, title, fkey, ts, WHITE, x_left=134, bold=1.2 if lang == "CN" else 0,
                    shadow=(0, 2, 1, (10, 10, 40, 150)))
    ss = fit_size([subtitle], fkey, 250, 34, 26)
    draw_text_block(c, 0, 118, subtitle, fkey, ss, GOLD, x_left=136, bold=0.5 if lang == "CN" else 0)
    # the code sits on the right; a light mat keeps it readable
    mat = c.m_rrect((404, 16, 548, 156), 16)
    c.fill(mat, (255, 255, 255, 40))
    return c.result()


@painter
def quillbox_mark(w, h, a, lang):
    c = Canvas(w, h)
    qb_box(c, h * 0.5, h * 0.56, h * 0.9)
    fkey = lang_font(lang)
    text = _text(a, lang)
    s = fit_size([plain(text)], fkey, w - h - 8, h - 4, a.get("size", 26))
    draw_text_block(c, 0, h / 2, text, fkey, s, LIGHT, mark_fill=GOLD, x_left=h + 2,
                    bold=0.5 if lang == "CN" else 0, shadow=(0, 1.5, 0.8, (0, 0, 0, 130)))
    return c.result()


@painter
def settings_backdrop(w, h, a, lang):
    c = Canvas(w, h, ss=2)
    full = c.mask().point(lambda v: 255)
    c.fill(full, c.vgrad([(0, (70, 110, 220)), (0.5, (104, 92, 214)), (1, (58, 150, 220))]))
    rnd = random.Random(31)
    for _ in range(6):
        x, y, s = rnd.uniform(40, w - 40), rnd.uniform(60, h - 60), rnd.uniform(120, 240)
        c.fill(icons.snowflake(c, x, y, s), (255, 255, 255, int(rnd.uniform(14, 26))))
    card = c.m_rrect((46, 96, w - 46, h - 110), 40)
    c.shadow(card, blur=8, dy=6, color=(10, 14, 60, 90))
    c.fill(card, (255, 255, 255, 90))
    c.fill(c.sub(card, c.m_rrect((49, 99, w - 49, h - 113), 37)), (255, 255, 255, 150))
    # title banner; the settings screen dims this picture, so it keeps strong contrast
    tb = (110, 60, w - 110, 176)
    tm = c.m_rrect(tb, 34)
    c.shadow(tm, blur=3, dy=4, color=(10, 10, 40, 120))
    c.fill(tm, c.vgrad([(0, (70, 84, 176)), (1, (40, 48, 118))], tb[1], tb[3]))
    c.fill(c.sub(tm, c.shift(tm, 0, 3)), (255, 255, 255, 90))
    g = icons.gear(c, 178, 118, 56)
    c.fill(g, (255, 120, 170))
    title = _text(a, lang)
    fkey = lang_font(lang)
    s = fit_size([title], fkey, 300, 70, 58)
    draw_text_block(c, 0, 116, title, fkey, s, WHITE, x_left=222, bold=1.5 if lang == "CN" else 0,
                    shadow=(0, 2, 1, (10, 10, 40, 150)))
    # divider between the switches and the staff list
    dy = 560
    c.fill(c.m_rrect((120, dy - 1.5, w - 120, dy + 1.5), 1.5), (255, 255, 255, 140))
    c.fill(icons.snowflake(c, w / 2, dy, 44), (255, 255, 255, 230))
    c.fill(c.m_circle(w / 2, dy, 30), (0, 0, 0, 0))
    ver = a.get("version", "")
    if ver:
        draw_text_block(c, w / 2, h - 140, ver, "latin", 26, (255, 255, 255, 220))
    return c.result()


@painter
def advice(w, h, a, lang):
    c = Canvas(w, h)
    title, *body = a["text"].split("\n")
    draw_text_block(c, w / 2, 48, title, "cjk", 44, (70, 70, 84), bold=1.2)
    c.fill(c.m_rrect((w / 2 - 150, 90, w / 2 + 150, 92), 1), (200, 200, 210))
    draw_text_block(c, w / 2, 98 + (h - 98) / 2, "\n".join(body), "cjk", 31, (96, 96, 110),
                    spacing=1.65, bold=0.3)
    return c.result()


@painter
def version_stripe(w, h, a, lang):
    c = Canvas(w, h)
    draw_text_block(c, w / 2, h / 2, a["text"], "latin", 30, (128, 86, 16))
    return c.result()


# ---- result layer message pictures ----------------------------------------------------

def _msg_backdrop(c, w, h):
    cx, cy = w / 2, h / 2
    m = c.m_circle(cx, cy, min(w, h) / 2 - 4)
    c.fill(m, c.vgrad([(0, (226, 236, 255)), (1, (200, 216, 250))], cy - h / 2, cy + h / 2))
    return cx, cy


@painter
def msg_picture(w, h, a, lang):
    c = Canvas(w, h)
    cx, cy = _msg_backdrop(c, w, h)
    kind = a["kind"]
    if kind == "friends":
        for dx, col in ((-34, (120, 150, 236)), (34, (255, 130, 170))):
            m = c.m_circle(cx + dx, cy + 6, 42)
            c.shadow(m, blur=2, dy=3, color=(20, 30, 80, 80))
            c.fill(m, col)
            c.fill(icons.person(c, cx + dx, cy + 14, 60), WHITE)
        qb_box(c, cx, cy - 50, 54)
        sparkle(c, cx - 70, cy - 50, 16, GOLD)
    elif kind == "coins":
        for i, (dx, dy) in enumerate(((-30, 30), (28, 34), (0, 8), (-26, -14), (30, -8))):
            coin_face(c, cx + dx, cy + dy, 26)
        qb_box(c, cx + 52, cy - 46, 46)
        sparkle(c, cx - 64, cy - 40, 16, WHITE)
        sparkle(c, cx + 70, cy + 30, 12, GOLD)
    elif kind == "shake":
        ph = (cx - 30, cy - 52, cx + 30, cy + 52)
        pm = c.m_rrect(ph, 12)
        c.shadow(pm, blur=2, dy=3, color=(20, 30, 80, 90))
        c.fill(pm, INDIGO)
        c.fill(c.m_rrect((ph[0] + 6, ph[1] + 12, ph[2] - 6, ph[3] - 16), 4), (150, 200, 255))
        c.fill(icons.location(c, cx, cy - 4, 40), PINK)
        for side in (-1, 1):
            for k in (0, 1):
                rr = 46 + k * 14
                c.fill(c.m_arc(cx, cy, rr, 180 - 25 if side < 0 else -25, 180 + 25 if side < 0 else 25, 4),
                       (82, 116, 222, 200 - k * 70))
    elif kind == "ranking":
        for dx, hh, col, n in ((-44, 40, (170, 186, 230), "2"), (44, 28, (236, 170, 120), "3"), (0, 58, GOLD, "1")):
            box = (cx + dx - 26, cy + 56 - hh, cx + dx + 26, cy + 56)
            m = c.m_rrect(box, 6)
            c.fill(m, col)
            c.fill(c.m_text((cx + dx, cy + 56 - hh / 2), n, "latin", 24), WHITE)
        tm = icons.trophy(c, cx, cy - 34, 60)
        c.glow(tm, 3, (255, 200, 60, 120))
        c.fill(tm, c.vgrad([(0, (255, 232, 120)), (1, (240, 150, 10))], cy - 64, cy - 4))
        sparkle(c, cx - 56, cy - 52, 14, GOLD)
        sparkle(c, cx + 58, cy - 40, 10, WHITE)
    elif kind == "search":
        for dx, dy, col in ((-40, 24, (120, 150, 236)), (38, 30, (84, 198, 150)), (0, -20, (255, 130, 170))):
            m = c.m_circle(cx + dx, cy + dy, 26)
            c.fill(m, col)
            c.fill(icons.person(c, cx + dx, cy + dy + 6, 38), WHITE)
        mg = icons.magnifier(c, cx + 22, cy - 4, 96)
        c.shadow(mg, blur=1.5, dy=2, color=(20, 30, 80, 90))
        c.fill(mg, INDIGO)
    else:
        raise ValueError(kind)
    return c.result()


# ---- share pictures ----------------------------------------------------------------

@painter
def share_base(w, h, a, lang):
    c = Canvas(w, h)
    r = 28
    c.fill(c.m_rrect((0, 0, w, h), r), (96, 128, 214))
    c.fill(c.m_rrect((3, 3, w - 3, h - 3), r - 3), (40, 54, 116))
    return c.result()


@painter
def score_ribbon(w, h, a, lang):
    c = Canvas(w, h)
    col = tuple(a.get("color", PINK))
    body = (40, 14, w - 40, h - 40)
    ry = (body[1] + body[3]) / 2
    for side in (-1, 1):
        ex = body[0] if side < 0 else body[2]
        tail = c.m_poly([(ex - side * 10, ry), (ex + side * 38, ry - 2), (ex + side * 24, ry + 28),
                         (ex + side * 40, h - 14), (ex - side * 10, h - 14)])
        c.fill(tail, shade(col, 0.7))
    m = c.m_rrect(body, 30)
    c.shadow(m, blur=4, dy=5, color=(8, 10, 40, 120))
    c.fill(m, c.vgrad([(0, shade(col, 1.25)), (1, shade(col, 0.92))], body[1], body[3]))
    c.fill(c.sub(m, c.m_rrect((body[0] + 6, body[1] + 6, body[2] - 6, body[3] - 6), 24)),
           (255, 255, 255, 80))
    rnd = random.Random(a.get("seed", 2))
    for _ in range(5):
        sparkle(c, rnd.uniform(body[0] + 10, body[2] - 10), rnd.choice((body[1] + 4, body[3] - 4)),
                rnd.uniform(12, 20), GOLD, 240)
    return c.result()


@painter
def code_base(w, h, a, lang):
    c = Canvas(w, h)
    m = c.m_rrect((4, 4, w - 4, h - 4), 18)
    c.shadow(m, blur=2.5, dy=3, color=(0, 0, 20, 120))
    c.fill(m, GOLD)
    c.fill(c.m_rrect((8, 8, w - 8, h - 8), 14), WHITE)
    return c.result()


@painter
def scan_code(w, h, a, lang):
    """A square code-like pattern: three finder squares, timing rows and seeded modules."""
    n = 21
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    c = Canvas(w, h)
    c.fill(c.m_rrect((0, 0, w, h), 8), WHITE)
    mod = (w - 16) / n
    x0 = y0 = (w - mod * n) / 2
    rnd = random.Random(1111)
    grid = [[rnd.random() < 0.5 for _ in range(n)] for _ in range(n)]

    def finder(gx, gy):
        for y in range(-1, 8):
            for x in range(-1, 8):
                if 0 <= gx + x < n and 0 <= gy + y < n:
                    ring = max(abs(x - 3), abs(y - 3))
                    grid[gy + y][gx + x] = ring in (0, 1, 3)
    finder(0, 0)
    finder(n - 7, 0)
    finder(0, n - 7)
    for i in range(8, n - 8):
        grid[6][i] = grid[i][6] = i % 2 == 0
    m = c.mask()
    for y in range(n):
        for x in range(n):
            if grid[y][x]:
                c.m_rrect((x0 + x * mod, y0 + y * mod, x0 + (x + 1) * mod + 0.3, y0 + (y + 1) * mod + 0.3), 0.6, m)
    c.fill(m, INDIGO)
    qb_box(c, w / 2, h / 2 + 2, 26)
    img.alpha_composite(c.result())
    return img


@painter
def beat_top(w, h, a, lang):
    c = Canvas(w, h)
    me = (122, 165)
    rival = (422, 209)
    arc = c.m_arc(w / 2 + 20, 330, 210, 225, 300, 10)
    c.fill(c.blur(arc, 3), (255, 255, 255, 60))
    def frame_box(cx, cy, half):
        return (cx - half, cy - half, cx + half, cy + half)
    ring = c.sub(c.m_rrect(frame_box(*me, 100), 34), c.m_rrect(frame_box(*me, 84), 22))
    c.glow(ring, 8, (255, 200, 60, 160))
    c.fill(ring, c.vgrad([(0, (255, 232, 130)), (1, (240, 150, 10))], me[1] - 100, me[1] + 100))
    c.fill(c.m_rrect(frame_box(*me, 84), 22), (255, 255, 255, 40))
    draw_crown(c, me[0] - 46, me[1] - 152, 92, 56)
    rr = c.sub(c.m_rrect(frame_box(*rival, 50), 16), c.m_rrect(frame_box(*rival, 42), 10))
    c.fill(rr, (170, 182, 214))
    c.fill(c.m_rrect(frame_box(*rival, 42), 10), (255, 255, 255, 30))
    for x, y, s in ((240, 60, 18), (270, 120, 12), (30, 60, 14), (220, 250, 12), (480, 150, 10)):
        sparkle(c, x, y, s, GOLD)
    return c.result()


# ---- tutorial --------------------------------------------------------------------------

@painter
def guide_background(w, h, a, lang):
    c = Canvas(w, h, ss=1)
    c.fill(c.mask().point(lambda v: 255), c.vgrad([(0, (40, 58, 124)), (1, (78, 132, 204))]))
    return c.result()


@painter
def mock_board(w, h, a, lang):
    c = Canvas(w, h, ss=2)
    cell = w / 5
    lane = [(233, 242, 252), (223, 235, 249)]
    for i in range(5):
        c.fill(c.m_rrect((i * cell, 0, (i + 1) * cell, h), 0), lane[i % 2])
    for k in range(1, 13):
        y = h - cell * k
        if y > 0:
            c.fill(c.m_rrect((0, y - 0.5, w, y + 0.5), 0), (190, 208, 236, 110))
    return c.result()


@painter
def mock_blocks(w, h, a, lang):
    c = Canvas(w, h)
    cell = w / 5
    rows = a["rows"]  # bottom row first; 0 = empty
    for r, row in enumerate(rows):
        for col, v in enumerate(row):
            if v:
                paint_block(c, col * cell, h - (r + 1) * cell, cell, v)
    return c.result()


@painter
def mock_candidates(w, h, a, lang):
    c = Canvas(w, h)
    colours = a["colors"]
    step = a.get("step", 103)
    size = a.get("size", 64)
    for i, v in enumerate(colours):
        cy = 70 + i * step
        ring = c.sub(c.m_rrect((w / 2 - size / 2 - 8, cy - size / 2 - 8, w / 2 + size / 2 + 8, cy + size / 2 + 8), 16),
                     c.m_rrect((w / 2 - size / 2 - 5, cy - size / 2 - 5, w / 2 + size / 2 + 5, cy + size / 2 + 5), 13))
        c.fill(ring, (255, 255, 255, 140))
        paint_block(c, w / 2 - size / 2, cy - size / 2, size, v)
        if i == a.get("chosen", 0):
            mk = c.sub(c.m_rrect((w / 2 - size / 2 - 12, cy - size / 2 - 12, w / 2 + size / 2 + 12, cy + size / 2 + 12), 18),
                       c.m_rrect((w / 2 - size / 2 - 7.5, cy - size / 2 - 7.5, w / 2 + size / 2 + 7.5, cy + size / 2 + 7.5), 14))
            c.glow(mk, 3, alpha(GOLD, 200))
            c.fill(mk, GOLD)
    return c.result()


@painter
def pointer_hand(w, h, a, lang):
    c = Canvas(w, h)
    fx = w * 0.42
    finger = c.m_rrect((fx - 10, 4, fx + 10, 62), 10)
    palm = c.m_rrect((fx - 16, 40, fx + 34, h - 22), 18)
    k1 = c.m_rrect((fx + 6, 38, fx + 22, 62), 8)
    k2 = c.m_rrect((fx + 19, 44, fx + 35, 66), 8)
    thumb = c.m_rrect((fx - 30, 52, fx - 4, 70), 9)
    hand = c.add(c.add(c.add(finger, palm), c.add(k1, k2)), thumb)
    cuff = c.m_rrect((fx - 18, h - 30, fx + 36, h - 6), 6)
    allm = c.add(hand, cuff)
    c.shadow(allm, blur=2, dy=3, color=(10, 14, 40, 110))
    c.fill(c.grow(allm, 2.5), INK)
    c.fill(hand, WHITE)
    c.fill(cuff, PINK)
    for kx in (fx + 6, fx + 19):
        c.fill(c.m_rrect((kx - 0.8, 52, kx + 0.8, 64), 0.8), (200, 204, 220))
    return c.result()


@painter
def cut_line(w, h, a, lang):
    c = Canvas(w, h)
    cy = h / 2
    m = c.mask()
    x = 40
    while x < w - 4:
        c.m_rrect((x, cy - 2, min(x + 14, w - 4), cy + 2), 2, m)
        x += 22
    c.glow(m, 1.5, alpha(PINK, 120))
    c.fill(m, PINK)
    d = c.m_circle(15, cy, 14)
    c.fill(d, PINK)
    c.fill(icons.scissors(c, 15, cy, 20), WHITE)
    return c.result()


@painter
def page_dot(w, h, a, lang):
    c = Canvas(w, h)
    m = c.m_circle(w / 2, h / 2, w / 2 - 2)
    c.shadow(m, blur=0.8, dy=1, color=(0, 0, 30, 80))
    if a.get("active"):
        c.fill(m, c.vgrad([(0, (255, 128, 176)), (1, (236, 64, 124))]))
        c.fill(c.sub(m, c.m_circle(w / 2, h / 2, w / 2 - 3.5)), WHITE)
    else:
        c.fill(m, (255, 255, 255, 150))
    return c.result()


# ---- ad layers ------------------------------------------------------------------------

@painter
def ad_picture_frame(w, h, a, lang):
    c = Canvas(w, h)
    outer = c.m_rrect((0, 0, w, h), 20)
    hole = c.m_rrect((7, 7, w - 7, h - 7), 14)
    c.fill(c.sub(outer, hole), WHITE)
    strip_top = h - 110
    strip = c.inter(hole, c.m_rrect((0, strip_top, w, h), 0))
    c.fill(strip, c.vgrad([(0, (34, 40, 84, 226)), (1, (22, 26, 60, 240))], strip_top, h))
    c.fill(c.inter(hole, c.m_rrect((0, strip_top, w, strip_top + 2.5), 0)), GOLD)
    return c.result()


@painter
def corner_bracket(w, h, a, lang):
    c = Canvas(w, h)
    t = 11
    m = c.add(c.m_rrect((0, 0, t, h), t / 2), c.m_rrect((0, h - t, w, h), t / 2))
    c.shadow(m, blur=1.5, dy=1.5, color=(0, 0, 0, 80))
    c.fill(m, c.vgrad([(0, (255, 220, 110)), (1, (246, 160, 20))]))
    c.fill(c.add(c.m_rrect((3.5, 4, 5.5, h - 6), 1), c.m_rrect((6, h - 7.5, w - 4, h - 5.5), 1)),
           (255, 255, 255, 150))
    return c.result()


# ---- animation pieces ------------------------------------------------------------------

@painter
def soft_glow(w, h, a, lang):
    c = Canvas(w, h, ss=1)
    col = tuple(a.get("color", (255, 220, 140)))
    c.fill(c.mask().point(lambda v: 255), c.radial(w / 2, h / 2, min(w, h) / 2, alpha(col, a.get("alpha", 200)),
                                                   alpha(col, 0)))
    return c.result()


@painter
def logo_box(w, h, a, lang):
    c = Canvas(w, h)
    body = (8, 20, w - 8, h - 8)
    m = c.m_rrect(body, 24)
    c.shadow(m, blur=4, dy=5, color=(120, 20, 60, 90))
    c.fill(m, c.vgrad([(0, (255, 128, 174)), (1, (226, 56, 118))], body[1], body[3]))
    c.fill(c.sub(m, c.shift(m, 0, 3)), (255, 255, 255, 110))
    c.fill(c.m_rrect((body[0], body[1], body[2], body[1] + 16), 0), (200, 40, 100, 120))
    em = c.m_circle(w / 2, h / 2 + 12, 40)
    c.fill(em, WHITE)
    c.fill(c.m_text((w / 2, h / 2 + 13), "Q", "latin", 56), PINK)
    sparkle(c, w * 0.8, h * 0.45, 16, WHITE, 220)
    return c.result()


@painter
def logo_lid(w, h, a, lang):
    c = Canvas(w, h)
    m = c.m_rrect((2, 6, w - 2, h - 6), 18)
    c.shadow(m, blur=3, dy=4, color=(120, 20, 60, 90))
    c.fill(m, c.vgrad([(0, (255, 150, 190)), (1, (240, 78, 138))], 6, h - 6))
    c.fill(c.m_rrect((w / 2 - 22, 6, w / 2 + 22, h - 6), 0), GOLD)
    c.fill(c.sub(m, c.shift(m, 0, 3)), (255, 255, 255, 120))
    return c.result()


@painter
def quill(w, h, a, lang):
    c = Canvas(w, h)
    # the spine bends gently from the nib (bottom) to the tip (top)
    n = 40
    spine = []
    for i in range(n + 1):
        t = i / n
        x = w * 0.5 + math.sin(t * math.pi * 0.9) * w * 0.12 - t * w * 0.05
        y = h - 8 - t * (h - 16)
        spine.append((x, y))
    left, right = [], []
    for i, (x, y) in enumerate(spine):
        t = i / n
        width = 0 if t < 0.22 else w * 0.36 * math.sin(math.pi * min(1.0, (t - 0.22) / 0.78)) ** 0.7
        left.append((x - width, y - width * 0.25))
        right.append((x + width * 0.8, y - width * 0.1))
    vane = c.m_poly(left + right[::-1])
    for k in range(6):
        t = 0.35 + k * 0.1
        i = int(t * n)
        x, y = spine[i]
        cut = c.m_poly([(x - w * 0.5, y - 3), (x - w * 0.5, y + 2), (x - 3, y + 10)])
        vane = c.sub(vane, cut) if k % 2 == 0 else vane
    c.shadow(vane, blur=2, dy=3, color=(20, 30, 90, 80))
    c.fill(vane, c.vgrad([(0, (150, 120, 240)), (0.6, (90, 170, 250)), (1, (110, 220, 240))], 8, h * 0.8))
    c.fill(c.m_line(spine, 3.2), WHITE)
    nib = c.m_poly([(spine[0][0] - 5, spine[0][1] - 28), (spine[0][0] + 5, spine[0][1] - 28), (spine[0][0], spine[0][1] + 4)])
    c.fill(nib, GOLD)
    return c.result()


@painter
def sparkle_frame(w, h, a, lang):
    c = Canvas(w, h)
    sparkle(c, w / 2, h / 2, min(w, h) * 0.9, tuple(a.get("color", GOLD)))
    return c.result()


@painter
def wordmark(w, h, a, lang):
    c = Canvas(w, h)
    text = a["text"]
    s = fit_size([plain(text)], "latin", w - 12, h - 10, a.get("size", 80))
    draw_text_block(c, w / 2, h / 2, text, "latin", s, INDIGO, mark_fill=PINK,
                    shadow=(0, 3, 1.2, (43, 52, 93, 60)))
    return c.result()


@painter
def ring_track(w, h, a, lang):
    c = Canvas(w, h)
    r = min(w, h) / 2 - a.get("width", 12) / 2 - 4
    c.fill(c.sub(c.m_circle(w / 2, h / 2, r + a.get("width", 12) / 2), c.m_circle(w / 2, h / 2, r - a.get("width", 12) / 2)),
           tuple(a.get("color", (214, 220, 238))))
    return c.result()


@painter
def ring_arc(w, h, a, lang):
    c = Canvas(w, h)
    wd = a.get("width", 12)
    r = min(w, h) / 2 - wd / 2 - 4
    sweep = a.get("sweep", 120)
    steps = 24
    for i in range(steps):
        a0 = -90 + sweep * i / steps
        a1 = -90 + sweep * (i + 1) / steps + 0.8
        col = mix(GOLD, PINK, i / (steps - 1))
        c.fill(c.m_arc(w / 2, h / 2, r, a0, a1, wd, round_caps=(i == 0)), col)
    ex = w / 2 + r * math.cos(math.radians(-90 + sweep))
    ey = h / 2 + r * math.sin(math.radians(-90 + sweep))
    head = c.m_circle(ex, ey, wd / 2 + 1.5)
    c.glow(head, 2.5, alpha(PINK, 180))
    c.fill(head, PINK)
    c.fill(c.m_circle(ex - 1.5, ey - 1.5, wd * 0.18), (255, 255, 255, 200))
    return c.result()


@painter
def mini_block(w, h, a, lang):
    c = Canvas(w, h)
    paint_block(c, 0, 0, w, a.get("color", 1))
    return c.result()


@painter
def burst_flash(w, h, a, lang):
    c = Canvas(w, h, ss=2)
    cx, cy = w / 2, h / 2
    rays = c.mask()
    for i in range(10):
        ang = math.radians(i * 36)
        r0, r1 = w * 0.08, w * 0.48
        wd = math.radians(5)
        c.m_poly([(cx + r0 * math.cos(ang - wd * 2), cy + r0 * math.sin(ang - wd * 2)),
                  (cx + r1 * math.cos(ang), cy + r1 * math.sin(ang)),
                  (cx + r0 * math.cos(ang + wd * 2), cy + r0 * math.sin(ang + wd * 2))], rays)
    c.fill(c.blur(rays, 1.5), (255, 232, 150, 170))
    c.fill(c.mask().point(lambda v: 255), c.radial(cx, cy, w * 0.42, (255, 250, 220, 255), (255, 200, 80, 0)))
    return c.result()


@painter
def burst_wave(w, h, a, lang):
    c = Canvas(w, h, ss=2)
    r = min(w, h) / 2 - 10
    ring = c.sub(c.m_circle(w / 2, h / 2, r + 3), c.m_circle(w / 2, h / 2, r - 3))
    c.glow(ring, 4, (255, 140, 190, 200))
    c.fill(ring, (255, 240, 248))
    return c.result()


@painter
def confetti(w, h, a, lang):
    c = Canvas(w, h)
    col = tuple(a["color"])
    shape = a["shape"]
    if shape == "ribbon":
        m = c.m_rrect((2, 2, w - 2, h - 2), 2)
    elif shape == "circle":
        m = c.m_circle(w / 2, h / 2, min(w, h) / 2 - 2)
    elif shape == "triangle":
        m = c.m_poly([(w / 2, 2), (w - 2, h - 2), (2, h - 2)])
    elif shape == "star":
        m = icons.star(c, w / 2, h / 2 + 1, min(w, h) - 2)
    elif shape == "curl":
        m = c.m_arc(w / 2, h / 2 + 4, w / 2 - 5, 200, 340, 4.5)
    elif shape == "diamond":
        m = c.m_poly([(w / 2, 1.5), (w - 2, h / 2), (w / 2, h - 1.5), (2, h / 2)])
    else:
        raise ValueError(shape)
    c.fill(m, c.vgrad([(0, shade(col, 1.25)), (1, shade(col, 0.85))]))
    return c.result()


@painter
def wait_base(w, h, a, lang):
    c = Canvas(w, h)
    m = c.m_rrect((4, 4, w - 4, h - 4), 30)
    c.fill(m, (15, 17, 39, 175))
    c.fill(c.sub(m, c.m_rrect((5.5, 5.5, w - 5.5, h - 5.5), 28.5)), (255, 255, 255, 40))
    return c.result()


@painter
def dot(w, h, a, lang):
    c = Canvas(w, h)
    m = c.m_circle(w / 2, h / 2, min(w, h) / 2 - 1.5)
    c.fill(m, tuple(a.get("color", WHITE)))
    return c.result()
