"""Mock-ups of the screens for the contact sheet: the images placed by the screens' layout rules
at 800 x 1280 (scale 1), so sizes and offsets can be judged before the game runs them."""
import math
import os
import random
import re
import sys

import cairo

from draw import canvas

W, H = 800, 1280
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "levels"))


class Screen:
    def __init__(self, images, frames):
        self.images = images
        self.frames = frames
        self.surface, self.ctx = canvas(W, H)

    def img(self, name):
        return self.images[name] if name in self.images else self.frames[name]

    def size(self, name):
        s = self.img(name)
        return s.get_width(), s.get_height()

    def put(self, name, x, y, scale=1.0, rot=0.0, anchor=(0.5, 0.5), alpha=1.0, src=None):
        """Draws at design point (x, y) (origin bottom left), rotation in degrees clockwise."""
        s = src if src is not None else self.img(name)
        ctx = self.ctx
        ctx.save()
        ctx.translate(x, H - y)
        ctx.rotate(math.radians(rot))
        ctx.scale(scale, scale)
        ctx.translate(-s.get_width() * anchor[0], -s.get_height() * (1 - anchor[1]))
        ctx.set_source_surface(s, 0, 0)
        ctx.paint_with_alpha(alpha)
        ctx.restore()

    def digits(self, pattern, number, x, y, step_extra, scale=1.0):
        """A digit row like getNodeByNum: first digit centred on (x, y); returns its content width."""
        text = str(number)
        w, h = self.size(pattern % 0)
        for i, ch in enumerate(text):
            self.put(pattern % int(ch), x + i * (w + step_extra) * scale, y, scale)
        return len(text) * w

    def cut(self, name, rect):
        x, y, w, h = rect
        out, ctx = canvas(w, h)
        ctx.set_source_surface(self.img(name), -x, -y)
        ctx.paint()
        return out


def _frames_flat(sheets):
    out = {}
    for frames in sheets.values():
        out.update(frames)
    return out


def read_level(assets, world, level):
    text = open(os.path.join(assets, "tmx", "%d-%d.tmx" % (world, level))).read()
    layers = re.findall(r'<data encoding="csv">\n(.*?)\n</data>', text, re.S)
    return [[[int(v) for v in row.split(",") if v] for row in layer.split(",\n")] for layer in layers]


def play_screen(images, frames, assets, world, level):
    sc = Screen(images, frames)
    base, props, wall = read_level(assets, world, level)
    sc.put("bg2.jpg", W / 2, H / 2)
    # the map: ground tiles and pieces
    ground = images["tmx/01.png"]
    pieces = images["tmx/02.png"]
    for j in range(10):
        for i in range(8):
            x, y = 40 + 90 * i + 45, 168 + 90 * (9 - j) + 45
            g = base[j][i]
            if g not in (0, 6):
                sc.put(None, x, y, src=sc.cut("tmx/01.png", ((g - 1) * 90, 0, 90, 90)))
            p = props[j][i]
            if p in (7, 8, 9):
                sc.put(None, x, y, src=sc.cut("tmx/02.png", ((p - 7) * 90, 0, 90, 90)))
    rng = random.Random(world * 100 + level)
    for j in range(10):
        for i in range(8):
            x, y = 40 + 90 * i + 45, 168 + 90 * (9 - j) + 45
            if base[j][i] in (0, 6) or wall[j][i] == 10:
                continue
            sc.put("monster_d%d.png" % rng.randint(1, 6), x, y)
    # edges, rule by rule
    def playable(c, r):
        return 0 <= c < 8 and 0 <= r < 10 and base[r][c] not in (0, 6)

    def open_(c, r):
        return not playable(c, r)

    ew, eh = sc.size("edge2.png")
    for c in range(8):
        for r in range(10):
            if not playable(c, r):
                continue
            up, down, left, right = open_(c, r - 1), open_(c, r + 1), open_(c - 1, r), open_(c + 1, r)
            ul, ur, dl, dr = open_(c - 1, r - 1), open_(c + 1, r - 1), open_(c - 1, r + 1), open_(c + 1, r + 1)
            x, y = 90 * c + 40, 168 + 900 - 90 * r
            s = 1.0
            if left and not up:
                if ul:
                    sc.put("edge1.png", x - s, y, rot=90)
                else:
                    sc.put("edge2.png", x - ew / 2 + 2.5, y - eh / 2 + 4.1, rot=90)
            if up and not left:
                if ul:
                    sc.put("edge1.png", x, y + 1.5)
                else:
                    sc.put("edge2.png", x + ew / 2 - 2, y + eh / 2 - 2, rot=-90)
            if right and not up and ur:
                sc.put("edge1.png", x + 90 + 2, y, rot=90)
            if down and not left:
                if dl:
                    sc.put("edge1.png", x, y - 90)
                else:
                    sc.put("edge2.png", x + ew / 2 - 1.8, y - 90 - eh / 2 + 4)
            if left and up:
                if ul:
                    sc.put("edge2.png", x + ew / 2 - 3.5, y - eh / 2 + 4.5)
                else:
                    sc.put("edge2.png", x + ew / 2 - 4, y + eh / 2 - 4, rot=-90)
            if left and down:
                if dl:
                    sc.put("edge2.png", x + ew / 2 - 4.5, y - 90 + eh / 2 - 3, rot=-90)
                else:
                    sc.put("edge2.png", x + ew / 2, y - 90 - eh / 2 + 5)
            if up and right:
                if ur:
                    sc.put("edge2.png", x + 90 - ew / 2 + 5, y - eh / 2 + 5, rot=90)
                else:
                    sc.put("edge2.png", x + 90 - ew / 2 + 3, y + eh / 2 - 5, rot=180)
            if down and right and dr:
                sc.put("edge2.png", x + 90 - ew / 2 + 5, y - 90 + eh / 2 - 3, rot=180)
            if not left and not up and ul:
                sc.put("edge2.png", x - ew / 2 + 3, y + eh / 2 - 3, rot=180)
    for j in range(10):
        for i in range(8):
            x, y = 40 + 90 * i + 45, 168 + 90 * (9 - j) + 45
            if wall[j][i] == 10:
                sc.put(None, x, y, src=sc.cut("plist/02.png", (0, 90, 90, 90)))
            elif wall[j][i] == 11:
                sc.put(None, x, y, src=sc.cut("plist/02.png", (90, 90, 90, 90)))
    hud(sc, world, level, sum(1 for row in props for v in row if v in (7, 8, 9)))
    return sc.surface


