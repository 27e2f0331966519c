#!/usr/bin/env python3
"""Draws the web UI's small pictures and writes them beside the web files.

    www/image/make-images.py          # rewrites the files below

Output (commit it): image/wait30.gif (spinner), image/router.gif and
image/ap.gif (100x100 device pictures), liteblue.gif (a separator one pixel
high), images/favicon.ico and its copy favicon.ico. Only the Python standard library is used: shapes
are sampled 4x4 per pixel, flattened onto the page colour and written as GIF
(LZW) or as a PNG inside an icon file. The output is the same on every run.
"""

import math
import os
import struct
import zlib

WWW = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The style sheet's colours.
ACCENT = (11, 107, 203)
ACCENT_DARK = (10, 88, 168)
ACCENT_SOFT = (232, 241, 252)
INK = (29, 36, 48)
BODY = (38, 50, 66)
BODY_LIGHT = (64, 80, 100)
GOOD = (31, 157, 85)
WHITE = (255, 255, 255)
PAGE = (255, 255, 255)  # pictures sit on the white cards

SAMPLES = 4  # per axis and pixel


# ---- Shapes: functions of a point telling whether it is inside ----

def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring_arc(cx, cy, r_in, r_out, start_deg, end_deg):
    """Part of a ring; angles clockwise from 12 o'clock."""
    def inside(x, y):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if d2 < r_in * r_in or d2 > r_out * r_out:
            return False
        a = math.degrees(math.atan2(x - cx, cy - y)) % 360
        s, e = start_deg % 360, end_deg % 360
        return s <= a <= e if s <= e else a >= s or a <= e
    return inside


def segment(xa, ya, xb, yb, half_width):
    def inside(x, y):
        dx, dy = xb - xa, yb - ya
        t = max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / (dx * dx + dy * dy)))
        px, py = xa + t * dx, ya + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half_width ** 2
    return inside


def render(width, height, layers, background=PAGE):
    """Paints (shape, colour) layers in order; returns rows of RGB tuples."""
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    colour = background
                    for shape, c in layers:
                        if shape(x, y):
                            colour = c
                    for i in range(3):
                        acc[i] += colour[i]
            row.append(tuple(round(v / n) for v in acc))
        rows.append(row)
    return rows


# ---- GIF ----

