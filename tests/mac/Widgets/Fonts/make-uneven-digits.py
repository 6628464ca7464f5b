#!/usr/bin/python3
# Writes UnevenDigits.ttf: a small face whose ten digits have ten different advances, so the
# theme's digit check has a face to refuse. Needs fontTools (python3-fonttools); the output
# is kept in the repository, so the tests need nothing to build it.
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
import os

family = "Marvisk Uneven Digits"
digits = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
order = [".notdef", "space"] + digits + ["x"]
advances = {".notdef": 500, "space": 250, "x": 520}
for i, name in enumerate(digits):
    advances[name] = 380 + 30 * i  # "0" narrowest, "9" widest


def box(width):
    pen = TTGlyphPen(None)
    if width:
        pen.moveTo((40, 0))
        pen.lineTo((40, 700))
        pen.lineTo((width - 40, 700))
        pen.lineTo((width - 40, 0))
        pen.closePath()
    return pen.glyph()


fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
cmap = {ord(" "): "space", ord("x"): "x"}
cmap.update({ord("0") + i: name for i, name in enumerate(digits)})
fb.setupCharacterMap(cmap)
fb.setupGlyf({name: box(0 if name == "space" else advances[name]) for name in order})
fb.setupHorizontalMetrics({name: (advances[name], 40) for name in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": family, "styleName": "Regular"})
fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "UnevenDigits.ttf"))
