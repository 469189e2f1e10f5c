"""Small makers for the object-tree format of prefabs and scenes, and for colours, curves and
gradients as content."""


def obj(name, components=(), children=(), position=None, scale=None, rotation=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = vec3(*position)
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = vec3(*scale) if isinstance(scale, (tuple, list)) else vec3(scale, scale, 1)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(kind, **fields):
    c = {"type": kind}
    if fields:
        c["fields"] = fields
    return c


def vec2(x, y):
    return {"x": x, "y": y}


def vec3(x, y, z=0):
    return {"x": x, "y": y, "z": z}


def rgba(r, g, b, a=1.0):
    return {"r": round(r, 4), "g": round(g, 4), "b": round(b, 4), "a": round(a, 4)}


def hex_colour(text, a=1.0):
    text = text.lstrip("#")
    return rgba(int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, a)


def key(time, value, slope_in=0.0, slope_out=None):
    k = {"time": time, "value": value}
    if slope_in:
        k["inTangent"] = slope_in
    slope_out = slope_in if slope_out is None else slope_out
    if slope_out:
        k["outTangent"] = slope_out
    return k


def curve(*keys):
    return {"keys": list(keys)}


def linear(t0, v0, t1, v1):
    slope = (v1 - v0) / (t1 - t0)
    return curve(key(t0, v0, slope, slope), key(t1, v1, slope, slope))


def gradient(colours, alphas=((1.0, 0.0),)):
    """colours: (colour, time) pairs; alphas: (alpha, time) pairs."""
    return {"mode": "Blend", "colorKeys": [{"color": c, "time": t} for c, t in colours],
            "alphaKeys": [{"alpha": a, "time": t} for a, t in alphas]}


class Random:
    """A small fixed generator (xorshift), so the content is the same on every machine and every
    Python version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x

    def below(self, n):
        return self.next() % n
