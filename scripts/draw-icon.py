#!/usr/bin/env python3
"""Draws the windowed program's icon, gui/icon.png: 256 x 256, 8-bit RGBA.

A request page on a teal tile with an orange arrow leaving it. Plain Python (zlib and
struct only), so it runs wherever the build does; each pixel is 4 x 4 samples for smooth
edges. Run it from the repository root after changing the drawing and commit the PNG.
"""
import struct
import sys
import zlib

SIZE = 256
SUB = 4  # samples per pixel along each axis


def rounded_rect(x, y, left, top, right, bottom, radius):
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    negative = d1 < 0 or d2 < 0 or d3 < 0
    positive = d1 > 0 or d2 > 0 or d3 > 0
    return not (negative and positive)


def sample(x, y):
    """The colour (r, g, b, a) at one point; later shapes paint over earlier ones."""
    colour = (0, 0, 0, 0)
    if rounded_rect(x, y, 8, 8, 248, 248, 52):
        t = (y - 8) / 240
        colour = (int(16 + 22 * t), int(78 + 52 * t), int(96 + 44 * t), 255)
    # The page, its top-right corner folded.
    if rounded_rect(x, y, 58, 40, 178, 216, 12) and not (x + (72 - y) > 178 - 32 + 72 - 40 and y < 72):
        colour = (246, 248, 250, 255)
    if triangle(x, y, (146, 40), (178, 72), (146, 72)):
        colour = (196, 210, 218, 255)
    # Lines of request text: a method and URL, then headers.
    for top, right, tint in ((92, 158, (232, 124, 48)), (118, 146, (120, 140, 152)),
                             (140, 132, (120, 140, 152)), (162, 112, (120, 140, 152))):
        if rounded_rect(x, y, 76, top, right, top + 10, 5):
            colour = tint + (255,)
    # The arrow: a shaft and a head, leaving the page to the right.
    if rounded_rect(x, y, 120, 178, 196, 198, 6) or triangle(x, y, (184, 152), (232, 188), (184, 224)):
        colour = (240, 132, 52, 255)
    return colour


def pixel(px, py):
    total = [0, 0, 0, 0]
    for sy in range(SUB):
        for sx in range(SUB):
            r, g, b, a = sample(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB)
            total[0] += r * a
            total[1] += g * a
            total[2] += b * a
            total[3] += a
    alpha = total[3]
    if alpha == 0:
        return (0, 0, 0, 0)
    return (round(total[0] / alpha), round(total[1] / alpha), round(total[2] / alpha),
            round(alpha / (SUB * SUB)))


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "gui/icon.png"
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
