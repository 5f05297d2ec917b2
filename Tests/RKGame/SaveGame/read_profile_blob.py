#!/usr/bin/env python3
"""Reads a stored profile blob field by field, without the game's code, and checks its layout.

usage: read_profile_blob.py BLOB_FILE PAYLOAD_OUT
Prints one "field=value" line per field; writes the stored payload to PAYLOAD_OUT (for xxhsum).
Exits 1, naming the field, when the blob is not what the format says.
"""
import struct
import sys
import zlib


def fail(why):
    print("bad blob: " + why)
    sys.exit(1)


def main():
    data = open(sys.argv[1], "rb").read()
    if len(data) < 24:
        fail("shorter than 24 bytes")
    if data[0:4] != bytes.fromhex("55B0A00D"):
        fail("start tag " + data[0:4].hex())
    flags, uncompressed_size, length = struct.unpack_from("<IIi", data, 4)
    if length < 0 or 16 + length + 8 != len(data):
        fail("payload length %d for %d bytes" % (length, len(data)))
    payload = data[16:16 + length]
    (stored_hash,) = struct.unpack_from("<I", data, 16 + length)
    if data[20 + length:24 + length] != bytes.fromhex("0BB034B3"):
        fail("end tag " + data[20 + length:24 + length].hex())
    if flags != 33:
        fail("compression flags %d" % flags)
    unpacked = zlib.decompress(payload)
    if len(unpacked) != uncompressed_size:
        fail("unpacked %d bytes, the blob says %d" % (len(unpacked), uncompressed_size))
    if unpacked[0:4] != bytes.fromhex("1E15ADDE"):
        fail("save-game header " + unpacked[0:4].hex())
    (version,) = struct.unpack_from("<i", unpacked, 4)
    open(sys.argv[2], "wb").write(payload)
    print("flags=%d" % flags)
    print("uncompressed=%d" % uncompressed_size)
    print("length=%d" % length)
    print("version=%d" % version)
    print("hash=%08x" % stored_hash)


if __name__ == "__main__":
    main()
