#!/usr/bin/env python3
"""Makes the web reader's page template: reader.html with its style, its
script and the Liberation fonts embedded, each face cut down to the
characters of Windows-1252 (the only ones a story can hold) and compressed
as WOFF2. Emscripten puts the compiled reader where {{{ SCRIPT }}} stands.

Usage: build_page.py WEB_SOURCE_DIR FONT_DIR OUTPUT"""
import base64
import io
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILIES = {"qkn-sans": "LiberationSans", "qkn-serif": "LiberationSerif", "qkn-mono": "LiberationMono"}
STYLES = {
    "Regular": ("normal", "normal"),
    "Bold": ("bold", "normal"),
    "Italic": ("normal", "italic"),
    "BoldItalic": ("bold", "italic"),
}
# Every character a byte of Windows-1252 stands for.
CODE_PAGE = sorted({ord(bytes([b]).decode("cp1252", errors="ignore") or " ") for b in range(32, 256)})


def woff2(path):
    font = TTFont(path)
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = ["kern", "liga"]
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6]  # the copyright and licence stay with the face
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=CODE_PAGE)
    subsetter.subset(font)
    out = io.BytesIO()
    font.flavor = "woff2"
    font.save(out)
    return out.getvalue()


def font_faces(font_dir):
    rules = []
    for family, stem in FAMILIES.items():
        for style, (weight, slant) in STYLES.items():
            data = base64.b64encode(woff2(font_dir / f"{stem}-{style}.ttf")).decode("ascii")
            # One face per line, its line named: a book keeps only the faces
            # its story draws with.
            rules.append(
                f'/* qkn-face {family} {weight} {slant} */ @font-face {{ font-family: "{family}"; font-weight: {weight}; font-style: {slant}; '
                f'src: url(data:font/woff2;base64,{data}) format("woff2"); }}'
            )
    return "\n".join(rules)


def main():
    source, font_dir, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    page = (source / "reader.html").read_text(encoding="utf-8")
    style = font_faces(font_dir) + "\n" + (source / "reader.css").read_text(encoding="utf-8")
    script = (source / "reader.js").read_text(encoding="utf-8")
    # Inserted last: neither may be read as a placeholder itself.
    page = page.replace("/* READER STYLE */", style, 1).replace("/* READER SCRIPT */", script, 1)
    output.write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
