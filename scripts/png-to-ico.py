#!/usr/bin/env python3
"""Packs PNG images into one Windows icon file (.ico), each image stored as PNG, which Windows
has read since Vista. The sizes come from the images' own headers.

    png-to-ico.py OUTPUT.ico IMAGE.png...
"""
import os
import struct
import sys


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"png-to-ico: {name} is not a PNG image")
    return struct.unpack(">II", data[16:24])


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    output, names = sys.argv[1], sys.argv[2:]
    images = []
    for name in names:
        with open(name, "rb") as f:
            data = f.read()
        width, height = png_size(data, name)
        if width > 256 or height > 256:
            sys.exit(f"png-to-ico: {name} is {width}x{height}; an icon holds 256x256 at most")
        images.append((width, height, data))
    images.sort(key=lambda image: image[0])
    # ICONDIR, then one ICONDIRENTRY per image (256 is written as 0), then the images.
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for width, height, data in images:
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(output + ".new", "wb") as f:
        f.write(header + entries + b"".join(data for _, _, data in images))
    os.replace(output + ".new", output)


if __name__ == "__main__":
    main()
