"""Buttons, labels, panels and counters of the menus, the play screen and the result page."""
import math

import icons
from draw import (TEXT_MARGIN, button_image, canvas, gold_star, linear, outlined_text, panel, plate, polygon_path, radial,
                  rgba, round_button_image, rounded_rect, soft_shadow, star_path)
from monsters import draw_monster
from palette import (BUTTON_BLUE, BUTTON_GREEN, BUTTON_ORANGE, BUTTON_PINK, BUTTON_PURPLE, BUTTON_RED,
                     CREAM, GOLD, GREY, GREY_DEEP, INK, PANEL, PANEL_EDGE, PLATE, WHITE, hex_rgb, shade)
from words import say


def label(text, w, h, size=None, fill=WHITE, gradient=None):
    """Transparent image with outlined bold text filling it; w None fits the width to the text."""
    size = size or h * 0.72
    if w is None:
        from draw import set_font
        _, probe = canvas(4, 4)
        set_font(probe, size)
        w = int(probe.text_extents(text).width + 2 * max(2.0, size * 0.16) + 2 * TEXT_MARGIN + 4)
    surface, ctx = canvas(w, h)
    outlined_text(ctx, text, w / 2.0, h / 2.0, size, fill=fill, max_w=w - 2 * TEXT_MARGIN,
                  fill_source=_gradient(gradient), max_h=h - 2 * TEXT_MARGIN)
    return surface


def stacked_label(lines, w, line_h, size, gradient=None):
    """Transparent image with one outlined line of text per line_h pixels, each centred."""
    surface, ctx = canvas(w, line_h * len(lines))
    for i, text in enumerate(lines):
        outlined_text(ctx, text, w / 2.0, line_h * (i + 0.5), size, max_w=w - 2 * TEXT_MARGIN,
                      fill_source=_gradient(gradient), two_lines=False, max_h=line_h - 2 * TEXT_MARGIN)
    return surface


def _gradient(colours):
    """A text fill running from colours[0] at the top of the letters to colours[1] at the bottom."""
    if colours is None:
        return None

    def fill_source(top, bottom):
        return linear(0, top, 0, bottom, [(0, colours[0], 1), (1, colours[1], 1)])
    return fill_source


def title_plate(text, w, h, colour=PLATE):
    surface, ctx = canvas(w, h)
    plate(ctx, 4, 4, w - 8, h - 12, colour)
    outlined_text(ctx, text, w / 2.0, (h - 12) / 2.0 + 3, (h - 12) * 0.52, max_w=w - 40, max_h=(h - 12) * 0.8)
    return surface


def pair(prefix_normal, prefix_pressed, make):
    return {prefix_normal: make(False), prefix_pressed: make(True)}


def title_screen():
    out = {}
    out.update(pair("firstpage/play.png", "firstpage/play2.png",
                    lambda p: button_image(300, 130, BUTTON_GREEN, say("PLAY"), p, label_size=58)))
    round_buttons = [("rank", "rank2", BUTTON_ORANGE, icons.trophy),
                     ("rate_w1", "rate_w2", BUTTON_PINK, icons.star),
                     ("more_a1", "more_a2", BUTTON_PURPLE, icons.more),
                     ("sound", "sound_2", BUTTON_BLUE, icons.speaker),
                     # playing with others: the day's level and the friends' panel
                     ("daily", "daily2", BUTTON_GREEN, icons.calendar),
                     ("friends", "friends2", BUTTON_RED, icons.friends)]
    for normal, pressed, colour, icon in round_buttons:
        out.update(pair("firstpage/%s.png" % normal, "firstpage/%s.png" % pressed,
                        lambda p, c=colour, i=icon: round_button_image(120, c, i, p)))
    out["firstpage/sound_bg.png"] = sound_panel()
    # the settings, in the sky's top right corner
    out.update(round_icon_pair("firstpage/settings.png", "firstpage/settings_2.png", 96, BUTTON_PURPLE, icons.gear))
    # the top row switches the music, the bottom row the sound effects
    out["firstpage/sound_e1.png"] = label(say("MUSIC"), 116, 44, 28)
    out["firstpage/music.png"] = label(say("SOUND"), 116, 44, 28)
    out["firstpage/sound_bg_on_1.png"] = radio(False)
    out["firstpage/sound_bg_on_2.png"] = radio(True)
    out["firstpage/on.png"] = switch_word(say("ON"))
    out["firstpage/off.png"] = switch_word(say("OFF"))
    return out