def hud(sc, world, level, targets):
    fw, fh = sc.size("gamescene/frame_e1.png")
    fx, fy = W / 2, H - fh / 2
    sc.put("gamescene/frame_e1.png", fx, fy)
    row_y = fy + fh / 4
    sw, sh = sc.size("gamescene/score.png")
    sc.put("gamescene/score.png", W / 8 + 30, row_y)
    ex, ey = fx - W / 8 + 30, fy - 10
    sc.put("gamescene/level_e1.png", ex, row_y)
    tx, ty = fx + W / 8 + 50, row_y
    sc.put("gamescene/target.png", tx, ty)
    bw, bh = sc.size("gamescene/btn_pause.png")
    sc.put("gamescene/btn_pause.png", fx + fw * 0.5 - bw, fy)
    icon = sc.cut("plist/02.png", (180, 0, 90, 90))
    ix, iy = tx - 80, ty - 42
    sc.put(None, ix, iy, 0.4, src=icon)
    dw, dh = sc.size("star_n0.png")
    cleared = 3
    sc.put("star_n10.png", ix + 100, iy)
    sc.digits("star_n%d.png", cleared, ix + 100 - len(str(cleared)) * dw, iy, 1)
    sc.digits("star_n%d.png", targets, ix + 100 + dw, iy, 1)
    pw, ph = sc.size("gamescene/progress_bg.png")
    by = fy - fh * 0.5 - ph * 0.5 + 6
    sc.put("gamescene/progress_bg.png", fx, by)
    p1w, p1h = sc.size("gamescene/progress1.png")
    bar = sc.cut("gamescene/progress1.png", (0, 0, int(p1w * 0.7), p1h))
    sc.put(None, fx - p1w / 2, by, src=bar, anchor=(0, 0.5))
    score = 2460
    holder_y = row_y - sh * 0.5 - 32
    sc.digits("star_n%d.png", score, (W / 8 + 30) - len(str(score)) * dw * 0.5 + 15, holder_y, 1)
    # world, dash and level centred under the level title, 2 pixels between their cells
    gap = 2
    world_w = len(str(world)) * (dw + 1) - 1
    level_w = len(str(level)) * (dw + 1) - 1
    dash_w, _ = sc.size("time_n10.png")
    left = ex - (world_w + dash_w + level_w + 2 * gap) / 2.0
    sc.digits("star_n%d.png", world, left + dw / 2.0, ey, 1)
    sc.put("time_n10.png", left + world_w + gap + dash_w / 2.0, ey)
    sc.digits("star_n%d.png", level, left + world_w + gap + dash_w + gap + dw / 2.0, ey, 1)


