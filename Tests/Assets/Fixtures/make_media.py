#!/usr/bin/env python3
"""Writes the small PNG and WAV files the asset tests load. Run from anywhere; the files are committed."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOTS = [os.path.join(HERE, "Resources"), os.path.join(HERE, "..", "..", "Game", "Fixtures", "Resources")]


def png(width, height, rgba):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + bytes(rgba) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def wav(channels, rate, bits, frames, encoding=1):
    """A sine per channel (channel c at 220 * (c + 1) Hz), at half volume."""
    data = bytearray()
    for n in range(frames):
        for c in range(channels):
            v = 0.5 * math.sin(2 * math.pi * 220 * (c + 1) * n / rate)
            if encoding == 3:
                data += struct.pack("<f", v)
            elif bits == 8:
                data += struct.pack("<B", int(round(128 + v * 127)))
            elif bits == 16:
                data += struct.pack("<h", int(round(v * 32767)))
            elif bits == 24:
                data += struct.pack("<i", int(round(v * 8388607)))[:3]
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", encoding, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"LIST" + struct.pack("<I", 5) + b"INFO\x00\x00"  # an odd-sized chunk to skip, with its pad byte
    body += b"data" + struct.pack("<I", len(data)) + bytes(data)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def write(root, path, data):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


write(ROOTS[0], "Sprites/Dot.png", png(4, 2, (255, 0, 0, 255)))
write(ROOTS[0], "Sprites/Plain.png", png(3, 5, (0, 0, 255, 128)))
write(ROOTS[0], "Sounds/Pop.wav", wav(1, 22050, 16, 441))
write(ROOTS[0], "Sounds/Stereo24.wav", wav(2, 48000, 24, 480))
write(ROOTS[1], "Sprites/Red.png", png(8, 8, (220, 40, 40, 255)))
write(ROOTS[1], "Sounds/Collect.wav", wav(1, 22050, 16, 220))