def sound_panel():
    w, h = 560, 260
    surface, ctx = canvas(w, h)
    panel(ctx, 8, 8, w - 16, h - 20, 34, PANEL, PANEL_EDGE)
    # two soft rows behind the switches
    for cy in (h / 2 - 35 - 6, h / 2 + 35 - 6):
        rounded_rect(ctx, 34, cy - 26 + 6, w - 68, 52, 26)
        rgba(ctx, shade(PANEL, 0.9))
        ctx.fill()
    return surface


def radio(on):
    d = 40
    surface, ctx = canvas(d, d)
    c = d / 2.0
    ctx.arc(c, c + 1, c - 3, 0, 2 * math.pi)
    rgba(ctx, INK, 0.3)
    ctx.fill()
    ctx.arc(c, c, c - 3, 0, 2 * math.pi)
    rgba(ctx, WHITE)
    ctx.fill_preserve()
    rgba(ctx, shade(PANEL_EDGE, 0.8))
    ctx.set_line_width(3)
    ctx.stroke()
    if on:
        ctx.arc(c, c, c - 10, 0, 2 * math.pi)
        ctx.set_source(linear(0, 8, 0, d - 8, [(0, shade(BUTTON_GREEN, 1.3), 1), (1, BUTTON_GREEN, 1)]))
        ctx.fill_preserve()
        rgba(ctx, shade(BUTTON_GREEN, 0.55))
        ctx.set_line_width(2)
        ctx.stroke()
    return surface


def switch_word(text):
    # the word sits in the right part; the switch item is placed just left of the image
    w, h = 90, 44
    surface, ctx = canvas(w, h)
    outlined_text(ctx, text, 50, h / 2.0, 28, max_w=76, max_h=h - 2 * TEXT_MARGIN)
    return surface


def round_icon_pair(normal, pressed, d, colour, icon):
    return pair(normal, pressed, lambda p: round_button_image(d, colour, icon, p))


def selection_screens():
    out = {}
    out.update(round_icon_pair("firstpage/btn_back.png", "firstpage/btn_back_1.png", 100, BUTTON_ORANGE, icons.back))
    out["firstpage/select-world.png"] = title_plate(say("SELECT WORLD"), 460, 80)
    out["firstpage/stages_s.png"] = title_plate(say("SELECT LEVEL"), 460, 80)
    out["firstpage/level_0.png"] = world_plate()
    out["firstpage/level.png"] = level_icon()
    out["firstpage/star_c2.png"] = small_star_image()
    out["firstpage/lock.png"] = lock()
    out["firstpage/level_l1.png"] = path_dots(220, 140, True)
    out["firstpage/level_l2.png"] = path_dots(220, 140, False)
    out.update(pair("firstpage/page_e3.png", "firstpage/page_e31.png",
                    lambda p: button_image(80, 56, BUTTON_BLUE, None, p, icon=icons.arrow(-1), radius=20)))
    out.update(pair("firstpage/page_e4.png", "firstpage/page_e41.png",
                    lambda p: button_image(80, 56, BUTTON_BLUE, None, p, icon=icons.arrow(1), radius=20)))
    out["firstpage/page_e2.png"] = page_dot()
    out["firstpage/stages_e.png"] = level_button("open")
    out["firstpage/stages_e1.png"] = level_button("locked")
    out["firstpage/stages_e_2.png"] = level_button("pressed")
    return out


def world_plate():
    w, h = 260, 100
    surface, ctx = canvas(w, h)
    soft_shadow(ctx, lambda c: rounded_rect(c, 6, 6, w - 12, h - 14, 26), dy=3, spread=4, alpha=0.3)
    rounded_rect(ctx, 6, 6, w - 12, h - 14, 26)
    ctx.set_source(linear(0, 6, 0, h - 8, [(0, hex_rgb("#5A3E9E"), 0.92), (1, hex_rgb("#3A2670"), 0.92)]))
    ctx.fill_preserve()
    rgba(ctx, hex_rgb("#FFE08A"))
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.move_to(24, h / 2.0 - 4)
    ctx.line_to(w - 24, h / 2.0 - 4)
    rgba(ctx, WHITE, 0.25)
    ctx.set_line_width(2)
    ctx.stroke()
    return surface