def result_page(images, frames, assets, won):
    sc = Screen(images, frames)
    sc.put(None, 0, 0, src=play_screen(images, frames, assets, 1, 12), anchor=(0, 0))
    sc.put("gamescene/mask.png", W / 2, H / 2)
    panel = "gamescene/complete_bg.png" if won else "gamescene/failed_bg.png"
    pw, ph = sc.size(panel)
    px, py = W / 2, H / 2
    sc.put(panel, px, py)
    title = "gamescene/complete.png" if won else "gamescene/failed.png"
    tw, th = sc.size(title)
    tx, ty = px, py + ph / 4 - 30
    sc.put(title, tx, ty)
    lw, lh = sc.size("gamescene/level_e1.png")
    lx, ly = tx - 40, ty + th
    sc.put("gamescene/level_e1.png", lx, ly)
    wx = lx + lw * 0.5 + 20
    wwidth = sc.digits("star_n%d.png", 2, wx, ly, 1)
    dash_w, _ = sc.size("time_n10.png")
    dx = wx + wwidth + 20
    sc.put("time_n10.png", dx, ly)
    sc.digits("star_n%d.png", 12, dx + dash_w * 0.5 + 20, ly, 1)
    bw, bh = sc.size("gamescene/best-score.png")
    y_best = int(py - 10)
    if won:
        sc.put("gamescene/best-score.png", px - pw / 8, y_best)
        sc.digits("score_f%d.png", 35600, px + 50, y_best, 1, 0.8)
    y_score = int(y_best - bh if won else y_best - bh / 2)
    sc.put("gamescene/score.png", px - pw / 8, y_score)
    sc.digits("score_f%d.png", 24860, px + 50, y_score, 1, 0.8)
    yb = int(py - ph / 4 - 20)
    d = 160 if won else 80
    sc.put("gamescene/btn_menu.png", px - d, yb)
    if won:
        sc.put("gamescene/btn_next.png", px, yb)
    sc.put("gamescene/btn_retry.png", px + d, yb)
    if won:
        rw, rh = sc.size("gamescene/rate_0.png")
        rx, ry = px, py - ph * 0.5 - rh * 0.5
        sc.put("gamescene/rate_0.png", rx, ry)
        sc.put("gamescene/btn_1.png", rx + rw * 0.25, ry - rh * 0.25)
        sw, sh = sc.size("gamescene/star_c3.png")
        sc.put("flash_3.png", int(px), int(py + ph * 0.5 - 30))
        sc.put("gamescene/star_c3.png", int(px - sw), int(py + ph * 0.5 - 60))
        sc.put("gamescene/star_c3.png", int(px), int(py + ph * 0.5 - 20))
        sc.put("gamescene/star_c3.png", int(px + sw), int(py + ph * 0.5 - 40))
    return sc.surface


def pause_page(images, frames, assets):
    sc = Screen(images, frames)
    sc.put(None, 0, 0, src=play_screen(images, frames, assets, 1, 5), anchor=(0, 0))
    sc.put("gamescene/mask.png", W / 2, H / 2)
    pw, ph = sc.size("gamescene/complete_bg.png")
    px, py = W / 2, H / 2
    sc.put("gamescene/complete_bg.png", px, py)
    sc.put("gamescene/pause.png", px, py + ph / 4)
    yb = int(py - ph / 4 - 20)
    sc.put("gamescene/btn_menu.png", px - 160, yb)
    sc.put("gamescene/page_e4.png", px, yb)
    sc.put("gamescene/btn_retry.png", px + 160, yb)
    return sc.surface


def goal_tip(images, frames, assets):
    sc = Screen(images, frames)
    sc.put(None, 0, 0, src=play_screen(images, frames, assets, 2, 3), anchor=(0, 0))
    sc.put("gamescene/mask.png", W / 2, H / 2)
    pw, ph = sc.size("gamescene/time_out_e1.png")
    px, py = W / 2, H / 2
    sc.put("gamescene/time_out_e1.png", px, py)
    sc.put("gamescene/target.png", px, py + ph / 4)
    sc.put(None, px, int(py), 0.5, src=sc.cut("plist/02.png", (180, 0, 90, 90)))
    dw, dh = sc.size("star_n0.png")
    sc.digits("star_n%d.png", 24, px - dh * 0.25, int(py) - 50, 1)
    return sc.surface


