#!/usr/bin/python3
"""Writes "Quorvane Symbols", the program's symbol font, as a TrueType file.

Usage: make_symbol_font.py OUT.ttf

A symbol character map (Windows platform, symbol encoding: codes U+F020 upwards stand for
the byte codes 0x20 upwards). Glyph '2' is a plain rectangle, '3' to '5' rounded
rectangles with corners of 7, 14 and 21 % of the longer side, and every other code from
'!' a simple shape, its glyph named after it ("FivePointStar"). Every outline is one or more non-overlapping contours (outer
contours clockwise, holes counter-clockwise), so that fills with either winding rule agree.
The same script always writes the same bytes: the timestamps are fixed.
"""

import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4, table__c_m_a_p

FAMILY = "Quorvane Symbols"
UPM = 1000
ASCENT, DESCENT = 800, -200
# Every shape fills the box (LEFT, BOTTOM)-(RIGHT, TOP): the whole em.
LEFT, RIGHT, BOTTOM, TOP = 0, 1000, DESCENT, ASCENT
CX, CY, RX, RY = 500, 300, 500, 500
# 1 January 2024, in seconds since 1904 (the font's epoch).
TIMESTAMP = 3786825600


class Contour:
    """A closed outline as TrueType points (x, y, on-curve)."""

    def __init__(self):
        self.points = []

    def line(self, x, y):
        point = (round(x), round(y), True)
        if not self.points or self.points[-1] != point:
            self.points.append(point)
        return self

    def arc(self, cx, cy, rx, ry, a0, a1):
        """An elliptic arc from angle a0 to a1 (degrees, counter-clockwise), as quadratic
        segments of at most 45 degrees."""
        n = max(1, math.ceil(abs(a1 - a0) / 45 - 1e-9))
        step = (a1 - a0) / n
        self.line(cx + rx * math.cos(math.radians(a0)), cy + ry * math.sin(math.radians(a0)))
        k = 1 / math.cos(math.radians(step / 2))
        for i in range(n):
            mid = math.radians(a0 + (i + 0.5) * step)
            end = math.radians(a0 + (i + 1) * step)
            self.points.append((round(cx + k * rx * math.cos(mid)), round(cy + k * ry * math.sin(mid)), False))
            self.points.append((round(cx + rx * math.cos(end)), round(cy + ry * math.sin(end)), True))
        return self

    def area(self):
        p = self.points
        return sum(p[i][0] * p[(i + 1) % len(p)][1] - p[(i + 1) % len(p)][0] * p[i][1] for i in range(len(p))) / 2

    def oriented(self, clockwise):
        pts = list(self.points)
        if pts[0] == pts[-1]:
            pts.pop()
        c = Contour()
        c.points = pts
        if (c.area() < 0) != clockwise:
            c.points = [pts[0]] + pts[:0:-1]
        return c


def polygon(points):
    c = Contour()
    for x, y in points:
        c.line(x, y)
    return c


def fit(points):
    """Points given in the unit square (0..1, y up) scaled to the glyph box."""
    return [(LEFT + x * (RIGHT - LEFT), BOTTOM + y * (TOP - BOTTOM)) for x, y in points]


def ellipse(cx=CX, cy=CY, rx=RX, ry=RY):
    return Contour().arc(cx, cy, rx, ry, 0, 360)


def regular(n, rotation=90):
    return polygon([(CX + RX * math.cos(math.radians(rotation + 360 * i / n)),
                     CY + RY * math.sin(math.radians(rotation + 360 * i / n))) for i in range(n)])


def star(n, inner, rotation=90):
    pts = []
    for i in range(2 * n):
        r = 1 if i % 2 == 0 else inner
        a = math.radians(rotation + 180 * i / n)
        pts.append((CX + RX * r * math.cos(a), CY + RY * r * math.sin(a)))
    return polygon(pts)


def rounded_rect(x0, y0, x1, y1, r):
    c = Contour()
    c.arc(x1 - r, y1 - r, r, r, 0, 90)
    c.arc(x0 + r, y1 - r, r, r, 90, 180)
    c.arc(x0 + r, y0 + r, r, r, 180, 270)
    c.arc(x1 - r, y0 + r, r, r, 270, 360)
    return c


def sampled(fn, n=96):
    """A smooth closed curve from a function of t in [0, 1), sampled into short lines."""
    return polygon([fn(i / n) for i in range(n)])


def heart(t):
    a = 2 * math.pi * t
    x = 16 * math.sin(a) ** 3
    y = 13 * math.cos(a) - 5 * math.cos(2 * a) - 2 * math.cos(3 * a) - math.cos(4 * a)
    return (CX + x / 16 * RX, CY + 40 + (y - 0.5) / 14.5 * (RY - 40))