def level_icon():
    surface, ctx = canvas(40, 40)
    draw_monster(ctx, 1, 20, 19, 16)
    return surface


def small_star_image():
    surface, ctx = canvas(36, 34)
    gold_star(ctx, 18, 18, 16)
    return surface


def lock():
    w, h = 150, 160
    surface, ctx = canvas(w, h)
    cx = w / 2.0
    # shackle
    ctx.new_path()
    ctx.arc(cx, 58, 36, math.pi, 2 * math.pi)
    ctx.line_to(cx + 36, 72)
    ctx.move_to(cx - 36, 72)
    ctx.line_to(cx - 36, 58)
    rgba(ctx, INK)
    ctx.set_line_width(22)
    ctx.stroke_preserve()
    rgba(ctx, hex_rgb("#C9CED6"))
    ctx.set_line_width(14)
    ctx.stroke()
    # body, centred 20 px under the middle so the star counter sits on it
    soft_shadow(ctx, lambda c: rounded_rect(c, 8, 62, w - 16, 90, 22), dy=4, spread=4, alpha=0.35)
    rounded_rect(ctx, 8, 62, w - 16, 90, 22)
    ctx.set_source(linear(0, 62, 0, 152, [(0, hex_rgb("#FFCF4A"), 1), (1, hex_rgb("#E08A00"), 1)]))
    ctx.fill_preserve()
    rgba(ctx, hex_rgb("#7A4300"))
    ctx.set_line_width(4)
    ctx.stroke()
    rounded_rect(ctx, 18, 70, w - 36, 30, 14)
    rgba(ctx, WHITE, 0.3)
    ctx.fill()
    rounded_rect(ctx, 16, 82, w - 32, 40, 14)
    rgba(ctx, hex_rgb("#5A2E00"), 0.55)
    ctx.fill()
    return surface


def path_dots(w, h, down_right):
    """A dotted trail from one world to the next."""
    surface, ctx = canvas(w, h)
    pts = []
    n = 7
    for i in range(n):
        t = (i + 0.5) / n
        x = 16 + (w - 32) * t
        y = 16 + (h - 32) * (t + 0.18 * math.sin(t * math.pi))
        if not down_right:
            x = w - x
        pts.append((x, y))
    for i, (x, y) in enumerate(pts):
        r = 9 if i % 2 == 0 else 7
        ctx.arc(x, y + 2, r, 0, 2 * math.pi)
        rgba(ctx, INK, 0.35)
        ctx.fill()
        ctx.arc(x, y, r, 0, 2 * math.pi)
        rgba(ctx, hex_rgb("#FFF2B0"))
        ctx.fill_preserve()
        rgba(ctx, hex_rgb("#C07A00"))
        ctx.set_line_width(2.5)
        ctx.stroke()
    return surface


def page_dot():
    surface, ctx = canvas(26, 26)
    ctx.arc(13, 14, 10, 0, 2 * math.pi)
    rgba(ctx, INK, 0.35)
    ctx.fill()
    ctx.arc(13, 13, 10, 0, 2 * math.pi)
    rgba(ctx, WHITE)
    ctx.fill_preserve()
    rgba(ctx, shade(BUTTON_BLUE, 0.7))
    ctx.set_line_width(3)
    ctx.stroke()
    return surface


def level_button(kind):
    d = 127
    surface, ctx = canvas(d, d)
    colour = {"open": hex_rgb("#FFB238"), "pressed": hex_rgb("#FFB238"), "locked": GREY}[kind]
    pressed = kind == "pressed"
    from draw import candy_box
    soft_shadow(ctx, lambda c: rounded_rect(c, 6, 8, d - 12, d - 12, 26), dy=0, spread=3, alpha=0.3)
    candy_box(ctx, 5, 5, d - 10, d - 10, 26, colour, pressed, depth=9)
    if kind == "locked":
        lx, ly = d / 2.0, d / 2.0 - 6
        ctx.new_path()
        ctx.arc(lx, ly - 6, 15, math.pi, 2 * math.pi)
        ctx.line_to(lx + 15, ly + 2)
        ctx.move_to(lx - 15, ly + 2)
        ctx.line_to(lx - 15, ly - 6)
        rgba(ctx, GREY_DEEP)
        ctx.set_line_width(8)
        ctx.stroke()
        rounded_rect(ctx, lx - 24, ly, 48, 36, 9)
        rgba(ctx, GREY_DEEP)
        ctx.fill()
        ctx.arc(lx, ly + 15, 5, 0, 2 * math.pi)
        rgba(ctx, shade(GREY, 1.2))
        ctx.fill()
    else:
        # a soft tray for the stars along the bottom
        rounded_rect(ctx, 16, d - 52, d - 32, 30, 15)
        rgba(ctx, shade(colour, 0.62), 0.45)
        ctx.fill()
    return surface


