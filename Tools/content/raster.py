"""A small anti-aliased 2D rasteriser: shapes as signed distances, painted onto RGBA canvases.

Every shape answers `sd(x, y)`, its signed distance in pixels (negative inside), and `bounds()`.
Edges are anti-aliased analytically from the distance (one sample per pixel), which is sharper and
far cheaper than supersampling; soft shadows and glows are the same test with a wider edge. Canvases
are cut into small tiles and a tile whose centre lies farther from the edge than its own radius is
skipped or filled whole, so large shapes cost little more than their outline.

Coordinates are pixels with y pointing down. Colours are (r, g, b) or (r, g, b, a) in 0..255.
Standard library only; the same input always gives the same bytes.
"""
import math
import struct
import zlib
from array import array

TILE = 8
TILE_RADIUS = TILE * 0.7072


# --- colours ------------------------------------------------------------------------------------

def rgba(colour):
    """A colour as four floats 0..1."""
    if len(colour) == 3:
        return (colour[0] / 255, colour[1] / 255, colour[2] / 255, 1.0)
    return (colour[0] / 255, colour[1] / 255, colour[2] / 255, colour[3] / 255)


def lighten(colour, amount):
    return tuple(round(c + (255 - c) * amount) for c in colour[:3]) + tuple(colour[3:])


def darken(colour, amount):
    return tuple(round(c * (1 - amount)) for c in colour[:3]) + tuple(colour[3:])


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def luminance(colour):
    return (0.299 * colour[0] + 0.587 * colour[1] + 0.114 * colour[2]) / 255


# --- paints: a colour, or a function of the point ---------------------------------------------

class Linear:
    """A linear gradient from colour a at point p0 to colour b at point p1, clamped beyond."""

    def __init__(self, p0, a, p1, b):
        self.x0, self.y0 = p0
        dx, dy = p1[0] - p0[0], p1[1] - p0[1]
        length2 = max(1e-9, dx * dx + dy * dy)
        self.ux, self.uy = dx / length2, dy / length2
        self.a, self.b = rgba(a), rgba(b)

    def __call__(self, x, y):
        t = (x - self.x0) * self.ux + (y - self.y0) * self.uy
        t = 0.0 if t < 0 else 1.0 if t > 1 else t
        a, b = self.a, self.b
        return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t,
                a[2] + (b[2] - a[2]) * t, a[3] + (b[3] - a[3]) * t)


class Radial:
    """A radial gradient from colour a at the centre to colour b at radius r."""

    def __init__(self, centre, a, radius, b):
        self.cx, self.cy = centre
        self.radius = radius
        self.a, self.b = rgba(a), rgba(b)

    def __call__(self, x, y):
        t = min(1.0, math.hypot(x - self.cx, y - self.cy) / self.radius)
        a, b = self.a, self.b
        return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t,
                a[2] + (b[2] - a[2]) * t, a[3] + (b[3] - a[3]) * t)


def vertical(shape, top, bottom):
    """A top-to-bottom gradient over the shape's own height: the friendly 'lit from above' look."""
    x0, y0, x1, y1 = shape.bounds()
    return Linear((0, y0), top, (0, y1), bottom)


# --- shapes -------------------------------------------------------------------------------------

class Shape:
    def __or__(self, other):
        return Union(self, other)

    def __and__(self, other):
        return Intersect(self, other)

    def __sub__(self, other):
        return Subtract(self, other)

    def grow(self, amount):
        return Offset(self, amount)

    def outline(self, width):
        return Stroke(self, width)

    def moved(self, dx, dy):
        return Transform(self, dx=dx, dy=dy)

    def rotated(self, degrees, cx, cy):
        return Transform(self, angle=degrees, cx=cx, cy=cy)

    def scaled(self, sx, sy, cx, cy):
        return Transform(self, sx=sx, sy=sy, cx=cx, cy=cy)


class Circle(Shape):
    def __init__(self, cx, cy, r):
        self.cx, self.cy, self.r = cx, cy, r

    def sd(self, x, y):
        return math.hypot(x - self.cx, y - self.cy) - self.r

    def bounds(self):
        return (self.cx - self.r, self.cy - self.r, self.cx + self.r, self.cy + self.r)


class Ellipse(Shape):
    """Close to a true distance near the edge, which is where anti-aliasing needs it."""

    def __init__(self, cx, cy, rx, ry):
        self.cx, self.cy, self.rx, self.ry = cx, cy, rx, ry

    def sd(self, x, y):
        px, py = (x - self.cx) / self.rx, (y - self.cy) / self.ry
        k0 = math.hypot(px, py)
        k1 = math.hypot(px / self.rx, py / self.ry)
        if k1 == 0:
            return -min(self.rx, self.ry)
        return k0 * (k0 - 1) / k1

    def bounds(self):
        return (self.cx - self.rx, self.cy - self.ry, self.cx + self.rx, self.cy + self.ry)


