"""Shelf packer for sprite sheets, writing the PNG atlas and its XML plist (format 2)."""
import os
import plistlib

from draw import canvas

PAD = 2


def shelf_pack(sizes, max_width):
    """Places rectangles (name -> (w, h)) on shelves, tallest first; returns positions and sheet size."""
    order = sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n))
    placed = {}
    x = y = shelf_h = 0
    width = 0
    for name in order:
        w, h = sizes[name]
        if x > 0 and x + w + PAD > max_width:
            y += shelf_h + PAD
            x = shelf_h = 0
        placed[name] = (x, y)
        x += w + PAD
        shelf_h = max(shelf_h, h)
        width = max(width, x - PAD)
    height = y + shelf_h
    return placed, (_round4(width), _round4(height))


def _round4(n):
    return (n + 3) // 4 * 4


def write_sheet(frames, png_path, max_width=1024):
    """Packs frames (name -> cairo surface) into png_path and writes the matching .plist."""
    sizes = {n: (s.get_width(), s.get_height()) for n, s in frames.items()}
    widest = max(w for w, _ in sizes.values())
    placed, (sw, sh) = shelf_pack(sizes, max(max_width, widest))
    sheet, ctx = canvas(sw, sh)
    for name, (x, y) in placed.items():
        ctx.set_source_surface(frames[name], x, y)
        ctx.paint()
    os.makedirs(os.path.dirname(png_path), exist_ok=True)
    sheet.write_to_png(png_path)
    texture = os.path.basename(png_path)
    entries = {}
    for name in sorted(placed):
        x, y = placed[name]
        w, h = sizes[name]
        entries[name] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h),
            "sourceSize": "{%d,%d}" % (w, h),
        }
    doc = {
        "frames": entries,
        "metadata": {
            "format": 2,
            "realTextureFileName": texture,
            "textureFileName": texture,
            "size": "{%d,%d}" % (sw, sh),
        },
    }
    with open(os.path.splitext(png_path)[0] + ".plist", "wb") as f:
        plistlib.dump(doc, f, fmt=plistlib.FMT_XML, sort_keys=True)
    return (sw, sh)