def play_screen():
    out = {}
    out["gamescene/frame_e1.png"] = top_frame()
    out["gamescene/frame_e2.png"] = canvas(12, 12)[0]
    out["gamescene/score.png"] = label(say("SCORE"), 130, 38, 30)
    out["gamescene/level_e1.png"] = label(say("LEVEL"), None, 38, 30)
    out["gamescene/target.png"] = label(say("TARGET"), 150, 38, 30)
    out["gamescene/best-score.png"] = label(say("BEST SCORE"), None, 40, 28)
    out.update(round_icon_pair("gamescene/btn_pause.png", "gamescene/btn_pause2.png", 84, BUTTON_ORANGE, icons.pause))
    out["gamescene/progress_bg.png"] = bar_back(640, 28)
    out["gamescene/progress1.png"] = bar_fill(628, 18)
    out["gamescene/tile_glow.png"] = tile_glow()
    return out


def tile_glow():
    """The glow under a selected tile: a warm halo around the cell with a bright rim."""
    d = 120
    surface, ctx = canvas(d, d)
    rounded_rect(ctx, 2, 2, d - 4, d - 4, 30)
    ctx.set_source(radial(d / 2.0, d / 2.0, 0, d / 2.0, [(0, GOLD, 0.85), (0.72, GOLD, 0.7), (1, GOLD, 0)]))
    ctx.fill()
    rounded_rect(ctx, 12, 12, d - 24, d - 24, 20)
    rgba(ctx, WHITE, 0.95)
    ctx.set_line_width(4)
    ctx.stroke()
    return surface


def top_frame():
    w, h = 800, 180
    surface, ctx = canvas(w, h)
    # a candy-purple board hanging from the top edge, with a lip at the bottom
    soft_shadow(ctx, lambda c: rounded_rect(c, -40, -40, w + 80, h + 40 - 8, 40), dy=4, spread=6, alpha=0.45)
    rounded_rect(ctx, -40, -40, w + 80, h + 40 - 8, 40)
    ctx.set_source(linear(0, 0, 0, h, [(0, hex_rgb("#8E5AE0"), 1), (1, hex_rgb("#5B2FB0"), 1)]))
    ctx.fill()
    rounded_rect(ctx, -40, -40, w + 80, h + 40 - 8, 40)
    rgba(ctx, hex_rgb("#FFD86B"))
    ctx.set_line_width(5)
    ctx.stroke()
    # wells behind the numbers under each title
    for cx, ww in ((130, 190), (330, 170), (548, 206)):
        rounded_rect(ctx, cx - ww / 2.0, 72, ww, 46, 23)
        rgba(ctx, hex_rgb("#2E1470"), 0.55)
        ctx.fill()
        rounded_rect(ctx, cx - ww / 2.0, 72, ww, 46, 23)
        rgba(ctx, WHITE, 0.18)
        ctx.set_line_width(2)
        ctx.stroke()
    # a few candy dots for cheer
    for x, y, r, c in ((30, 30, 6, GOLD), (770, 24, 5, hex_rgb("#7FE0FF")), (250, 20, 4, hex_rgb("#FF9BD2")), (455, 16, 4, GOLD)):
        ctx.arc(x, y, r, 0, 2 * math.pi)
        rgba(ctx, c, 0.8)
        ctx.fill()
    return surface


