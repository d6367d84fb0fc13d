#!/usr/bin/env python3
"""Writes a gzip copy of a file with a fixed time stamp, so builds repeat byte for byte."""
import gzip
import sys


def main() -> int:
    if len(sys.argv) != 3:
        print("usage: gzip_file.py <source> <destination>", file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as source:
        data = source.read()
    with open(sys.argv[2], "wb") as destination:
        destination.write(gzip.compress(data, compresslevel=9, mtime=0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