def title_screen(images, frames, sound_open):
    sc = Screen(images, frames)
    sc.put("bgmain.jpg", W / 2, H / 2)
    sc.put("logo.png", W / 2, H - 300)
    play_y = H / 2 - 100
    if not sound_open:
        sc.put("firstpage/play.png", W / 2, play_y)
    else:
        pw, ph = sc.size("firstpage/sound_bg.png")
        ox, oy = W / 2, play_y
        sc.put("firstpage/sound_bg.png", ox, oy)
        label_x = int(-pw / 4 - 30)
        top_y = int(ph / 4 - 30)
        bottom_y = int(-ph / 4 + 30)
        sc.put("firstpage/sound_e1.png", ox + label_x, oy + top_y)
        sc.put("firstpage/music.png", ox + label_x, oy + bottom_y)
        states = [("firstpage/on.png", -30, top_y, 10, True), ("firstpage/off.png", pw / 6 + 30, top_y, 20, False),
                  ("firstpage/on.png", -30, bottom_y, 10, False), ("firstpage/off.png", pw / 6 + 30, bottom_y, 20, True)]
        for name, x, y, gap, selected in states:
            sc.put(name, ox + x, oy + y)
            w, _ = sc.size(name)
            item = "firstpage/sound_bg_on_2.png" if selected else "firstpage/sound_bg_on_1.png"
            sc.put(item, ox + x - w / 2 - gap, oy + y)
    sc.put("firstpage/rank.png", 161, 230)
    sc.put("firstpage/rate_w1.png", 325, 190)
    sc.put("firstpage/more_a1.png", 489, 190)
    sc.put("firstpage/sound.png", 653, 230)
    mw, mh = sc.size("firstpage/monster_bg1_1.png")
    sc.put("firstpage/monster_bg1_1.png", mw / 2, mh / 2)
    return sc.surface


def world_select(images, frames):
    sc = Screen(images, frames)
    sc.put("bg1.jpg", W / 2, H / 2)
    bw, bh = sc.size("firstpage/btn_back.png")
    sc.put("firstpage/btn_back.png", W - bw - 50, bh)
    tw, th = sc.size("firstpage/select-world.png")
    sc.put("firstpage/select-world.png", W / 2, H - 60 - th)
    pos = {1: (W / 3 - 30, 13 * H / 16 - 95), 2: (2 * W / 3 + 35, 9 * H / 16 - 20), 3: (W / 3 - 35, 4 * H / 16 + 130)}
    ww, wh = sc.size("firstpage/world_1.png")
    plates = {}
    for k in (1, 2, 3):
        sc.put("firstpage/world_%d.png" % k, *pos[k])
        pw, ph = sc.size("firstpage/level_0.png")
        plates[k] = (pos[k][0], pos[k][1] - wh / 2 - ph / 2)
        sc.put("firstpage/level_0.png", *plates[k])
    p1w, p1h = sc.size("firstpage/level_l1.png")
    sc.put("firstpage/level_l1.png", pos[1][0] + ww / 5 + p1w / 2 - 5, pos[1][1] - wh / 6 - p1h / 2 + 5)
    sc.put("firstpage/level_l2.png", pos[2][0] - ww / 5 - p1w / 2 + 5, pos[2][1] - wh / 6 - p1h / 2 + 5)
    iw, ih = sc.size("firstpage/level.png")
    tdw, tdh = sc.size("time_n0.png")
    sdw, sdh = sc.size("star_n0.png")
    for k, total in ((1, 57), (2, 12), (3, 0)):
        px, py = plates[k]
        icon = (px - iw / 2 + 20, py - ih / 2 + 5)
        sc.put("firstpage/level.png", *icon)
        row_w = len(str(total)) * tdw
        rx, ry = px - row_w - 20, py + 25
        sc.digits("time_n%d.png", total, rx, ry, -3)
        slash_w, _ = sc.size("time_n11.png")
        sx = rx + row_w - (5 if k != 3 else 0)
        sc.put("time_n11.png", sx, ry)
        nx = sx + slash_w - 5
        sc.digits("time_n%d.png", 90, nx, ry, -3)
        sc.put("firstpage/star_c2.png", nx + 2 * tdw, ry)
        zx = px + 40
        sc.digits("star_n%d.png", 0, zx, icon[1], -3)
        sx2 = zx + sdw - 5
        sc.put("star_n10.png", sx2, icon[1])
        sc.digits("star_n%d.png", 30, sx2 + sdw - 5, icon[1], -3)
    for k, need in ((3, 150),):
        lx, ly = pos[k]
        sc.put("firstpage/lock.png", lx, ly)
        sc.put("star_c2.png", lx - 30, ly - 20)
        xw, _ = sc.size("time_x.png")
        sc.put("time_x.png", lx, ly - 20)
        sc.digits("time_n%d.png", need, lx + xw / 2 + 10, ly - 20, -3)
    # the shooting star, drawn as a short trail
    for i in range(14):
        t = i / 14.0
        sc.put("plist/particle.png", 600 + 90 * t, 900 + 90 * t, 0.3 * (1.2 - t), alpha=1 - t)
    return sc.surface


