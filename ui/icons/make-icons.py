#!/usr/bin/env python3
"""Draws the program icon, a phone above a two-way arrow, as 16-colour PNGs,
and the 32-pixel drawing once more as an SVG for the scalable icon theme, and
the Windows icon file holding the PNGs with larger, pixel-doubled sizes.

Run once after changing the drawing; the files are committed beside this
script. Standard library only: palette PNGs at 4 bits per pixel, written by
hand; the icon file's entries are those PNGs.
"""
import pathlib
import struct
import zlib

# The classic 16-colour palette. Magenta never appears in the drawing and
# serves as the transparent colour.
BLACK, DARK_GREY, LIGHT_GREY, WHITE = 0, 8, 7, 15
TEAL, CYAN, YELLOW, OLIVE, TRANSPARENT = 6, 14, 11, 3, 5
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [[TRANSPARENT] * size for _ in range(size)]

    def rect(self, left, top, right, bottom, fill, outline=None):
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                edge = y in (top, bottom) or x in (left, right)
                self.pixels[y][x] = outline if (edge and outline is not None) else fill

    def dot(self, x, y, colour):
        self.pixels[y][x] = colour

    def round_corners(self, left, top, right, bottom):
        for x, y in ((left, top), (right, top), (left, bottom), (right, bottom)):
            self.pixels[y][x] = TRANSPARENT

    def arrow(self, left, right, middle, bar_half, head_half):
        """A horizontal bar with a head at each end, yellow inside a black outline."""
        for x in range(left + head_half, right - head_half + 1):
            for y in range(middle - bar_half - 1, middle + bar_half + 2):
                edge = y in (middle - bar_half - 1, middle + bar_half + 1)
                self.dot(x, y, BLACK if edge else YELLOW)
        for step in range(head_half + 1):
            for x in (left + step, right - step):
                for y in range(middle - step, middle + step + 1):
                    edge = y in (middle - step, middle + step) or step == 0
                    self.dot(x, y, BLACK if edge else YELLOW)
        for y in range(middle - bar_half, middle + bar_half + 1):
            self.dot(left + head_half, y, YELLOW)
            self.dot(right - head_half, y, YELLOW)


def icon_32():
    c = Canvas(32)
    c.rect(9, 0, 22, 22, DARK_GREY, BLACK)
    c.round_corners(9, 0, 22, 22)
    c.rect(11, 2, 20, 10, TEAL, BLACK)
    for y, (start, end) in ((4, (13, 18)), (6, (13, 16)), (8, (13, 17))):
        for x in range(start, end + 1):
            c.dot(x, y, CYAN)
    for row in range(4):
        for column in range(3):
            x, y = 12 + 3 * column, 12 + 2 * row
            c.rect(x, y, x + 1, y, LIGHT_GREY)
    c.dot(15, 21, OLIVE)
    c.dot(16, 21, OLIVE)
    c.arrow(1, 30, 27, 1, 4)
    return c


def icon_16():
    c = Canvas(16)
    c.rect(4, 0, 11, 10, DARK_GREY, BLACK)
    c.round_corners(4, 0, 11, 10)
    c.rect(5, 1, 10, 4, TEAL)
    for x in range(6, 9):
        c.dot(x, 2, CYAN)
    for row in range(2):
        for column in range(3):
            c.dot(6 + 2 * column, 6 + 2 * row, LIGHT_GREY)
    c.arrow(0, 15, 13, 0, 2)
    return c


def chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))


def png(canvas):
    size = canvas.size
    raw = b''
    for row in canvas.pixels:
        packed = bytes((row[x] << 4) | row[x + 1] for x in range(0, size, 2))
        raw += b'\0' + packed
    header = struct.pack('>IIBBBBB', size, size, 4, 3, 0, 0, 0)
    alpha = bytes(0 if index == TRANSPARENT else 255 for index in range(TRANSPARENT + 1))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header)
            + chunk(b'PLTE', b''.join(bytes(colour) for colour in PALETTE))
            + chunk(b'tRNS', alpha)
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def svg(canvas):
    """One rectangle per horizontal run of a colour: the pixels stay crisp at any size."""
    size = canvas.size
    rects = []
    for y, row in enumerate(canvas.pixels):
        x = 0
        while x < size:
            colour = row[x]
            end = x
            while end + 1 < size and row[end + 1] == colour:
                end += 1
            if colour != TRANSPARENT:
                rects.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>'
                             % ((x, y, end - x + 1) + PALETTE[colour]))
            x = end + 1
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d"'
            ' shape-rendering="crispEdges">\n%s\n</svg>\n'
            % (size, size, size, size, '\n'.join(rects)))


def enlarged(canvas, factor):
    """The drawing with every pixel as a factor x factor square."""
    big = Canvas(canvas.size * factor)
    big.pixels = [[colour for colour in row for _ in range(factor)]
                  for row in canvas.pixels for _ in range(factor)]
    return big


def ico(canvases):
    """An icon file whose images are PNGs, as Windows Vista and later read them."""
    images = [png(canvas) for canvas in canvases]
    header = struct.pack('<HHH', 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    directory = b''
    for canvas, image in zip(canvases, images):
        side = canvas.size % 256  # 0 stands for 256
        directory += struct.pack('<BBBBHHII', side, side, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    return header + directory + b''.join(images)


here = pathlib.Path(__file__).resolve().parent
(here / 'tarnwick-32.png').write_bytes(png(icon_32()))
(here / 'tarnwick-16.png').write_bytes(png(icon_16()))
(here / 'tarnwick.svg').write_text(svg(icon_32()))
(here / 'tarnwick.ico').write_bytes(
    ico([icon_16(), icon_32(), enlarged(icon_16(), 3), enlarged(icon_32(), 2),
         enlarged(icon_32(), 8)]))