def speech_bubble():
    r = 120
    c = Contour()
    c.arc(RIGHT - r, TOP - r, r, r, 0, 90)
    c.arc(LEFT + r, TOP - r, r, r, 90, 180)
    c.arc(LEFT + r, 50 + r, r, r, 180, 270)
    c.line(200, 50).line(120, BOTTOM).line(420, 50)
    c.arc(RIGHT - r, 50 + r, r, r, 270, 360)
    return c


def oval_bubble():
    c = Contour()
    cy, ry = 360, 440
    c.arc(CX, cy, RX, ry, -60, 235)
    c.line(150, BOTTOM)
    return c


def cloud(t):
    a = 2 * math.pi * t
    r = 1 - 0.1 * (1 - abs(math.sin(5 * a)))
    return (CX + RX * r * math.cos(a), CY + RY * r * math.sin(a))


def crescent():
    # The outer circle's arc on the left, the inner (cut-away) circle's arc back.
    ax, ay, ar = CX, CY, 500
    bx, by, br = 760, 380, 430
    d = math.hypot(bx - ax, by - ay)
    a = (ar * ar - br * br + d * d) / (2 * d)
    h = math.sqrt(ar * ar - a * a)
    mx, my = ax + a * (bx - ax) / d, ay + a * (by - ay) / d
    p1 = (mx + h * (by - ay) / d, my - h * (bx - ax) / d)
    p2 = (mx - h * (by - ay) / d, my + h * (bx - ax) / d)
    angle = lambda cx, cy, p: math.degrees(math.atan2(p[1] - cy, p[0] - cx))
    a_start, a_end = angle(ax, ay, p2), angle(ax, ay, p1)
    while a_end <= a_start:
        a_end += 360
    b_start, b_end = angle(bx, by, p1), angle(bx, by, p2)
    while b_end >= b_start:
        b_end -= 360
    c = Contour()
    c.arc(ax, ay, ar, ar, a_start, a_end)
    c.arc(bx, by, br, br, b_start, b_end)
    return c


def sun():
    shapes = [(ellipse(rx=290, ry=290), True)]
    for i in range(8):
        a = math.radians(90 + 45 * i)
        w = math.radians(9)
        shapes.append((polygon([(CX + 350 * math.cos(a - w), CY + 350 * math.sin(a - w)),
                                (CX + 500 * math.cos(a), CY + 500 * math.sin(a)),
                                (CX + 350 * math.cos(a + w), CY + 350 * math.sin(a + w))]), True))
    return shapes


def ring(inner=0.55):
    return [(ellipse(), True), (ellipse(rx=RX * inner, ry=RY * inner), False)]


def frame():
    return [(polygon(fit([(0, 0), (1, 0), (1, 1), (0, 1)])), True),
            (polygon(fit([(0.18, 0.18), (0.82, 0.18), (0.82, 0.82), (0.18, 0.82)])), False)]


def plus(w=1 / 3, rotation=0):
    a, b = 0.5 - w / 2, 0.5 + w / 2
    pts = [(a, 0), (b, 0), (b, a), (1, a), (1, b), (b, b), (b, 1), (a, 1), (a, b), (0, b), (0, a), (a, a)]
    if rotation:
        s = math.sqrt(0.5)
        rot = lambda x, y: (0.5 + ((x - 0.5) - (y - 0.5)) * s * 1.3, 0.5 + ((x - 0.5) + (y - 0.5)) * s * 1.3)
        pts = [rot(x, y) for x, y in [(a, -0.1), (b, -0.1), (b, a), (1.1, a), (1.1, b), (b, b), (b, 1.1), (a, 1.1),
                                      (a, b), (-0.1, b), (-0.1, a), (a, a)]]
    return polygon(fit(pts))


def teardrop():
    c = Contour()
    c.arc(CX, 170, 370, 370, -40, 220)
    c.line(CX, TOP)
    return c


def pie():
    c = Contour()
    c.line(CX, CY)
    c.arc(CX, CY, RX, RY, 35, 325)
    return c


def wave_flag(t):
    # Along the top edge right to left, then the bottom edge left to right.
    if t < 0.5:
        x = 1 - 2 * t
        return fit([(x, 0.88 + 0.1 * math.sin(2 * math.pi * x))])[0]
    x = 2 * t - 1
    return fit([(x, 0.12 + 0.1 * math.sin(2 * math.pi * x))])[0]


def plaque():
    r = 160
    c = Contour()
    c.arc(RIGHT, TOP, r, r, 270, 180)
    c.arc(LEFT, TOP, r, r, 360, 270)
    c.arc(LEFT, BOTTOM, r, r, 90, 0)
    c.arc(RIGHT, BOTTOM, r, r, 180, 90)
    return c