def palette_of(frames, transparent=None):
    """A palette of at most 256 colours (index 0 transparent when asked) and
    the frames as indices. Colours are rounded until few enough remain."""
    step = 1
    while True:
        def q(c):
            return tuple(min(255, (v + step // 2) // step * step) for v in c)
        colours = sorted({q(c) for rows in frames for row in rows for c in row
                          if c != transparent})
        room = 255 if transparent is not None else 256
        if len(colours) <= room:
            break
        step += 1
    if transparent is not None:
        colours = [(0, 0, 0)] + colours
    index = {c: i for i, c in enumerate(colours)}
    out = []
    for rows in frames:
        out.append([[0 if (transparent is not None and c == transparent) else index[q(c)]
                     for c in row] for row in rows])
    return colours, out


def lzw(indices, min_code_size):
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    table = {bytes([i]): i for i in range(clear)}
    size, next_code = min_code_size + 1, end + 1
    bits = bitcount = 0
    out = bytearray()

    def emit(code):
        nonlocal bits, bitcount
        bits |= code << bitcount
        bitcount += size
        while bitcount >= 8:
            out.append(bits & 0xff)
            bits >>= 8
            bitcount -= 8

    emit(clear)
    word = b""
    for i in indices:
        w = word + bytes([i])
        if w in table:
            word = w
            continue
        emit(table[word])
        if next_code < 4096:
            table[w] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {bytes([k]): k for k in range(clear)}
            size, next_code = min_code_size + 1, end + 1
        word = bytes([i])
    if word:
        emit(table[word])
    emit(end)
    if bitcount:
        out.append(bits & 0xff)
    return bytes(out)


def gif(width, height, frames, delay_cs=0, transparent=None):
    colours, indexed = palette_of(frames, transparent)
    depth = max(1, math.ceil(math.log2(max(2, len(colours)))))
    table = colours + [(0, 0, 0)] * ((1 << depth) - len(colours))
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", width, height, 0x80 | (depth - 1), 0, 0)
    for c in table:
        data += bytes(c)
    if len(frames) > 1:
        data += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for rows in indexed:
        flags = 0x01 if transparent is not None else 0
        if transparent is not None:
            flags |= 2 << 2  # restore to background between frames
        data += struct.pack("<BBBBHBB", 0x21, 0xf9, 4, flags, delay_cs, 0, 0)
        data += struct.pack("<BHHHHB", 0x2c, 0, 0, width, height, 0)
        min_code = max(2, depth)
        packed = lzw([i for row in rows for i in row], min_code)
        data.append(min_code)
        for at in range(0, len(packed), 255):
            chunk = packed[at:at + 255]
            data.append(len(chunk))
            data += chunk
        data.append(0)
    data.append(0x3b)
    return bytes(data)


# ---- PNG and ICO ----

def png(rows, alpha_rows):
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(rows[y][x]) + bytes([alpha_rows[y][x]])

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def ico(images):
    """images: (size, png bytes) pairs."""
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    return bytes(out)


# ---- The pictures ----

def spinner_frames():
    frames = []
    count = 12
    for f in range(count):
        start = f * 360 / count
        frames.append(render(30, 30, [
            (ring_arc(15, 15, 10, 13.5, 0, 359.9), ACCENT_SOFT),
            (ring_arc(15, 15, 10, 13.5, start, start + 100), ACCENT),
        ]))
    return frames


def wifi_arcs(cx, cy, scale, colour):
    layers = [(circle(cx, cy, 2.6 * scale), colour)]
    for r in (7, 12.5, 18):
        layers.append((ring_arc(cx, cy, (r - 1.9) * scale, (r + 1.9) * scale, -45, 45), colour))
    return layers


def router_picture():
    layers = [
        # Antennas behind the body.
        (segment(24, 52, 17, 12, 3.2), BODY),
        (segment(76, 52, 83, 12, 3.2), BODY),
        (segment(50, 52, 50, 16, 3.2), BODY),
        (circle(17, 12, 3.6), BODY_LIGHT),
        (circle(83, 12, 3.6), BODY_LIGHT),
        (circle(50, 16, 3.6), BODY_LIGHT),
        # Body with a lighter top face.
        (rounded_rect(8, 50, 92, 84, 9), BODY),
        (rounded_rect(8, 50, 92, 60, 9), BODY_LIGHT),
        (rounded_rect(8, 55, 92, 62, 0), BODY),
        # Feet.
        (rounded_rect(16, 83, 28, 89, 2), INK),
        (rounded_rect(72, 83, 84, 89, 2), INK),
    ]
    # Status lights: power, Internet, 2.4 GHz, 5 GHz, USB.
    for i, colour in enumerate((GOOD, GOOD, ACCENT, ACCENT, (150, 160, 175))):
        layers.append((circle(26 + i * 12, 72, 2.6), colour))
    return render(100, 100, layers)


def ap_picture():
    layers = wifi_arcs(50, 50, 1.45, ACCENT)
    layers += [
        (rounded_rect(14, 64, 86, 86, 11), BODY),
        (rounded_rect(14, 64, 86, 72, 9), BODY_LIGHT),
        (rounded_rect(14, 68, 86, 74, 0), BODY),
        (circle(50, 79, 2.6), GOOD),
    ]
    return render(100, 100, layers)


def separator():
    return render(8, 1, [(lambda x, y: True, (200, 222, 246))])


def favicon(size):
    s = size / 32
    layers = [(rounded_rect(0, 0, size, size, 7 * s), ACCENT)]
    layers += wifi_arcs(16 * s, 24.5 * s, s, WHITE)
    transparent_key = (1, 2, 3)
    rows = render(size, size, layers, background=transparent_key)
    # Coverage of the rounded square gives the alpha channel.
    square = render(size, size, [(rounded_rect(0, 0, size, size, 7 * s), WHITE)], background=(0, 0, 0))
    alpha = [[c[0] for c in row] for row in square]
    # Edge pixels were mixed with the key colour: show them as the accent.
    rows = [[c if a == 255 else ACCENT for c, a in zip(row, arow)] for row, arow in zip(rows, alpha)]
    return png(rows, alpha)


def write(path, data):
    full = os.path.join(WWW, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)
    print(f"{path}: {len(data)} bytes")


def main():
    write("image/wait30.gif", gif(30, 30, spinner_frames(), delay_cs=8, transparent=None))
    write("image/router.gif", gif(100, 100, [router_picture()]))
    write("image/ap.gif", gif(100, 100, [ap_picture()]))
    write("liteblue.gif", gif(8, 1, [separator()]))
    icon = ico([(16, favicon(16)), (32, favicon(32))])
    write("images/favicon.ico", icon)
    write("favicon.ico", icon)  # asked for by browsers on pages that name no icon


if __name__ == "__main__":
    main()
