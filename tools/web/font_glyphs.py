#!/usr/bin/env python3
"""The glyphs the game's texts use, for the web build's cut of the Japanese font.

Every text of the game is a string in its own sources (content is code), so the characters of
the string literals in the layers' sources are the characters the game can draw; printable ASCII
is added for numbers and names.

  font_glyphs.py SOURCE_DIR OUT.txt          writes the characters, one file
  font_glyphs.py SOURCE_DIR --check CUT FULL fails when a character that FULL draws has no
                                             glyph in CUT
"""
import pathlib
import re
import sys

LAYERS = ("app", "content", "scenes", "props", "game", "progress", "stages", "platform")
LITERAL = re.compile(r'u8?"((?:[^"\\\n]|\\.)*)"|"((?:[^"\\\n]|\\.)*)"')


def characters(source_dir):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for layer in LAYERS:
        for path in sorted((pathlib.Path(source_dir) / layer).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            for match in LITERAL.finditer(path.read_text(encoding="utf-8")):
                text = match.group(1) or match.group(2) or ""
                chars.update(ch for ch in text if ord(ch) > 0x7F)
    return "".join(sorted(chars))


def main():
    if len(sys.argv) == 5 and sys.argv[2] == "--check":
        from fontTools.ttLib import TTFont

        cut = TTFont(sys.argv[3]).getBestCmap()
        full = TTFont(sys.argv[4]).getBestCmap()
        # What the full font has no glyph for either is not the cut's to draw.
        missing = [ch for ch in characters(sys.argv[1]) if ord(ch) in full and ord(ch) not in cut]
        if missing:
            print("no glyph in %s for: %s" % (sys.argv[3], " ".join("%s (U+%04X)" % (c, ord(c)) for c in missing)))
            return 1
        print("every character of the game's texts has a glyph in %s" % sys.argv[3])
        return 0
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    pathlib.Path(sys.argv[2]).write_text(characters(sys.argv[1]), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