def bar_back(w, h):
    surface, ctx = canvas(w, h)
    rounded_rect(ctx, 1, 1, w - 2, h - 2, h / 2.0 - 1)
    rgba(ctx, hex_rgb("#2E1470"))
    ctx.fill_preserve()
    rgba(ctx, hex_rgb("#FFD86B"))
    ctx.set_line_width(2.5)
    ctx.stroke()
    return surface


def bar_fill(w, h):
    surface, ctx = canvas(w, h)
    rounded_rect(ctx, 0, 0, w, h, h / 2.0)
    ctx.set_source(linear(0, 0, w, 0, [(0, hex_rgb("#FF6B5A"), 1), (0.35, hex_rgb("#FFC83D"), 1), (1, hex_rgb("#6BE06B"), 1)]))
    ctx.fill()
    rounded_rect(ctx, 3, 2, w - 6, h * 0.42, h * 0.2)
    rgba(ctx, WHITE, 0.45)
    ctx.fill()
    return surface


FAILED_BLUE = (hex_rgb("#D9ECFF"), hex_rgb("#7FA8E8"))


def note_plate(w=640, h=92):
    """The plate behind a short note over a screen: dark, translucent, with a light rim."""
    surface, ctx = canvas(w, h)
    rounded_rect(ctx, 3, 3, w - 6, h - 6, h / 2 - 3)
    rgba(ctx, INK, 0.86)
    ctx.fill_preserve()
    rgba(ctx, WHITE, 0.55)
    ctx.set_line_width(3)
    ctx.stroke()
    return surface


def pages():
    """The goal tip, pause and result panels with their titles and buttons."""
    out = {}
    mask, ctx = canvas(800, 1280)
    rgba(ctx, hex_rgb("#120A26"), 0.6)
    ctx.paint()
    out["gamescene/mask.png"] = mask
    out["gamescene/pause_cover.png"] = pause_cover()
    out["gamescene/time_out_e1.png"] = goal_panel()
    out["gamescene/complete_bg.png"] = result_panel(hex_rgb("#FFE9C2"), PANEL_EDGE)
    out["gamescene/failed_bg.png"] = result_panel(hex_rgb("#E3E8F2"), hex_rgb("#6D7E9C"))
    # the page titles are written on their ribbons, so title and ribbon never part
    out["gamescene/complete.png"] = ribbon_title(say("COMPLETE!"), gradient=(hex_rgb("#FFF7B0"), hex_rgb("#FFB300")))
    out["gamescene/failed.png"] = ribbon_title(say("FAILED"), gradient=FAILED_BLUE, colour=FAILED_RIBBON)
    out["gamescene/cannot_load.png"] = stacked_label([say("LEVEL CANNOT"), say("BE LOADED")], 500, 76, 54, FAILED_BLUE)
    out["gamescene/pause.png"] = ribbon_title(say("PAUSE"))
    # over the board when the clock runs out: drawn at the size it shows
    out["gamescene/times_up.png"] = stacked_label([say("Time's up!")], 620, 112, 76,
                                                  (hex_rgb("#FFD65C"), hex_rgb("#FFD65C")))
    # a blank ribbon for titles the game writes itself, and the panels of its dialogs
    out["gamescene/ribbon.png"] = ribbon_title(None)
    out["gamescene/dialog_bg.png"] = dialog_panel(560, 340)
    # the settings page: a row per setting, room for one more, and Close
    out["gamescene/settings_bg.png"] = dialog_panel(660, 1010)
    # a card under the goal tip that explains ice, walls or stones
    out["gamescene/card_bg.png"] = dialog_panel(560, 150)
    for name, icon in (("minus", icons.minus), ("plus", icons.plus), ("left", icons.arrow(-1)),
                       ("right", icons.arrow(1))):
        out.update(round_icon_pair("gamescene/btn_%s.png" % name, "gamescene/btn_%s2.png" % name, 80,
                                   BUTTON_BLUE, icon))
    # a blank key cap the game writes the chosen key on
    out.update(pair("gamescene/btn_key.png", "gamescene/btn_key2.png",
                    lambda p: button_image(220, 76, BUTTON_PURPLE, None, p, radius=24)))
    out["gamescene/board_bg.png"] = dialog_panel(600, 780, well=(40, 130, 520, 520))
    buttons = [("btn_menu", "btn_menu2", BUTTON_BLUE, "MENU"),
               ("page_e4", "page_e41", BUTTON_GREEN, "RESUME"),
               ("btn_retry", "btn_retry2", BUTTON_ORANGE, "RETRY"),
               ("btn_next", "btn_next2", BUTTON_GREEN, "NEXT"),
               ("btn_yes", "btn_yes2", BUTTON_ORANGE, "YES"),
               ("btn_no", "btn_no2", BUTTON_GREEN, "NO"),
               ("btn_close", "btn_close2", BUTTON_BLUE, "CLOSE"),
               ("btn_settings", "btn_settings2", BUTTON_PURPLE, "SETTINGS")]
    for normal, pressed, colour, text in buttons:
        out.update(pair("gamescene/%s.png" % normal, "gamescene/%s.png" % pressed,
                        lambda p, c=colour, t=text: button_image(140, 76, c, say(t), p, label_size=25)))
    out["gamescene/star_c3.png"] = big_star()
    out["gamescene/star_drop.png"] = big_star(5)
    out["gamescene/star_empty.png"] = star_place()
    out["gamescene/rate_0.png"] = rate_banner()
    out.update(pair("gamescene/btn_1.png", "gamescene/btn_2.png",
                    lambda p: button_image(130, 56, BUTTON_PINK, say("RATE"), p, label_size=26)))
    out["gamescene/rateshow.png"] = rate_panel()
    # blank buttons the game writes on (the panels of the game service: tabs, the number pad)
    out.update(pair("gamescene/btn_blank.png", "gamescene/btn_blank2.png",
                    lambda p: button_image(150, 60, BUTTON_BLUE, None, p)))
    out.update(pair("gamescene/key.png", "gamescene/key2.png",
                    lambda p: button_image(84, 64, BUTTON_ORANGE, None, p)))
    out["gamescene/note_bg.png"] = note_plate()
    out.update(round_icon_pair("gamescene/close.png", "gamescene/close2.png", 64, BUTTON_RED, icons.cross))
    out.update(pair("gamescene/rate_1.png", "gamescene/rate_2.png",
                    lambda p: button_image(220, 70, BUTTON_PINK, say("RATE NOW"), p, label_size=28)))
    return out


