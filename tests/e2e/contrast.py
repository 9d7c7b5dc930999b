#!/usr/bin/env python3
"""Contrast of what is drawn in a rectangle of a screenshot, by the WCAG formula.

Usage: contrast.py IMAGE X Y WIDTH HEIGHT
Prints "RATIO BACKGROUND FOREGROUND LUMINANCE": the rectangle's most common colour is its background,
the pixel that stands out most from it is what is drawn on it (text or a glyph); LUMINANCE is the
background's relative luminance (0 black, 1 white).
"""
import collections
import subprocess
import sys


def pixels(image, x, y, w, h):
    ppm = subprocess.run(['convert', image, '-crop', f'{w}x{h}+{x}+{y}', '+repage', '-depth', '8', 'ppm:-'],
                         check=True, capture_output=True).stdout
    # P6 header: magic, width, height, maxval, each followed by white space.
    fields, rest = [], ppm
    while len(fields) < 4:
        rest = rest.lstrip()
        end = min(i for i in (rest.find(b' '), rest.find(b'\n')) if i >= 0)
        fields.append(rest[:end])
        rest = rest[end:]
    data = rest[1:]
    return [tuple(data[i:i + 3]) for i in range(0, len(data) - 2, 3)]


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def ratio(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def main():
    image, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
    counts = collections.Counter(pixels(image, x, y, w, h))
    background = counts.most_common(1)[0][0]
    foreground = max(counts, key=lambda c: ratio(background, c))
    hexed = lambda c: '#%02x%02x%02x' % c
    print(f'{ratio(background, foreground):.2f} {hexed(background)} {hexed(foreground)} {luminance(background):.3f}')


if __name__ == '__main__':
    main()