class Box(Shape):
    """A rectangle from (x0, y0) to (x1, y1) with rounded corners."""

    def __init__(self, x0, y0, x1, y1, radius=0.0):
        self.cx, self.cy = (x0 + x1) / 2, (y0 + y1) / 2
        self.hw, self.hh = abs(x1 - x0) / 2, abs(y1 - y0) / 2
        self.radius = min(radius, self.hw, self.hh)

    def sd(self, x, y):
        qx = abs(x - self.cx) - self.hw + self.radius
        qy = abs(y - self.cy) - self.hh + self.radius
        if qx > 0 and qy > 0:
            return math.hypot(qx, qy) - self.radius
        return (qx if qx > qy else qy) - self.radius

    def bounds(self):
        return (self.cx - self.hw, self.cy - self.hh, self.cx + self.hw, self.cy + self.hh)


class Polygon(Shape):
    """Any simple polygon; `round` rounds its corners outward by that many pixels."""

    def __init__(self, points, round=0.0):
        self.points = [(float(x), float(y)) for x, y in points]
        n = len(self.points)
        self.edges = []
        for i in range(n):
            ax, ay = self.points[i]
            bx, by = self.points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            self.edges.append((ax, ay, bx, by, ex, ey, 1.0 / max(1e-12, ex * ex + ey * ey)))
        self.round = round

    def sd(self, x, y):
        best = 1e18
        inside = False
        for ax, ay, bx, by, ex, ey, inv in self.edges:
            wx, wy = x - ax, y - ay
            t = (wx * ex + wy * ey) * inv
            t = 0.0 if t < 0 else 1.0 if t > 1 else t
            dx, dy = wx - ex * t, wy - ey * t
            d2 = dx * dx + dy * dy
            if d2 < best:
                best = d2
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        d = math.sqrt(best)
        return (-d if inside else d) - self.round

    def bounds(self):
        xs = [p[0] for p in self.points]
        ys = [p[1] for p in self.points]
        r = self.round
        return (min(xs) - r, min(ys) - r, max(xs) + r, max(ys) + r)


class Capsule(Shape):
    """A thick line from a to b with round ends: strokes, stems, strings, handles."""

    def __init__(self, a, b, width):
        self.ax, self.ay = a
        self.bx, self.by = b
        self.ex, self.ey = b[0] - a[0], b[1] - a[1]
        self.inv = 1.0 / max(1e-12, self.ex * self.ex + self.ey * self.ey)
        self.r = width / 2

    def sd(self, x, y):
        wx, wy = x - self.ax, y - self.ay
        t = (wx * self.ex + wy * self.ey) * self.inv
        t = 0.0 if t < 0 else 1.0 if t > 1 else t
        return math.hypot(wx - self.ex * t, wy - self.ey * t) - self.r

    def bounds(self):
        r = self.r
        return (min(self.ax, self.bx) - r, min(self.ay, self.by) - r,
                max(self.ax, self.bx) + r, max(self.ay, self.by) + r)


class Arc(Shape):
    """A stroked circular arc from angle a0 to a1 (degrees, clockwise on screen from +x)."""

    def __init__(self, cx, cy, r, a0, a1, width):
        self.cx, self.cy, self.r, self.w = cx, cy, r, width / 2
        self.a0, self.a1 = math.radians(a0), math.radians(a1)
        self.mid = (self.a0 + self.a1) / 2
        self.half = abs(self.a1 - self.a0) / 2
        self.ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (self.a0, self.a1)]

    def sd(self, x, y):
        dx, dy = x - self.cx, y - self.cy
        angle = math.atan2(dy, dx) - self.mid
        angle = (angle + math.pi) % (2 * math.pi) - math.pi
        if abs(angle) <= self.half:
            return abs(math.hypot(dx, dy) - self.r) - self.w
        return min(math.hypot(x - ex, y - ey) for ex, ey in self.ends) - self.w

    def bounds(self):
        r = self.r + self.w
        return (self.cx - r, self.cy - r, self.cx + r, self.cy + r)


class Path(Shape):
    """A stroked polyline: a union of capsules."""

    def __init__(self, points, width):
        self.parts = [Capsule(a, b, width) for a, b in zip(points, points[1:])]

    def sd(self, x, y):
        return min(p.sd(x, y) for p in self.parts)

    def bounds(self):
        return union_bounds(p.bounds() for p in self.parts)


