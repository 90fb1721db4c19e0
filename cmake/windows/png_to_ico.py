"""Packs PNG images into one Windows .ico file: python3 png_to_ico.py OUT.ico IN.png...

Windows Vista and later read PNG data inside an icon directly, so each image goes in as it is; the
directory entry takes its size from the PNG header (256 is written as 0, as the format asks).
"""

import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_size(data, path):
    if data[:8] != PNG_SIGNATURE or data[12:16] != b"IHDR":
        sys.exit(f"png_to_ico: {path} is not a PNG image")
    width, height = struct.unpack(">II", data[16:24])
    if not (1 <= width <= 256 and 1 <= height <= 256):
        sys.exit(f"png_to_ico: {path} is {width}x{height}; an icon image is at most 256x256")
    return width, height


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: png_to_ico.py OUT.ico IN.png...")
    images = []
    for path in sys.argv[2:]:
        with open(path, "rb") as image:
            data = image.read()
        images.append((png_size(data, path), data))
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for (width, height), data in images:
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as icon:
        icon.write(directory)
        for _, data in images:
            icon.write(data)


if __name__ == "__main__":
    main()