def pause_cover(w=744, h=924):
    """Covers the board under the pause page (its middle on the board's): opaque, so that a pause
    shows no tiles to plan moves on, and calm, with a faint scatter of dots."""
    surface, ctx = canvas(w, h)
    rounded_rect(ctx, 0, 0, w, h, 28)
    rgba(ctx, hex_rgb("#2C1F52"))
    ctx.fill()
    for row in range(0, h // 60):
        for col in range(0, w // 60):
            ctx.arc(30 + col * 60 + (30 if row % 2 else 0), 30 + row * 60, 5, 0, 2 * math.pi)
            rgba(ctx, hex_rgb("#3E2E6E"))
            ctx.fill()
    return surface


def goal_panel():
    w, h = 600, 420
    surface, ctx = canvas(w, h)
    panel(ctx, 10, 10, w - 20, h - 24, 46, PANEL, PANEL_EDGE)
    # a plate behind the goal (title sits at a quarter height from the top)
    rounded_rect(ctx, 150, 52, w - 300, 80, 40)
    rgba(ctx, PLATE)
    ctx.fill()
    rounded_rect(ctx, 150, 52, w - 300, 80, 40)
    rgba(ctx, shade(PLATE, 0.6))
    ctx.set_line_width(3)
    ctx.stroke()
    # a round well for the piece and the count in the middle
    ctx.arc(w / 2.0, h / 2.0 + 12, 70, 0, 2 * math.pi)
    rgba(ctx, shade(PANEL, 0.88))
    ctx.fill()
    # the words under the goal ("Tap to start") are the game's, in the player's language; they sit
    # on the lower band, 148 below the panel's middle (GameSceneGoalTip.cpp)
    return surface


def result_panel(face, rim):
    w, h = 600, 680
    surface, ctx = canvas(w, h)
    # the stars land on the top edge; the title brings its own ribbon
    panel(ctx, 10, 30, w - 20, h - 44, 50, face, rim)
    # a soft sheen across the face, kept plain so the pause page can share the panel; the result
    # page writes the level on it (its middle, 130 from the top, is in GameSceneResult.cpp)
    rounded_rect(ctx, 40, 110, w - 80, 40, 20)
    rgba(ctx, WHITE, 0.25)
    ctx.fill()
    return surface


RIBBON_W, RIBBON_H = 500, 92
FAILED_RIBBON = hex_rgb("#5A78B8")


def ribbon_title(text, gradient=None, colour=PLATE):
    """A title ribbon: a band with folded tails tucked behind its ends, and the title on it."""
    w, h = RIBBON_W, RIBBON_H
    surface, ctx = canvas(w, h)
    band_x, band_y, band_h = 34, 6, h - 26
    tail = shade(colour, 0.72)
    fold = shade(colour, 0.45)
    for side in (-1, 1):
        # a tail hangs a little lower than the band and ends in a notch
        outer = w / 2.0 + side * (w / 2.0 - 2)
        inner = w / 2.0 + side * (w / 2.0 - band_x - 26)
        top, bottom = band_y + 14, band_y + band_h + 12
        notch = outer - side * 16
        polygon_path(ctx, [(inner, top), (outer, top), (notch, (top + bottom) / 2.0), (outer, bottom), (inner, bottom)])
        rgba(ctx, tail)
        ctx.fill_preserve()
        rgba(ctx, shade(colour, 0.5))
        ctx.set_line_width(2.5)
        ctx.stroke()
        # the fold where the band turns under
        edge = w / 2.0 + side * (w / 2.0 - band_x)
        polygon_path(ctx, [(edge, band_y + band_h - 2), (edge - side * 20, band_y + band_h - 2), (edge - side * 20, bottom)])
        rgba(ctx, fold)
        ctx.fill()
    plate(ctx, band_x, band_y, w - 2 * band_x, band_h, colour, r=band_h * 0.3)
    if text:
        outlined_text(ctx, text, w / 2.0, band_y + band_h / 2.0, 52, max_w=w - 2 * band_x - 30,
                      fill_source=_gradient(gradient), max_h=band_h + 8)
    return surface


def dialog_panel(w, h, well=None):
    """The panel of an in-game dialog: the pages' panel, with a recessed well for a list."""
    surface, ctx = canvas(w, h)
    panel(ctx, 10, 10, w - 20, h - 24, 46, PANEL, PANEL_EDGE)
    if well is not None:
        x, y, ww, wh = well
        rounded_rect(ctx, x, y, ww, wh, 26)
        rgba(ctx, shade(PANEL_EDGE, 0.7), 0.28)
        ctx.fill_preserve()
        rgba(ctx, shade(PANEL_EDGE, 0.6), 0.5)
        ctx.set_line_width(2)
        ctx.stroke()
    return surface


def big_star(times=1):
    """The result page's star; times 5 draws the star as large as it starts its drop."""
    surface, ctx = canvas(110 * times, 106 * times)
    gold_star(ctx, 55 * times, 56 * times, 50 * times)
    return surface


def star_place():
    """The empty place of a star on the result page, as large as the star that fills it."""
    surface, ctx = canvas(110, 106)
    star_path(ctx, 55, 56, 50, 24, roundness=0.18)
    rgba(ctx, INK, 0.4)
    ctx.fill_preserve()
    rgba(ctx, WHITE, 0.7)
    ctx.set_line_width(4)
    ctx.stroke()
    return surface


def rate_banner():
    w, h = 500, 90
    surface, ctx = canvas(w, h)
    plate(ctx, 4, 6, w - 8, h - 16, hex_rgb("#FF8FC0"), r=34)
    outlined_text(ctx, say("Like it?"), 140, h / 2.0 - 3, 30, max_w=220, max_h=h - 30)
    return surface


def rate_panel():
    w, h = 500, 400
    surface, ctx = canvas(w, h)
    panel(ctx, 10, 10, w - 20, h - 24, 44, PANEL, PANEL_EDGE)
    outlined_text(ctx, say("Enjoying the game?"), w / 2.0, 95, 34, max_w=w - 110)
    for i, cx in enumerate((w / 2.0 - 90, w / 2.0 - 45, w / 2.0, w / 2.0 + 45, w / 2.0 + 90)):
        gold_star(ctx, cx, 170, 20)
    outlined_text(ctx, say("Give us five stars!"), w / 2.0, 232, 26, max_w=w - 110)
    return surface