def level_select(images, frames):
    sc = Screen(images, frames)
    sc.put("bg1.jpg", W / 2, H / 2)
    bw, bh = sc.size("firstpage/btn_back.png")
    sc.put("firstpage/btn_back.png", bw - 20, H - 2 * bh / 3)
    tw, th = sc.size("firstpage/stages_s.png")
    sc.put("firstpage/stages_s.png", W / 2, H - 100 - th)
    c = 127
    gap_x, gap_y = int((W - 30 - 4 * c) / 5), int((H - 400 - 5 * c) / 6)
    stars = {1: 3, 2: 2, 3: 3, 4: 1, 5: 0, 6: 2}
    dw, dh = sc.size("stages_n0.png")
    for i in range(20):
        level = i + 1
        x = int(gap_x + (gap_x + c) * (i % 4) + c / 2 + 30)
        y = int(H - 260 - (gap_y + (gap_y + c) * (i // 4)))
        locked = level > 7
        sc.put("firstpage/stages_e1.png" if locked else ("firstpage/stages_e_2.png" if level == 7 else "firstpage/stages_e.png"), x, y)
        if locked:
            continue
        row_w = len(str(level)) * dw
        sc.digits("stages_n%d.png", level, x + (0 if level < 10 else -row_w / 4), y + 15, -3)
        st = stars.get(level, 0)
        for k, (sx, sy) in enumerate(((-40, -23), (0, -28), (40, -24))):
            if st > k:
                sc.put("star_c2.png", x + sx, y + sy, 0.9)
    ya = int(220)
    sc.put("firstpage/page_e3.png", 2 * W / 7, ya)
    sc.put("firstpage/page_e4.png", 5 * W / 7, ya)
    sc.put("firstpage/page_e2.png", 3 * W / 7, ya)
    sc.put("firstpage/page_e2.png", 4 * W / 7, ya, 0.6)
    return sc.surface


def rate_prompt(images, frames, assets):
    sc = Screen(images, frames)
    sc.put(None, 0, 0, src=result_page(images, frames, assets, True), anchor=(0, 0))
    pw, ph = sc.size("gamescene/rateshow.png")
    px, py = W / 2, 0.618 * H
    sc.put("gamescene/rateshow.png", px, py)
    sc.put("gamescene/close.png", px + pw * 0.3, py + ph * 0.34)
    sc.put("gamescene/rate_1.png", px, py - ph * 0.41)
    return sc.surface


def previews(assets, images, sheets):
    frames = _frames_flat(sheets)
    shots = [
        ("title", title_screen(images, frames, False)),
        ("title, sound panel", title_screen(images, frames, True)),
        ("world selection", world_select(images, frames)),
        ("level selection", level_select(images, frames)),
        ("goal tip 2-3", goal_tip(images, frames, assets)),
        ("play 1-1", play_screen(images, frames, assets, 1, 1)),
        ("play 2-7", play_screen(images, frames, assets, 2, 7)),
        ("play 3-3", play_screen(images, frames, assets, 3, 3)),
        ("pause", pause_page(images, frames, assets)),
        ("won", result_page(images, frames, assets, True)),
        ("lost", result_page(images, frames, assets, False)),
        ("rate prompt", rate_prompt(images, frames, assets)),
    ]
    # four mock-ups per row, at half size
    rows = []
    for start in range(0, len(shots), 4):
        group = shots[start:start + 4]
        strip, ctx = canvas(4 * (W // 2 + 20), H // 2 + 30)
        for i, (name, shot) in enumerate(group):
            ctx.save()
            ctx.translate(i * (W // 2 + 20), 30)
            ctx.scale(0.5, 0.5)
            ctx.set_source_surface(shot, 0, 0)
            ctx.get_source().set_filter(cairo.FILTER_GOOD)
            ctx.paint()
            ctx.restore()
            from draw import rgba, set_font
            set_font(ctx, 18)
            rgba(ctx, (0.1, 0.1, 0.2))
            ctx.move_to(i * (W // 2 + 20) + 4, 20)
            ctx.show_text(name)
        rows.append(("screens at 800 x 1280 (shown at half size)" if start == 0 else "", strip))
    full_dir = os.environ.get("MATCH3_PREVIEW_DIR")
    if full_dir:
        os.makedirs(full_dir, exist_ok=True)
        for name, shot in shots:
            shot.write_to_png(os.path.join(full_dir, name.replace(" ", "_").replace(",", "") + ".png"))
    return rows