class Union(Shape):
    def __init__(self, *shapes):
        self.shapes = shapes

    def sd(self, x, y):
        return min(s.sd(x, y) for s in self.shapes)

    def bounds(self):
        return union_bounds(s.bounds() for s in self.shapes)


class Blend(Shape):
    """A smooth union: shapes melt into one another within k pixels (clouds, tree crowns)."""

    def __init__(self, k, *shapes):
        self.k, self.shapes = k, shapes

    def sd(self, x, y):
        k = self.k
        d = self.shapes[0].sd(x, y)
        for s in self.shapes[1:]:
            e = s.sd(x, y)
            h = max(k - abs(d - e), 0.0) / k
            d = min(d, e) - h * h * k * 0.25
        return d

    def bounds(self):
        x0, y0, x1, y1 = union_bounds(s.bounds() for s in self.shapes)
        return (x0 - self.k, y0 - self.k, x1 + self.k, y1 + self.k)


class Intersect(Shape):
    def __init__(self, a, b):
        self.a, self.b = a, b

    def sd(self, x, y):
        return max(self.a.sd(x, y), self.b.sd(x, y))

    def bounds(self):
        a, b = self.a.bounds(), self.b.bounds()
        return (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))


class Subtract(Shape):
    def __init__(self, a, b):
        self.a, self.b = a, b

    def sd(self, x, y):
        return max(self.a.sd(x, y), -self.b.sd(x, y))

    def bounds(self):
        return self.a.bounds()


class Offset(Shape):
    def __init__(self, shape, amount):
        self.shape, self.amount = shape, amount

    def sd(self, x, y):
        return self.shape.sd(x, y) - self.amount

    def bounds(self):
        x0, y0, x1, y1 = self.shape.bounds()
        a = max(self.amount, 0)
        return (x0 - a, y0 - a, x1 + a, y1 + a)


class Stroke(Shape):
    """The shape's edge as a band of the given width, centred on the edge."""

    def __init__(self, shape, width):
        self.shape, self.w = shape, width / 2

    def sd(self, x, y):
        return abs(self.shape.sd(x, y)) - self.w

    def bounds(self):
        x0, y0, x1, y1 = self.shape.bounds()
        return (x0 - self.w, y0 - self.w, x1 + self.w, y1 + self.w)


class Transform(Shape):
    """Moves, then rotates (degrees, clockwise on screen) and scales about (cx, cy)."""

    def __init__(self, shape, dx=0.0, dy=0.0, angle=0.0, sx=1.0, sy=1.0, cx=0.0, cy=0.0):
        self.shape = shape
        self.dx, self.dy, self.cx, self.cy = dx, dy, cx, cy
        self.cos, self.sin = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        self.sx, self.sy = sx, sy
        self.lipschitz = min(abs(sx), abs(sy))

    def forward(self, x, y):
        x, y = (x - self.cx) * self.sx, (y - self.cy) * self.sy
        return (self.cx + x * self.cos - y * self.sin + self.dx, self.cy + x * self.sin + y * self.cos + self.dy)

    def sd(self, x, y):
        x, y = x - self.dx - self.cx, y - self.dy - self.cy
        lx = (x * self.cos + y * self.sin) / self.sx
        ly = (-x * self.sin + y * self.cos) / self.sy
        return self.shape.sd(lx + self.cx, ly + self.cy) * self.lipschitz

    def bounds(self):
        x0, y0, x1, y1 = self.shape.bounds()
        corners = [self.forward(x, y) for x, y in ((x0, y0), (x1, y0), (x0, y1), (x1, y1))]
        return (min(c[0] for c in corners), min(c[1] for c in corners),
                max(c[0] for c in corners), max(c[1] for c in corners))


class Everywhere(Shape):
    def sd(self, x, y):
        return -1e9

    def bounds(self):
        return (-1e9, -1e9, 1e9, 1e9)


def union_bounds(boxes):
    boxes = list(boxes)
    return (min(b[0] for b in boxes), min(b[1] for b in boxes),
            max(b[2] for b in boxes), max(b[3] for b in boxes))


# --- point sets for polygons ----------------------------------------------------------------------

def star(cx, cy, outer, inner, count=5, turn=-90.0):
    points = []
    for i in range(count * 2):
        angle = math.radians(turn) + i * math.pi / count
        r = outer if i % 2 == 0 else inner
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return points


def regular(cx, cy, r, count, turn=-90.0):
    return [(cx + r * math.cos(math.radians(turn) + i * 2 * math.pi / count),
             cy + r * math.sin(math.radians(turn) + i * 2 * math.pi / count)) for i in range(count)]


