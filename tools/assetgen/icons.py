"""Icon silhouettes as masks: each function draws one icon of about s x s final pixels
centred on (cx, cy) of a Canvas and returns the mask, so a painter can fill it white on a
button, grey in a list or gold on a badge."""

import math


def pause(c, cx, cy, s):
    m = c.mask()
    bw, bh = s * 0.22, s * 0.72
    for dx in (-s * 0.2, s * 0.2):
        c.m_rrect((cx + dx - bw / 2, cy - bh / 2, cx + dx + bw / 2, cy + bh / 2), bw * 0.35, m)
    return m


def play(c, cx, cy, s):
    r = s * 0.42
    return c.m_poly([(cx - r * 0.7, cy - r), (cx + r, cy), (cx - r * 0.7, cy + r)])


def reset(c, cx, cy, s):
    """Two arrows chasing each other round a circle."""
    m = c.mask()
    r, w = s * 0.33, s * 0.13
    for start in (200, 20):
        c.m_arc(cx, cy, r, start + 18, start + 138, w, m)
        a = math.radians(start + 150)
        tx, ty = cx + r * math.cos(a), cy + r * math.sin(a)
        # arrow head pointing along the clockwise tangent
        tang = a + math.pi / 2
        nx, ny = math.cos(a), math.sin(a)
        hx, hy = math.cos(tang), math.sin(tang)
        hs = s * 0.17
        c.m_poly([(tx + hx * hs * 0.9, ty + hy * hs * 0.9),
                  (tx - hx * hs * 0.35 + nx * hs, ty - hy * hs * 0.35 + ny * hs),
                  (tx - hx * hs * 0.35 - nx * hs, ty - hy * hs * 0.35 - ny * hs)], m)
    return m


def scissors(c, cx, cy, s):
    m = c.mask()
    ring_r, ring_w = s * 0.15, s * 0.08
    pivot = (cx, cy + s * 0.04)
    for side in (-1, 1):
        ring = (cx + side * s * 0.21, cy + s * 0.3)
        tip = (cx - side * s * 0.19, cy - s * 0.47)
        ux, uy = tip[0] - pivot[0], tip[1] - pivot[1]
        n = math.hypot(ux, uy)
        ux, uy = ux / n, uy / n
        nx, ny = -uy, ux
        wb, wt = s * 0.075, s * 0.012
        c.m_poly([(pivot[0] + nx * wb - ux * s * 0.06, pivot[1] + ny * wb - uy * s * 0.06),
                  (tip[0] + nx * wt, tip[1] + ny * wt), (tip[0] - nx * wt, tip[1] - ny * wt),
                  (pivot[0] - nx * wb - ux * s * 0.06, pivot[1] - ny * wb - uy * s * 0.06)], m)
        edge = (ring[0] - side * ring_r * 0.55, ring[1] - ring_r * 0.8)
        c.m_line([pivot, edge], s * 0.1, m)
        outer = c.m_circle(ring[0], ring[1], ring_r + ring_w / 2)
        hole = c.m_circle(ring[0], ring[1], ring_r - ring_w / 2)
        m = c.sub(c.add(m, outer), hole)
    return c.sub(m, c.m_circle(pivot[0], pivot[1], s * 0.03))


def gear(c, cx, cy, s):
    m = c.mask()
    r_out, r_in, teeth = s * 0.47, s * 0.36, 8
    c.m_circle(cx, cy, r_in, m)
    for i in range(teeth):
        a = 2 * math.pi * i / teeth
        hw = s * 0.1
        pts = []
        for (d, t) in ((r_in * 0.9, -hw * 1.15), (r_out, -hw * 0.8), (r_out, hw * 0.8), (r_in * 0.9, hw * 1.15)):
            pts.append((cx + math.cos(a) * d - math.sin(a) * t, cy + math.sin(a) * d + math.cos(a) * t))
        c.m_poly(pts, m)
    return c.sub(m, c.m_circle(cx, cy, s * 0.15))


def trophy(c, cx, cy, s):
    m = c.mask()
    top, cup_w = cy - s * 0.42, s * 0.56
    # cup: a rounded bowl
    c.m_poly([(cx - cup_w / 2, top), (cx + cup_w / 2, top), (cx + cup_w * 0.42, cy + s * 0.02),
              (cx - cup_w * 0.42, cy + s * 0.02)], m)
    c.m_ellipse((cx - cup_w * 0.42, cy - s * 0.2, cx + cup_w * 0.42, cy + s * 0.2), m)
    # handles
    for side in (-1, 1):
        hx = cx + side * cup_w * 0.5
        ring = c.m_ellipse((hx - s * 0.16, top + s * 0.02, hx + s * 0.16, top + s * 0.34))
        hole = c.m_ellipse((hx - s * 0.08, top + s * 0.09, hx + s * 0.08, top + s * 0.27))
        m = c.add(m, c.sub(ring, hole))
    # stem and base
    c.m_rrect((cx - s * 0.07, cy + s * 0.12, cx + s * 0.07, cy + s * 0.3), s * 0.02, m)
    c.m_rrect((cx - s * 0.27, cy + s * 0.28, cx + s * 0.27, cy + s * 0.42), s * 0.04, m)
    # star on the cup
    m = c.sub(m, star(c, cx, cy - s * 0.17, s * 0.26))
    return m


