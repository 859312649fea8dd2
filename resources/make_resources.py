#!/usr/bin/env python3
"""Draws the windowed build's menu bitmaps and its icon.

Run `python3 resources/make_resources.py` from anywhere; it rewrites
bitmaps/*.bmp and kolra.ico beside itself (the launcher's icons are
made from kolra.ico when kolra is built). The output is
deterministic, so redrawing without changes leaves the files byte for byte
as they were. Only the standard library is used.

Every picture is drawn into a `Canvas` of palette indices: the menu buttons
use `BUTTON_PALETTE` (the sixteen standard colours, a 6 x 6 x 6 colour cube
and a grey ramp), the icon the sixteen standard colours alone. The writers at
the bottom turn a canvas into a BMP or an ICO.
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

BUTTON_WIDTH = 48
BUTTON_HEIGHT = 32
ICON_SIZE = 32

# The sixteen standard colours of a colour display adapter, in their usual order.
STANDARD_COLOURS = [
    (0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128),
    (128, 0, 0), (128, 0, 128), (128, 128, 0), (192, 192, 192),
    (128, 128, 128), (0, 0, 255), (0, 255, 0), (0, 255, 255),
    (255, 0, 0), (255, 0, 255), (255, 255, 0), (255, 255, 255),
]
BLACK, NAVY, DARK_GREEN, TEAL, MAROON, PURPLE, OLIVE, LIGHT_GREY = range(8)
GREY, BLUE, GREEN, CYAN, RED, MAGENTA, YELLOW, WHITE = range(8, 16)


def _button_palette():
    palette = list(STANDARD_COLOURS)
    levels = [0, 51, 102, 153, 204, 255]
    palette += [(r, g, b) for r in levels for g in levels for b in levels]
    palette += [(8 + 10 * i, 8 + 10 * i, 8 + 10 * i) for i in range(24)]
    assert len(palette) == 256
    return palette


BUTTON_PALETTE = _button_palette()


def cube(r, g, b):
    """Index of a colour of the cube; r, g, b are levels 0..5."""
    return 16 + 36 * r + 6 * g + b


DARK_RED = cube(3, 0, 0)
LIGHT_BLUE = cube(2, 3, 5)
DEEP_MAGENTA = cube(4, 0, 4)
DARK_CYAN = cube(0, 4, 4)
DOT_GREY = cube(3, 3, 3)
ARROW_GREY = cube(2, 2, 2)
RAINBOW = [cube(5, 0, 0), cube(5, 3, 0), cube(5, 5, 0), cube(0, 4, 0), cube(0, 2, 5),
           cube(3, 1, 5)]


class Canvas:
    """A grid of palette indices, row 0 at the top."""

    def __init__(self, width, height, ground):
        self.width = width
        self.height = height
        self.rows = [[ground] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def get(self, x, y):
        return self.rows[y][x]

    def fill(self, left, top, right, bottom, colour):
        """Fills the box with both corners included."""
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.set(x, y, colour)

    def flipped_vertically(self):
        out = Canvas(self.width, self.height, 0)
        out.rows = [list(row) for row in reversed(self.rows)]
        return out

    def rotated_half_turn(self):
        out = Canvas(self.width, self.height, 0)
        out.rows = [list(reversed(row)) for row in reversed(self.rows)]
        return out


# --- strokes -------------------------------------------------------------------------------------
# Arrows are three pixels wide and built from straight runs, a quarter arc and a 45-degree head,
# so that every edge lands on whole pixels and stays crisp at 1:1.


def arrow_head_up(canvas, tip_x, tip_y, rows, colour):
    """A solid head whose row i spans tip_x - i .. tip_x + i."""
    for i in range(rows):
        canvas.fill(tip_x - i, tip_y + i, tip_x + i, tip_y + i, colour)


def quarter_arc(canvas, cx, cy, radius, quadrant, colour, half_width=1.45):
    """The quarter of a ring about (cx, cy) in the quadrant given as (sign x, sign y)."""
    sx, sy = quadrant
    reach = int(radius + half_width) + 1
    for dy in range(0, reach + 1):
        for dx in range(0, reach + 1):
            if abs(math.hypot(dx, dy) - radius) <= half_width:
                canvas.set(cx + sx * dx, cy + sy * dy, colour)


def bend_up_arrow(canvas, start_x, base_y, column_x, tip_y, radius, colour):
    """A shaft along row base_y from start_x towards column_x that bends up into that column
    and ends in a head at tip_y: the arrow that curves upwards, to the right or to the left."""
    side = 1 if column_x > start_x else -1
    cx = column_x - side * radius
    cy = base_y - radius
    canvas.fill(min(start_x, cx), base_y - 1, max(start_x, cx), base_y + 1, colour)
    quarter_arc(canvas, cx, cy, radius, (side, 1), colour)
    head_rows = 6
    canvas.fill(column_x - 1, tip_y + head_rows, column_x + 1, cy, colour)
    arrow_head_up(canvas, column_x, tip_y, head_rows, colour)


# --- the nine buttons ----------------------------------------------------------------------------


def button():
    return Canvas(BUTTON_WIDTH, BUTTON_HEIGHT, LIGHT_GREY)


def draw_spread_up():
    """Red stripes with a red arrow that curves upwards."""
    c = button()
    for y in range(5, 28, 4):
        c.fill(4, y, 21, y + 1, DARK_RED)
    bend_up_arrow(c, 24, 25, 38, 3, 8, RED)
    return c


def draw_pattern_next():
    """A wide bar at the top, a small square at the lower right and a curved arrow from the
    square up towards the bar."""
    c = button()
    c.fill(5, 3, 42, 7, MAGENTA)
    c.fill(35, 21, 41, 27, MAGENTA)
    bend_up_arrow(c, 32, 24, 15, 11, 7, DEEP_MAGENTA)
    return c


def draw_period_up():
    """Rainbow bars behind a large grey arrow pointing up."""
    c = button()
    bar_width = 7
    for i, colour in enumerate(RAINBOW):
        left = 3 + i * bar_width
        c.fill(left, 3, left + bar_width - 1, 28, colour)
    # The arrow: a 45-degree head over a wide shaft, outlined in black so it reads on any bar.
    tip_x, tip_y, head_rows, shaft_half = 23, 4, 12, 5
    shape = set()
    for i in range(head_rows):
        for x in range(tip_x - i, tip_x + i + 2):
            shape.add((x, tip_y + i))
    for y in range(tip_y + head_rows, 28):
        for x in range(tip_x - shaft_half + 1, tip_x + shaft_half + 1):
            shape.add((x, y))
    for x, y in shape:
        c.set(x, y, ARROW_GREY)
    for x, y in shape:
        neighbours = ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1))
        if any(n not in shape for n in neighbours):
            c.set(x, y, BLACK)
    return c


def draw_pixel_family():
    """A dotted diamond lattice in grey and light blue on a black panel."""
    c = button()
    left, top, right, bottom = 3, 3, 44, 28
    c.fill(left, top, right, bottom, BLACK)
    # The lattice is centred on a pixel so that its crossings fall on whole pixels. The diagonals
    # lie twelve pixels apart; along each one every other pixel is lit: the crossings light
    # blue, the dots between them grey.
    mid_x = (left + right) // 2
    mid_y = (top + bottom) // 2
    for y in range(top + 1, bottom):
        for x in range(left + 1, right):
            rising = (x - mid_x + y - mid_y) % 12
            falling = (x - mid_x - y + mid_y) % 12
            if rising == 0 and falling == 0:
                c.set(x, y, LIGHT_BLUE)
            elif (rising == 0 and falling % 4 == 0) or (falling == 0 and rising % 4 == 0):
                c.set(x, y, DOT_GREY)
    return c


def draw_rect_family():
    """A grid of dots whose colours alternate by ring, so that they form nested rectangles."""
    c = button()
    columns, rows, step = 14, 9, 3
    left = (BUTTON_WIDTH - (columns - 1) * step - 2) // 2
    top = (BUTTON_HEIGHT - (rows - 1) * step - 2) // 2
    for gy in range(rows):
        for gx in range(columns):
            ring = min(gx, columns - 1 - gx, gy, rows - 1 - gy)
            colour = MAGENTA if ring % 2 == 0 else RED
            x = left + gx * step
            y = top + gy * step
            c.fill(x, y, x + 1, y + 1, colour)
    return c


def draw_oval_family():
    """Dots on three nested ellipses: cyan outside, then blue, then magenta."""
    c = button()
    cx2, cy2 = BUTTON_WIDTH - 1, BUTTON_HEIGHT - 1  # doubled centre, between pixels
    rings = [(20.5, 12.5, 44, DARK_CYAN), (14.5, 8.5, 32, BLUE), (8.5, 4.5, 20, MAGENTA)]
    for a, b, dots, colour in rings:
        for k in range(dots):
            t = 2 * math.pi * (k + 0.5) / dots
            # one dot of 2 x 2 pixels, placed so the figure is mirror symmetric both ways
            x = int(math.floor((cx2 + 2 * a * math.cos(t)) / 2.0))
            y = int(math.floor((cy2 + 2 * b * math.sin(t)) / 2.0))
            c.fill(x, y, x + 1, y + 1, colour)
    return mirror_quadrant(c)


def mirror_quadrant(c):
    """Makes a picture exactly symmetric by copying its top-left quarter onto the others."""
    out = Canvas(c.width, c.height, 0)
    for y in range(c.height):
        for x in range(c.width):
            qx = x if x < c.width // 2 else c.width - 1 - x
            qy = y if y < c.height // 2 else c.height - 1 - y
            out.rows[y][x] = c.rows[qy][qx]
    return out


def buttons():
    spread_up = draw_spread_up()
    pattern_next = draw_pattern_next()
    period_up = draw_period_up()
    return [
        ("bmups", spread_up),
        ("bmupi", pattern_next),
        ("bmupc", period_up),
        ("bmpixl", draw_pixel_family()),
        ("bmrect", draw_rect_family()),
        ("bmoval", draw_oval_family()),
        ("bmdnc", period_up.flipped_vertically()),
        ("bmdni", pattern_next.rotated_half_turn()),
        ("bmdns", spread_up.flipped_vertically()),
    ]


# --- the icon ------------------------------------------------------------------------------------

LATTICE_COLOURS = [YELLOW, CYAN, MAGENTA, BLUE, GREEN]


def draw_icon():
    """A diamond lattice like the Pixel family draws: diagonal lines every four pixels, coloured
    ring by ring about the centre, symmetric across both axes. Outside the outer diamond the icon
    is transparent."""
    c = Canvas(ICON_SIZE, ICON_SIZE, BLACK)
    opaque = [[False] * ICON_SIZE for _ in range(ICON_SIZE)]
    mid2 = ICON_SIZE - 1
    for y in range(ICON_SIZE):
        for x in range(ICON_SIZE):
            u = 2 * x - mid2
            v = 2 * y - mid2
            distance = abs(u) + abs(v)  # doubled city-block distance from the centre
            if distance > 3 * ICON_SIZE // 2:
                continue
            opaque[y][x] = True
            if (u + v) % 16 == 0 or (u - v) % 16 == 0:
                ring = distance // 10
                c.set(x, y, LATTICE_COLOURS[ring % len(LATTICE_COLOURS)])
    return c, opaque


# --- writers -------------------------------------------------------------------------------------


def bmp_bytes(canvas, palette):
    """A BMP file: file header, info header, the colour table, rows bottom-up padded to 4 bytes."""
    row_size = (canvas.width + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(canvas.rows):
        pixels += bytes(row) + bytes(row_size - canvas.width)
    colour_table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(colour_table)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 8, 0, len(pixels),
                       2835, 2835, len(palette), 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + colour_table + bytes(pixels)


def ico_bytes(canvas, opaque):
    """An ICO file with one 16-colour image: info header of double height, colour table, the
    4-bit colour image and the 1-bit AND mask (set where the icon is transparent)."""
    size = canvas.width
    xor = bytearray()
    for row in reversed(canvas.rows):
        for x in range(0, size, 2):
            xor.append(row[x] << 4 | row[x + 1])
    mask_row = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(opaque):
        bits = bytearray(mask_row)
        for x, solid in enumerate(row):
            if not solid:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    colour_table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in STANDARD_COLOURS)
    info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0, len(xor) + len(mask), 0, 0,
                       16, 0)
    image = info + colour_table + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    for name, canvas in buttons():
        write(os.path.join(HERE, "bitmaps", name + ".bmp"), bmp_bytes(canvas, BUTTON_PALETTE))
    icon, opaque = draw_icon()
    write(os.path.join(HERE, "kolra.ico"), ico_bytes(icon, opaque))


if __name__ == "__main__":
    main()