def heart(cx, cy, size):
    """A heart of about size x size: two lobes and the point, joined along their tangents."""
    r = size * 0.27
    lobes = [Circle(cx - size * 0.22, cy - size * 0.16, r), Circle(cx + size * 0.22, cy - size * 0.16, r)]
    tip = Polygon([(cx - size * 0.22, cy - size * 0.16), (cx + size * 0.22, cy - size * 0.16),
                   (cx + size * 0.41, cy + size * 0.031), (cx, cy + size * 0.44),
                   (cx - size * 0.41, cy + size * 0.031)])
    return Blend(size * 0.04, lobes[0], lobes[1], tip)


def leaf(ax, ay, bx, by, width):
    """A pointed leaf from a to b: the overlap of two circles (a lens)."""
    length = math.hypot(bx - ax, by - ay)
    half = length / 2
    w = max(1e-3, width / 2)
    r = (half * half + w * w) / (2 * w)
    mx, my = (ax + bx) / 2, (ay + by) / 2
    nx, ny = -(by - ay) / length, (bx - ax) / length
    off = r - w
    return Intersect(Circle(mx + nx * off, my + ny * off, r), Circle(mx - nx * off, my - ny * off, r))


def bezier(p0, p1, p2, steps=16):
    """Points along a quadratic curve, for Path."""
    out = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        out.append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                    u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))
    return out


# --- canvas ---------------------------------------------------------------------------------------

class Canvas:
    """Premultiplied RGBA floats. (ox, oy) is where the canvas's top-left sits in drawing space,
    so a piece of a larger picture can be drawn in the picture's own coordinates."""

    def __init__(self, width, height, ox=0, oy=0):
        self.w, self.h, self.ox, self.oy = width, height, ox, oy
        n = width * height
        self.px = [array("d", bytes(8 * n)) for _ in range(4)]

    def fill(self, shape, paint, opacity=1.0, soft=0.0):
        """Paints the shape. soft > 0 blurs its edge over about 2 x soft pixels (shadows, glows)."""
        x0, y0, x1, y1 = shape.bounds()
        pad = soft + 1.5
        cx0 = max(0, int(math.floor(x0 - pad - self.ox)))
        cy0 = max(0, int(math.floor(y0 - pad - self.oy)))
        cx1 = min(self.w, int(math.ceil(x1 + pad - self.ox)))
        cy1 = min(self.h, int(math.ceil(y1 + pad - self.oy)))
        if cx0 >= cx1 or cy0 >= cy1:
            return
        constant = None if callable(paint) else rgba(paint)
        edge = soft * 2 if soft > 0 else 1.0
        margin = TILE_RADIUS + edge
        for ty in range(cy0, cy1, TILE):
            for tx in range(cx0, cx1, TILE):
                tw, th = min(TILE, cx1 - tx), min(TILE, cy1 - ty)
                d = shape.sd(self.ox + tx + tw / 2, self.oy + ty + th / 2)
                if d > margin:
                    continue
                whole = d < -margin
                self._tile(shape, tx, ty, tw, th, whole, constant, paint, opacity, edge)

    def _tile(self, shape, tx, ty, tw, th, whole, constant, paint, opacity, edge):
        R, G, B, A = self.px
        ox, oy, w = self.ox, self.oy, self.w
        for py in range(ty, ty + th):
            y = oy + py + 0.5
            i = py * w + tx
            for px in range(tx, tx + tw):
                x = ox + px + 0.5
                if whole:
                    cover = 1.0
                else:
                    c = 0.5 - shape.sd(x, y) / edge
                    if c <= 0:
                        i += 1
                        continue
                    cover = 1.0 if c >= 1 else c * c * (3 - 2 * c) if edge > 1 else c
                r, g, b, a = constant if constant else paint(x, y)
                s = a * cover * opacity
                if s >= 1.0:
                    R[i], G[i], B[i], A[i] = r, g, b, 1.0
                elif s > 0:
                    k = 1 - s
                    R[i] = r * s + R[i] * k
                    G[i] = g * s + G[i] * k
                    B[i] = b * s + B[i] * k
                    A[i] = s + A[i] * k
                i += 1

    def shadow(self, shape, dx=0.0, dy=8.0, soft=10.0, opacity=0.25, colour=(40, 30, 60)):
        """A soft drop shadow of the shape, offset by (dx, dy)."""
        self.fill(shape.moved(dx, dy), colour, opacity, soft)

    def draw(self, other, opacity=1.0):
        """Composites another canvas over this one at the other's position."""
        R, G, B, A = self.px
        oR, oG, oB, oA = other.px
        for oy in range(other.h):
            y = oy + other.oy - self.oy
            if not 0 <= y < self.h:
                continue
            for ox in range(other.w):
                x = ox + other.ox - self.ox
                if not 0 <= x < self.w:
                    continue
                j = oy * other.w + ox
                s = oA[j] * opacity
                if s <= 0:
                    continue
                i = y * self.w + x
                k = 1 - s
                R[i] = oR[j] * opacity + R[i] * k
                G[i] = oG[j] * opacity + G[i] * k
                B[i] = oB[j] * opacity + B[i] * k
                A[i] = s + A[i] * k

    def rows(self, look=None):
        """Straight-alpha 8-bit rows; look(r, g, b) -> (r, g, b) recolours each pixel (0..1 floats)."""
        R, G, B, A = self.px
        out = []
        for y in range(self.h):
            row = bytearray(4 * self.w)
            for x in range(self.w):
                i = y * self.w + x
                a = A[i]
                if a <= 0.5 / 255:
                    continue
                r, g, b = R[i] / a, G[i] / a, B[i] / a
                if look:
                    r, g, b = look(r, g, b)
                j = 4 * x
                row[j] = to_byte(r)
                row[j + 1] = to_byte(g)
                row[j + 2] = to_byte(b)
                row[j + 3] = to_byte(a)
            out.append(bytes(row))
        return out

    def opaque_bounds(self):
        """The smallest box (x0, y0, x1, y1), canvas pixels, holding every visible pixel."""
        A = self.px[3]
        w = self.w
        ys = [y for y in range(self.h) if max(A[y * w:(y + 1) * w]) > 0.5 / 255]
        if not ys:
            return None
        xs0, xs1 = w, 0
        for y in ys:
            row = A[y * w:(y + 1) * w]
            for x in range(w):
                if row[x] > 0.5 / 255:
                    xs0 = min(xs0, x)
                    break
            for x in range(w - 1, -1, -1):
                if row[x] > 0.5 / 255:
                    xs1 = max(xs1, x + 1)
                    break
        return (xs0, ys[0], xs1, ys[-1] + 1)

    def crop(self, x0, y0, x1, y1):
        out = Canvas(x1 - x0, y1 - y0, self.ox + x0, self.oy + y0)
        for c in range(4):
            src, dst = self.px[c], out.px[c]
            for y in range(y0, y1):
                dst[(y - y0) * out.w:(y - y0 + 1) * out.w] = src[y * self.w + x0:y * self.w + x1]
        return out