def star(c, cx, cy, s, points=5, inner=0.45, rot=-90):
    pts = []
    for i in range(points * 2):
        r = s / 2 if i % 2 == 0 else s / 2 * inner
        a = math.radians(rot + 180 * i / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return c.m_poly(pts)


def mail(c, cx, cy, s):
    w, h = s * 0.9, s * 0.62
    box = (cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2)
    m = c.m_rrect(box, s * 0.08)
    flap = c.m_line([(box[0] + s * 0.05, box[1] + s * 0.06), (cx, cy + s * 0.06),
                     (box[2] - s * 0.05, box[1] + s * 0.06)], s * 0.075)
    return c.sub(m, flap)


def home(c, cx, cy, s):
    m = c.mask()
    c.m_poly([(cx, cy - s * 0.46), (cx + s * 0.48, cy - s * 0.02), (cx + s * 0.36, cy - s * 0.02),
              (cx + s * 0.36, cy + s * 0.42), (cx - s * 0.36, cy + s * 0.42),
              (cx - s * 0.36, cy - s * 0.02), (cx - s * 0.48, cy - s * 0.02)], m)
    door = c.m_rrect((cx - s * 0.1, cy + s * 0.1, cx + s * 0.1, cy + s * 0.43), s * 0.05)
    return c.sub(m, door)


def person(c, cx, cy, s):
    m = c.m_circle(cx, cy - s * 0.18, s * 0.2)
    body = c.m_ellipse((cx - s * 0.38, cy + s * 0.08, cx + s * 0.38, cy + s * 0.7))
    body = c.inter(body, c.m_rrect((cx - s, cy, cx + s, cy + s * 0.44), 0))
    return c.add(m, body)


def close(c, cx, cy, s):
    m = c.mask()
    d = s * 0.36
    c.m_line([(cx - d, cy - d), (cx + d, cy + d)], s * 0.16, m)
    c.m_line([(cx - d, cy + d), (cx + d, cy - d)], s * 0.16, m)
    return m


def question(c, cx, cy, s):
    return c.m_text((cx, cy + s * 0.04), "?", "latin", s * 0.95)


def pen(c, cx, cy, s):
    m = c.mask()
    a = math.radians(-45)
    ux, uy = math.cos(a), math.sin(a)
    nx, ny = -uy, ux
    L, W = s * 0.5, s * 0.13
    # body from lower left to upper right
    p0 = (cx - ux * L * 0.55, cy - uy * L * 0.55)
    p1 = (cx + ux * L * 0.8, cy + uy * L * 0.8)
    c.m_poly([(p0[0] + nx * W, p0[1] + ny * W), (p1[0] + nx * W, p1[1] + ny * W),
              (p1[0] - nx * W, p1[1] - ny * W), (p0[0] - nx * W, p0[1] - ny * W)], m)
    tip = (cx - ux * L * 0.95, cy - uy * L * 0.95)
    c.m_poly([(p0[0] + nx * W, p0[1] + ny * W), tip, (p0[0] - nx * W, p0[1] - ny * W)], m)
    gap = c.m_line([(p1[0] - ux * s * 0.14 + nx * W * 1.3, p1[1] - uy * s * 0.14 + ny * W * 1.3),
                    (p1[0] - ux * s * 0.14 - nx * W * 1.3, p1[1] - uy * s * 0.14 - ny * W * 1.3)],
                   s * 0.05, round_caps=False)
    return c.sub(m, gap)


def tick(c, cx, cy, s):
    return c.m_line([(cx - s * 0.34, cy + s * 0.02), (cx - s * 0.08, cy + s * 0.28),
                     (cx + s * 0.36, cy - s * 0.26)], s * 0.16)


def refresh(c, cx, cy, s):
    m = c.m_arc(cx, cy, s * 0.34, 30, 300, s * 0.12)
    a = math.radians(300)
    tx, ty = cx + s * 0.34 * math.cos(a), cy + s * 0.34 * math.sin(a)
    hs = s * 0.2
    c.m_poly([(tx + hs * 0.9, ty + hs * 0.25), (tx - hs * 0.3, ty - hs * 0.75), (tx - hs * 0.45, ty + hs * 0.55)], m)
    return m


def snowflake(c, cx, cy, s):
    m = c.mask()
    r, w = s * 0.48, s * 0.12
    for i in range(3):
        a = math.radians(90 + 60 * i)
        dx, dy = math.cos(a) * r, math.sin(a) * r
        c.m_line([(cx - dx, cy - dy), (cx + dx, cy + dy)], w, m)
    for i in range(6):
        a = math.radians(90 + 60 * i)
        bx, by = cx + math.cos(a) * r * 0.55, cy + math.sin(a) * r * 0.55
        for side in (-1, 1):
            b = a + side * math.radians(45)
            c.m_line([(bx, by), (bx + math.cos(b) * r * 0.32, by + math.sin(b) * r * 0.32)], w * 0.8, m)
    return m


def location(c, cx, cy, s):
    m = c.m_circle(cx, cy - s * 0.12, s * 0.3)
    c.m_poly([(cx - s * 0.26, cy - s * 0.0), (cx + s * 0.26, cy - s * 0.0), (cx, cy + s * 0.46)], m)
    return c.sub(m, c.m_circle(cx, cy - s * 0.12, s * 0.12))


def magnifier(c, cx, cy, s):
    ring = c.sub(c.m_circle(cx - s * 0.08, cy - s * 0.08, s * 0.32), c.m_circle(cx - s * 0.08, cy - s * 0.08, s * 0.2))
    return c.add(ring, c.m_line([(cx + s * 0.16, cy + s * 0.16), (cx + s * 0.42, cy + s * 0.42)], s * 0.14))


ICONS = {
    "pause": pause, "play": play, "reset": reset, "scissors": scissors, "gear": gear,
    "trophy": trophy, "star": star, "mail": mail, "home": home, "person": person,
    "close": close, "question": question, "pen": pen, "tick": tick, "refresh": refresh,
    "snowflake": snowflake, "location": location, "magnifier": magnifier,
}