def shield():
    c = Contour()
    c.line(LEFT, TOP).line(RIGHT, TOP).line(RIGHT, 380)
    c.arc(CX, 380, RX, 580, 0, -90)
    c.arc(CX, 380, RX, 580, 270, 180)
    return c


def semicircle():
    c = Contour()
    c.arc(CX, BOTTOM, RX, TOP - BOTTOM, 0, 180)
    return c


ARROW = [(0, 0.3), (0.6, 0.3), (0.6, 0), (1, 0.5), (0.6, 1), (0.6, 0.7), (0, 0.7)]


def turned(points, quarter):
    """Unit-square points turned by quarter turns counter-clockwise about the centre."""
    for _ in range(quarter):
        points = [(1 - y, x) for x, y in points]
    return points


# The glyph of each byte code, as (contour, outer) pairs.
SHAPES = {
    '!': [(ellipse(), True)],
    '"': [(polygon(fit([(0.5, 1), (1, 0), (0, 0)])), True)],
    '#': [(polygon(fit([(0, 1), (0, 0), (1, 0)])), True)],
    '$': [(polygon(fit([(0.5, 1), (1, 0.5), (0.5, 0), (0, 0.5)])), True)],
    '%': [(regular(5), True)],
    '&': [(regular(6, 0), True)],
    "'": [(regular(8, 22.5), True)],
    '(': [(polygon(fit([(0.25, 1), (1, 1), (0.75, 0), (0, 0)])), True)],
    ')': [(polygon(fit([(0.25, 1), (0.75, 1), (1, 0), (0, 0)])), True)],
    '*': [(plus(), True)],
    '+': [(star(4, 0.38), True)],
    ',': [(star(5, 0.4), True)],
    '-': [(star(6, 0.55), True)],
    '.': [(star(8, 0.6), True)],
    '/': [(star(16, 0.78), True)],
    '0': [(sampled(heart), True)],
    '1': [(speech_bubble(), True)],
    '2': [(polygon(fit([(0, 0), (1, 0), (1, 1), (0, 1)])), True)],
    '3': [(rounded_rect(LEFT, BOTTOM, RIGHT, TOP, 35), True)],
    '4': [(rounded_rect(LEFT, BOTTOM, RIGHT, TOP, 70), True)],
    '5': [(rounded_rect(LEFT, BOTTOM, RIGHT, TOP, 105), True)],
    '6': [(oval_bubble(), True)],
    '7': [(sampled(cloud, 120), True)],
    '8': [(polygon(fit(ARROW)), True)],
    '9': [(polygon(fit(turned(ARROW, 2))), True)],
    ':': [(polygon(fit(turned(ARROW, 1))), True)],
    ';': [(polygon(fit(turned(ARROW, 3))), True)],
    '<': [(polygon(fit([(0, 0.5), (0.3, 1), (0.3, 0.7), (0.7, 0.7), (0.7, 1), (1, 0.5), (0.7, 0), (0.7, 0.3),
                        (0.3, 0.3), (0.3, 0)])), True)],
    '=': [(polygon(fit(turned([(0, 0.5), (0.3, 1), (0.3, 0.7), (0.7, 0.7), (0.7, 1), (1, 0.5), (0.7, 0),
                               (0.7, 0.3), (0.3, 0.3), (0.3, 0)], 1))), True)],
    '>': [(polygon(fit([(0, 1), (0.45, 1), (1, 0.5), (0.45, 0), (0, 0), (0.55, 0.5)])), True)],
    '?': [(polygon(fit([(0, 1), (0.7, 1), (1, 0.5), (0.7, 0), (0, 0)])), True)],
    '@': ring(),
    'A': frame(),
    'B': [(crescent(), True)],
    'C': [(polygon(fit([(0.55, 1), (0.15, 0.45), (0.45, 0.45), (0.3, 0), (0.85, 0.6), (0.55, 0.6), (0.8, 1)])), True)],
    'D': sun(),
    'E': [(plus(0.28, rotation=45), True)],
    'F': [(polygon(fit([(0, 1), (1, 1), (0.5, 0)])), True)],
    'G': [(semicircle(), True)],
    'H': [(pie(), True)],
    'I': [(teardrop(), True)],
    'J': [(shield(), True)],
    'K': [(sampled(wave_flag, 128), True)],
    'L': [(plaque(), True)],
}


