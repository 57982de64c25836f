#!/usr/bin/env python3
"""Builds the user manual: one self-contained HTML file.

build_manual.py <source.html> <images folder> <output.html>

Every <img src="images/NAME.png"> of the source becomes a data URI of docs/images/NAME.png, so
the output carries its pictures. A picture the source names but the folder lacks, or any other
image source, stops the build."""

import base64
import pathlib
import re
import sys


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    source, images, output = (pathlib.Path(a) for a in argv[1:])
    text = source.read_text(encoding="utf-8")
    missing = []

    def inline(match):
        name = match.group(2)
        picture = images / name
        if not re.fullmatch(r"[A-Za-z0-9_-]+\.png", name) or not picture.is_file():
            missing.append(name)
            return match.group(0)
        data = base64.b64encode(picture.read_bytes()).decode("ascii")
        return f'{match.group(1)}"data:image/png;base64,{data}"'

    text = re.sub(r'(<img\b[^>]*?\bsrc=)"images/([^"]*)"', inline, text)
    others = re.findall(r'<img\b[^>]*?\bsrc="(?!data:)([^"]*)"', text)
    if missing or others:
        for name in missing:
            sys.stderr.write(f"{source}: no picture {images / name}\n")
        for name in others:
            sys.stderr.write(f"{source}: picture {name} is not from the images folder\n")
        return 1

    output.parent.mkdir(parents=True, exist_ok=True)
    temporary = output.with_name(output.name + ".tmp")
    temporary.write_text(text, encoding="utf-8")
    temporary.replace(output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
