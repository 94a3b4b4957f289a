"""One palette for every image of the game (colours as 0..1 RGB tuples)."""


def hex_rgb(code):
    code = code.lstrip("#")
    return tuple(int(code[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def shade(rgb, factor):
    """Darker below 1, lighter above 1 (mixed towards white)."""
    if factor <= 1.0:
        return tuple(c * factor for c in rgb)
    t = factor - 1.0
    return tuple(c + (1.0 - c) * t for c in rgb)


# Okabe-Ito colours, one per monster; the shape tells them apart as well.
ORANGE = hex_rgb("#E69F00")
SKY = hex_rgb("#56B4E9")
GREEN = hex_rgb("#009E73")
YELLOW = hex_rgb("#F0E442")
BLUE = hex_rgb("#0072B2")
VERMILION = hex_rgb("#D55E00")
PURPLE = hex_rgb("#CC79A7")

# Monster colour n (1..6) and its body shape.
MONSTERS = [
    (ORANGE, "round"),
    (SKY, "square"),
    (GREEN, "triangle"),
    (YELLOW, "diamond"),
    (PURPLE, "star"),
    (BLUE, "hexagon"),
]

WHITE = (1.0, 1.0, 1.0)
INK = hex_rgb("#2B1B3D")          # outlines and text edges
CREAM = hex_rgb("#FFF6E3")
PANEL = hex_rgb("#FFE9C2")        # warm panel face
PANEL_EDGE = hex_rgb("#B86B2E")   # panel rim
PANEL_DEEP = hex_rgb("#7A3E1C")
PLATE = hex_rgb("#8E4FC9")        # coloured title plates
PLATE_EDGE = hex_rgb("#4B2379")
GOLD = hex_rgb("#FFC928")
GOLD_DEEP = hex_rgb("#D98A00")
SKY_TOP = hex_rgb("#6CC6F5")
SKY_LOW = hex_rgb("#C9F0FF")
NIGHT_TOP = hex_rgb("#1D2B6B")
NIGHT_LOW = hex_rgb("#5B4FA8")
GRASS = hex_rgb("#7CCB52")
GRASS_DEEP = hex_rgb("#4E9F35")
BUTTON_GREEN = hex_rgb("#3DBB5C")
BUTTON_BLUE = hex_rgb("#2F8FE0")
BUTTON_ORANGE = hex_rgb("#F39A1E")
BUTTON_RED = hex_rgb("#E4572E")
BUTTON_PINK = hex_rgb("#E565A8")
BUTTON_PURPLE = hex_rgb("#9A5BD6")
GREY = hex_rgb("#9AA3AE")
GREY_DEEP = hex_rgb("#5F6874")
ICE = hex_rgb("#BFE9FF")
JELLY = hex_rgb("#FF7FB6")