# The glyph names, kept in the font: each says what its shape is, in words run together
# (a screen reader reads a cell of the shape chooser by it).
NAMES = {
    '!': 'Oval', '"': 'IsoscelesTriangle', '#': 'RightTriangle', '$': 'Diamond', '%': 'Pentagon',
    '&': 'Hexagon', "'": 'Octagon', '(': 'Parallelogram', ')': 'Trapezoid', '*': 'Cross',
    '+': 'FourPointStar', ',': 'FivePointStar', '-': 'SixPointStar', '.': 'EightPointStar',
    '/': 'SixteenPointStar', '0': 'Heart', '1': 'RectangularCallout', '2': 'Rectangle',
    '3': 'RoundedRectangleSmallCorners', '4': 'RoundedRectangleMediumCorners',
    '5': 'RoundedRectangleLargeCorners', '6': 'OvalCallout', '7': 'Cloud', '8': 'RightArrow',
    '9': 'LeftArrow', ':': 'UpArrow', ';': 'DownArrow', '<': 'LeftRightArrow', '=': 'UpDownArrow',
    '>': 'Chevron', '?': 'PentagonArrow', '@': 'Ring', 'A': 'Frame', 'B': 'CrescentMoon',
    'C': 'LightningBolt', 'D': 'Sun', 'E': 'DiagonalCross', 'F': 'InvertedTriangle', 'G': 'Semicircle',
    'H': 'Pie', 'I': 'Teardrop', 'J': 'Shield', 'K': 'Wave', 'L': 'Plaque',
}


def draw(pen, shapes):
    for contour, outer in shapes:
        pts = contour.oriented(clockwise=outer).points
        # Start on an on-curve point.
        start = next(i for i, p in enumerate(pts) if p[2])
        pts = pts[start:] + pts[:start]
        pen.moveTo(pts[0][:2])
        pending = []
        for x, y, on in pts[1:]:
            if on:
                if pending:
                    pen.qCurveTo(*pending, (x, y))
                    pending = []
                else:
                    pen.lineTo((x, y))
            else:
                pending.append((x, y))
        if pending:
            pen.qCurveTo(*pending, pts[0][:2])
        pen.closePath()


def build(path):
    assert NAMES.keys() == SHAPES.keys()
    names = ['.notdef'] + [NAMES[code] for code in sorted(SHAPES)]
    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(names)
    glyphs, metrics = {}, {}
    pen = TTGlyphPen(None)
    draw(pen, [(polygon([(50, DESCENT), (450, DESCENT), (450, 600), (50, 600)]), True),
               (polygon([(100, DESCENT + 50), (400, DESCENT + 50), (400, 550), (100, 550)]), False)])
    glyphs['.notdef'] = pen.glyph()
    metrics['.notdef'] = (500, 50)
    for code in sorted(SHAPES):
        pen = TTGlyphPen(None)
        draw(pen, SHAPES[code])
        name = NAMES[code]
        glyphs[name] = pen.glyph()
        metrics[name] = (RIGHT - LEFT, 0)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (w, glyphs[n].xMin if hasattr(glyphs[n], 'xMin') else lsb)
                               for n, (w, lsb) in metrics.items()})
    fb.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT)

    # The symbol character map: byte code c at U+F000 + c.
    cmap = table__c_m_a_p()
    cmap.tableVersion = 0
    sub = cmap_format_4(4)
    sub.platformID, sub.platEncID, sub.language = 3, 0, 0
    sub.cmap = {0xF000 + ord(code): NAMES[code] for code in SHAPES}
    cmap.tables = [sub]
    fb.font['cmap'] = cmap

    fb.setupNameTable({
        'copyright': 'Drawn for Trevolt by its own build.',
        'familyName': FAMILY,
        'styleName': 'Regular',
        'uniqueFontIdentifier': 'Quorvane: ' + FAMILY + ' 1.000',
        'fullName': FAMILY,
        'version': 'Version 1.000',
        'psName': 'QuorvaneSymbols',
    }, mac=False)
    # Names of a symbol font are in the symbol encoding of the Windows platform.
    for record in fb.font['name'].names:
        record.platEncID = 0
    codes = sorted(0xF000 + ord(code) for code in SHAPES)
    fb.setupOS2(version=4, usWeightClass=400, usWidthClass=5, fsType=0, achVendID='QRVN',
                sTypoAscender=ASCENT, sTypoDescender=DESCENT, sTypoLineGap=0,
                usWinAscent=ASCENT, usWinDescent=-DESCENT,
                ulUnicodeRange1=0, ulUnicodeRange2=1 << 28,  # bit 60: private use area
                ulUnicodeRange3=0, ulUnicodeRange4=0,
                ulCodePageRange1=1 << 31, ulCodePageRange2=0,  # symbol character set
                usFirstCharIndex=codes[0], usLastCharIndex=codes[-1],
                sxHeight=500, sCapHeight=700, usDefaultChar=0, usBreakChar=0xF020, usMaxContext=0,
                fsSelection=0x40)
    fb.setupPost(keepGlyphNames=True)
    fb.updateHead(created=TIMESTAMP, modified=TIMESTAMP, fontRevision=1.0)
    fb.font.recalcTimestamp = False
    fb.save(path)


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit('usage: make_symbol_font.py OUT.ttf')
    build(sys.argv[1])