def to_byte(v):
    v = int(v * 255 + 0.5)
    return 0 if v < 0 else 255 if v > 255 else v


# --- PNG ------------------------------------------------------------------------------------------

def encode_png(width, height, rows):
    """RGBA rows -> PNG bytes. Each row takes the cheaper of no filter and the 'up' filter, which
    turns the vertical gradients of the art into runs that deflate well."""
    raw = bytearray()
    previous = bytes(4 * width)
    for row in rows:
        up = bytes((a - b) & 255 for a, b in zip(row, previous))
        if row == previous or sum(1 for v in up if v) < sum(1 for v in row if v) * 0.8:
            raw.append(2)
            raw += up
        else:
            raw.append(0)
            raw += row
        previous = row

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def write_png(path, canvas, look=None):
    data = encode_png(canvas.w, canvas.h, canvas.rows(look))
    with open(path, "wb") as f:
        f.write(data)
    return len(data)


def decode_png(data):
    """(width, height, rows, channels) of an 8-bit RGB or RGBA PNG that is not interlaced (filters
    none, sub, up, average, paeth), as encode_png and browsers write them."""
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "only 8-bit RGB or RGBA images"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = channels * width
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows, channels


def read_png(path):
    """Reads back an 8-bit RGBA PNG written by encode_png."""
    with open(path, "rb") as f:
        width, height, rows, channels = decode_png(f.read())
    assert channels == 4, "only 8-bit RGBA images"
    return width, height, rows


def canvas_from_png(path, ox=0, oy=0):
    width, height, rows = read_png(path)
    canvas = Canvas(width, height, ox, oy)
    R, G, B, A = canvas.px
    for y, row in enumerate(rows):
        for x in range(width):
            a = row[4 * x + 3] / 255
            i = y * width + x
            R[i], G[i], B[i], A[i] = row[4 * x] / 255 * a, row[4 * x + 1] / 255 * a, row[4 * x + 2] / 255 * a, a
    return canvas
