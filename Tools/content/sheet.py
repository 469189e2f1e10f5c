"""Contact sheets for looking at the art: grids of sprites, in colour, in greyscale and pale.

Not part of the game's content; `generate-content --sheets DIR` writes them for a person to view.
"""
from .raster import Canvas, Box, canvas_from_png, write_png


def grey(r, g, b):
    v = 0.299 * r + 0.587 * g + 0.114 * b
    return v, v, v


def pale(r, g, b):
    """The renderer's untouched look: a light, cool, desaturated silhouette."""
    v = 0.299 * r + 0.587 * g + 0.114 * b
    p = 1 - (1 - v) * 0.32
    return p * 0.93, p * 0.95, p


def recoloured(canvas, look):
    out = Canvas(canvas.w, canvas.h, canvas.ox, canvas.oy)
    for c in range(3):
        out.px[c] = canvas.px[c][:]
    out.px[3] = canvas.px[3][:]
    R, G, B, A = out.px
    for i in range(len(A)):
        a = A[i]
        if a > 0:
            r, g, b = look(R[i] / a, G[i] / a, B[i] / a)
            R[i], G[i], B[i] = r * a, g * a, b * a
    return out


def shrink(canvas, factor):
    """Box-filters a canvas down by an integer factor."""
    w, h = canvas.w // factor, canvas.h // factor
    out = Canvas(w, h)
    n = factor * factor
    for c in range(4):
        src, dst = canvas.px[c], out.px[c]
        for y in range(h):
            for x in range(w):
                s = 0.0
                for yy in range(y * factor, y * factor + factor):
                    base = yy * canvas.w + x * factor
                    s += sum(src[base:base + factor])
                dst[y * w + x] = s / n
    return out


def grid(canvases, columns, cell_w, cell_h, background=(236, 240, 248), gap=12):
    rows = (len(canvases) + columns - 1) // columns
    sheet = Canvas(columns * (cell_w + gap) + gap, rows * (cell_h + gap) + gap)
    sheet.fill(Box(0, 0, sheet.w, sheet.h), background)
    for i, canvas in enumerate(canvases):
        if canvas is None:
            continue
        x = gap + (i % columns) * (cell_w + gap)
        y = gap + (i // columns) * (cell_h + gap)
        placed = Canvas(0, 0, x + (cell_w - canvas.w) // 2, y + (cell_h - canvas.h) // 2)
        placed.w, placed.h, placed.px = canvas.w, canvas.h, canvas.px
        sheet.draw(placed)
    return sheet


def save(path, canvas):
    write_png(path, canvas)
    return path


def load(path, ox=0, oy=0):
    return canvas_from_png(path, ox, oy)
