#!/usr/bin/env python3
"""Writes the two tiny pictures of the sample site: a 1x1 GIF and a 1x1 grey JPEG."""
import pathlib
import struct

PICTURES = pathlib.Path(__file__).resolve().parent / "site" / "pictures"


def gif_1x1() -> bytes:
    header = b"GIF89a" + struct.pack("<HHBBB", 1, 1, 0x80, 0, 0)
    palette = bytes([0x2E, 0x6E, 0xB0, 0xFF, 0xFF, 0xFF])  # two colours, the pixel uses the first
    image = b"\x2c" + struct.pack("<HHHHB", 0, 0, 1, 1, 0)
    pixels = bytes([0x02, 0x02, 0x44, 0x01, 0x00])  # LZW: minimum code size 2, one block
    return header + palette + image + pixels + b"\x3b"


def segment(marker: int, payload: bytes) -> bytes:
    return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload


def jpeg_1x1() -> bytes:
    quantisation = segment(0xDB, b"\x00" + bytes([1] * 64))
    frame = segment(0xC0, struct.pack(">BHHB", 8, 1, 1, 1) + bytes([1, 0x11, 0]))
    # One code of length one for each table: DC difference 0, and end of block.
    one_code = bytes([1] + [0] * 15) + b"\x00"
    huffman = segment(0xC4, b"\x00" + one_code) + segment(0xC4, b"\x10" + one_code)
    scan = segment(0xDA, bytes([1, 1, 0x00, 0, 63, 0]))
    entropy = bytes([0x3F])  # bits 0 (DC) and 0 (end of block), padded with ones
    return b"\xff\xd8" + quantisation + frame + huffman + scan + entropy + b"\xff\xd9"


if __name__ == "__main__":
    PICTURES.mkdir(parents=True, exist_ok=True)
    (PICTURES / "dot.gif").write_bytes(gif_1x1())
    (PICTURES / "grey.jpg").write_bytes(jpeg_1x1())
