"""The shot check's rules on small trees of the form `shot NAME` writes."""
import json
import os
import re
import tempfile
import unittest

import shotcheck


def widget(name, kind="Panel", rect=(0, 0, 100, 40), visible=True, children=(), **extra):
    tree = {"name": name, "kind": kind, "rect": list(rect), "visible": visible}
    tree.update(extra)
    if children:
        tree["children"] = list(children)
    return tree


def label(name, text, rect, box, kind="RichLabel", lines=1, **extra):
    fields = {"text": text, "textbox": list(box)}
    if kind == "RichLabel":
        fields["lines"] = lines
    fields.update(extra)
    return widget(name, kind, rect, **fields)


def shot(*windows):
    return {"size": [960, 640], "windows": list(windows)}


class ShotCheckTest(unittest.TestCase):
    def findings(self, *children):
        return [what.split(":")[0] for _, what in shotcheck.check_tree(shot(widget("Wnd", "Window", (0, 0, 960, 640),
                                                                                    children=children)))]

    def test_each_rule_and_what_passes(self):
        cases = (
            ("an atlas label scaled to nothing", [label("n", "12", (10, 10, 0, 0), (10, 10, 0, 0), "AtlasLabel")],
             ["zero size"]),
            ("a rich label without glyphs", [label("t", "Rank", (10, 10, 0, 0), (10, 10, 0, 0), lines=0)], ["zero size"]),
            ("an empty text is no finding", [label("t", "", (10, 10, 0, 0), (10, 10, 0, 0), lines=0)], []),
            ("mark-up alone is no text", [label("t", "<font/>", (10, 10, 0, 0), (10, 10, 0, 0), lines=0)], []),
            ("a word broken over two lines", [label("b", "Download", (0, 0, 80, 50), (0, 0, 70, 50), lines=2)],
             ["does not fit"]),
            ("two words on two lines fit", [label("b", "Fight log", (0, 0, 80, 50), (0, 0, 70, 50), lines=2)], []),
            ("a text wider than its button's label", [label("b", "Challenge", (0, 0, 80, 40), (-10, 0, 100, 20))],
             ["does not fit"]),
            ("a missing picture", [widget("icon", "ImageView", missing="comm_frame_hero_0_1.png")], ["missing picture"]),
            ("two texts over each other", [label("a", "Smith Oren", (0, 0, 100, 20), (0, 0, 100, 20)),
                                           label("b", "M", (50, 0, 20, 20), (50, 0, 20, 20))], ["overlap"]),
            ("a text over the edge of a button", [label("a", "Recharge 100 more", (500, 0, 200, 20), (500, 0, 200, 20)),
                                                  widget("vip", "Button", (650, 0, 130, 50))], ["overlap"]),
            ("a text inside a button it does not belong to", [widget("buy", "Button", (0, 0, 160, 160), cover=255),
                                                              label("price", "12", (40, 10, 40, 20), (40, 10, 40, 20))], []),
            ("texts side by side", [label("a", "Rank", (0, 0, 50, 20), (0, 0, 50, 20)),
                                    label("b", "12", (52, 0, 30, 20), (52, 0, 30, 20), "AtlasLabel")], []),
            ("a hidden parent hides its faults", [widget("p", visible=False, children=[
                label("n", "12", (10, 10, 0, 0), (10, 10, 0, 0), "AtlasLabel"),
                widget("icon", "ImageView", missing="x.png")])], []),
            ("a list clips the cells outside it", [widget("list", "GridView", (0, 0, 100, 100), children=[
                label("a", "One", (0, 200, 40, 20), (0, 200, 40, 20)),
                label("b", "Two", (0, 205, 40, 20), (0, 205, 40, 20))])], []),
            ("a strip's ground left standing once its text has scrolled out of its band",
             [widget("Ground", rect=(280, 564, 400, 36), cover=255),
              widget("Band", rect=(294, 570, 372, 24), clips=True, children=[
                  label("Text", "Sage was drawn!", (-44, 570, 338, 18), (-44, 570, 338, 18))])], ["empty ground"]),
            ("the strip with its text rising into its band", [widget("Ground", rect=(280, 564, 400, 36), cover=255),
                                                              widget("Band", rect=(294, 570, 372, 24), clips=True, children=[
                                                                  label("Text", "Sage was drawn!", (294, 546, 338, 18),
                                                                        (294, 546, 338, 18))])], []),
            ("the strip with its text in its band", [widget("Ground", rect=(280, 564, 400, 36), cover=255),
                                                     widget("Band", rect=(294, 570, 372, 24), clips=True, children=[
                                                         label("Text", "Sage was drawn!", (300, 570, 338, 18),
                                                               (300, 570, 338, 18))])], []),
            ("a waiting box with its turning mark", [widget("Box", rect=(420, 260, 120, 120), cover=192, children=[
                widget("Mark", "Animation", (472, 312, 16, 16))])], []),
        )
        for what, children, want in cases:
            with self.subTest(what):
                self.assertEqual(want, self.findings(*children))

    def test_a_text_field_needs_its_typing_view_over_it(self):
        field = widget("AccField", "TextField", (380, 370, 300, 40), text="road_acc")
        cases = (
            # (the overlay's text field views, findings)
            ([{"class": "UITextFieldExtend", "frame": [380, 230, 300, 40], "hidden": False}], []),
            # A window at half the design size.
            ([{"class": "UITextFieldExtend", "frame": [190, 115, 150, 20], "hidden": False}], []),
            # Placed from the box's middle instead of its corner: 20 points too high.
            ([{"class": "UITextFieldExtend", "frame": [380, 210, 300, 40], "hidden": False}], ["field misplaced"]),
            ([{"class": "UITextFieldExtend", "frame": [380, 230, 300, 40], "hidden": True}], ["field misplaced"]),
            ([], ["field misplaced"]),
        )
        for views, want in cases:
            with self.subTest(views=views):
                doc = dict(shot(widget("Wnd", "Window", (0, 0, 960, 640), children=[field])), overlay=views)
                self.assertEqual(want, [what.split(":")[0] for _, what in shotcheck.check_tree(doc)])
        # A hidden field needs no view.
        hidden = dict(shot(widget("Wnd", "Window", (0, 0, 960, 640), children=[dict(field, visible=False)])),
                      overlay=[])
        self.assertEqual([], shotcheck.check_tree(hidden))

    def test_a_running_wave_shows_both_camps_on_the_field(self):
        def fighter(camp, at, life=100, state=0, **extra):
            f = {"id": camp * 10, "camp": camp, "life": life, "state": state, "at": list(at),
                 "rect": [at[0] - 40, at[1], 80, 120]}
            f.update(extra)
            return f
        hero, wolf = fighter(1, (260, 250)), fighter(2, (700, 250))
        cases = (
            ("both camps on the field", [hero, wolf], True, []),
            ("a hero standing off the left edge", [fighter(1, (-240, 250)), wolf], True, ["fighter"]),
            ("a hero running in from off the field", [fighter(1, (-240, 250), state=1), wolf], True, []),
            ("a fallen wolf left of the field", [hero, wolf, fighter(2, (-30, 250), life=0, state=6)], True, []),
            ("no hero listed", [wolf], True, ["fighter"]),
            ("a fighter without its place", [hero, {"id": 20, "camp": 2, "life": 100, "state": 0}], True,
             ["fighter"]),
            ("a stopped wave: the heroes run off, the wolves are gone", [fighter(1, (1100, 250))], False, []),
        )
        for what, fighters, running, want in cases:
            with self.subTest(what):
                doc = dict(shot(), map={"id": 3001, "characters": [], "portals": [], "fighters": fighters,
                                        "battle": {"running": running, "seconds": 80}})
                self.assertEqual(want, [what.split(":")[0] for _, what in shotcheck.check_tree(doc)])
        # A map without a battle has no fighters to show.
        self.assertEqual([], shotcheck.check_tree(dict(shot(), map={"id": 1001, "characters": [], "portals": []})))

    def test_texts_floating_over_the_fighters_stand_apart_and_read(self):
        from PIL import Image, ImageDraw

        def text(fighter, words, box, opacity=255, kind="number"):
            return {"fighter": fighter, "kind": kind, "text": words, "visible": True, "opacity": opacity,
                    "textbox": list(box)}

        def picture(ground, ink, boxes):
            image = Image.new("RGB", (960, 640), ground)
            draw = ImageDraw.Draw(image)
            for box in boxes:
                top = 640 - box[1] - box[3]
                for k in range(3):
                    x = box[0] + (k * 3 + 1) * box[2] // 10
                    draw.rectangle((x, top + 2, x + 2, top + box[3] - 3), fill=ink)
            return image
        low, high, beside = (400, 300, 72, 34), (400, 340, 72, 34), (410, 310, 72, 34)
        hud = widget("BattleWnd", "Window", (0, 0, 960, 640), children=[
            widget("HeroBkg", rect=(0, 0, 960, 140), cover=0xE0)])
        cases = (
            # (the texts, the glyphs' colour, the windows, findings)
            ("a column of one fighter's numbers", [text(11, "-70", low), text(11, "-64", high)], (255, 236, 210), [], []),
            ("one fighter's name over its number", [text(11, "-70", low), text(11, "Bite", beside, kind="name")],
             (255, 236, 210), [], ["overlap"]),
            ("two fighters' numbers over each other", [text(11, "-70", low), text(12, "-9", beside)],
             (255, 236, 210), [], ["overlap"]),
            ("two fighters' numbers side by side", [text(11, "-70", low), text(12, "-9", (480, 300, 48, 34))],
             (255, 236, 210), [], []),
            ("a number faded out shows nothing", [text(11, "-70", low), text(11, "-64", beside, opacity=0)],
             (255, 236, 210), [], []),
            ("dark red on the brown ground", [text(11, "-70", low)], (0x90, 0x20, 0x18), [], ["low contrast"]),
            ("a fading number reads as its fade goes", [text(11, "-70", low, opacity=120)], (0x90, 0x20, 0x18), [], []),
            ("under the HUD's box", [text(11, "-70", (400, 100, 72, 34))], (0x90, 0x20, 0x18), [hud], []),
        )
        for what, texts, ink, windows, want in cases:
            with self.subTest(what):
                doc = dict(shot(*windows), map={"id": 9001, "fighters": [], "floating": texts})
                image = picture((0x60, 0x44, 0x2A), ink, [t["textbox"] for t in texts])
                self.assertEqual(want, [w.split(":")[0] for _, w in shotcheck.check_tree(doc, image)])

    def test_no_window_text_lies_over_a_running_fights_fighters(self):
        wolf = {"id": 20, "camp": 2, "life": 90, "state": 0, "at": [700, 200], "rect": [660, 200, 80, 120]}
        clock = label("Time", "01:20", (450, 600, 60, 24), (450, 600, 60, 24))
        line = label("DlgContent", "Wolves have come", (600, 260, 220, 40), (600, 260, 220, 40))

        def hud(*children):
            return widget("BattleWnd", "Window", (0, 0, 960, 640), children=[clock] + list(children))
        popup = widget("PauseWnd", "Window", (0, 0, 960, 640), children=[
            widget("mask", rect=(0, 0, 960, 640), cover=0xB0, children=[line])])
        light = widget("NGDlgWnd", "Window", (0, 0, 960, 640), children=[
            widget("mask", rect=(0, 0, 960, 640), cover=0x60, children=[line])])
        cases = (
            # (what, the windows, the fighters, running, findings)
            ("the HUD's clock above the field", [hud()], [wolf], True, []),
            ("a HUD text over a wolf", [hud(line)], [wolf], True, ["over a fighter"]),
            ("a guide's line over a wolf, its light mask under it", [hud(), light], [wolf], True, ["over a fighter"]),
            ("a popup's mask shades the fight under its text", [hud(), popup], [wolf], True, []),
            ("a fallen wolf", [hud(line)], [dict(wolf, life=0)], True, []),
            ("a wolf running in", [hud(line)], [dict(wolf, state=1)], True, []),
            ("a hidden wolf", [hud(line)], [dict(wolf, visible=False)], True, []),
            ("the wave stopped: the result over the field", [hud(line)], [wolf], False, []),
        )
        hero = {"id": 10, "camp": 1, "life": 100, "state": 0, "at": [260, 200], "rect": [220, 200, 80, 120]}
        for what, windows, fighters, running, want in cases:
            with self.subTest(what):
                doc = dict(shot(*windows), map={"id": 9001, "characters": [], "portals": [], "fighters": [hero] + fighters,
                                                "battle": {"running": running, "seconds": 80}})
                self.assertEqual(want, [w.split(":")[0] for _, w in shotcheck.check_tree(doc)])

    def test_a_popups_mask_lies_over_the_page_it_covers(self):
        page = widget("page", rect=(0, 0, 940, 600), children=[label("days", "Days left:", (30, 400, 100, 20),
                                                                       (30, 400, 100, 20)),
                                                                 widget("look", "Button", (40, 300, 80, 80))])
        table = [label("gold", "/100", (60, 395, 40, 20), (60, 395, 40, 20)),
                 label("herb", "/1", (90, 310, 40, 20), (90, 310, 40, 20))]
        shade = dict(rect=(0, 0, 960, 640), cover=0xB0)
        cases = (
            # (the frame's children, findings)
            ("a popup's shade over the whole screen", [page, widget("mask", children=table, **shade)], []),
            ("a popup's shade over its window's page", [page, widget("shade", rect=(0, 0, 940, 600), cover=0xA0,
                                                                     children=table)], []),
            ("an opaque box over the page's texts", [page, widget("box", rect=(0, 250, 380, 300), cover=255,
                                                                  children=table)], []),
            ("a box that covers part of it", [page, widget("box", rect=(0, 200, 400, 300), children=table)],
             ["overlap", "overlap"]),
            # What a highlight or a panel without a shade covers still shows: its texts meet the ones over it.
            ("a panel over the whole frame that draws nothing", [page, widget("mask", rect=(0, 0, 940, 600), children=table)],
             ["overlap", "overlap"]),
            ("the mask first, the page drawn over it", [widget("mask", children=table, **shade), page],
             ["overlap", "overlap"]),
            ("texts on the mask itself still meet", [page, widget("mask", children=[
                table[0], label("gold2", "/120", (60, 395, 40, 20), (60, 395, 40, 20))], **shade)], ["overlap"]),
        )
        for what, children, want in cases:
            with self.subTest(what):
                frame = widget("Frame", rect=(0, 0, 940, 600), children=children)
                self.assertEqual(want, self.findings(frame))

    def test_a_window_over_another_hides_or_shows_what_lies_under_it(self):
        level = label("a", "Level", (300, 460, 60, 20), (300, 460, 60, 20))
        close = widget("BtnClose", "Button", (900, 580, 44, 44))
        under = widget("MainWnd", "Window", (0, 0, 960, 640), children=[level, close])

        def over(*children):
            return widget("PopWnd", "Window", (0, 0, 960, 640), children=children)
        word = label("b", "Wolves have come", (280, 450, 200, 40), (280, 450, 200, 40))
        cases = (
            # (the window over the main screen, findings)
            ("its text over a text", over(word), ["under another window"]),
            ("a light mask and a see-through bubble over a text", over(widget("mask", rect=(0, 0, 960, 640), cover=0x60, children=[
                widget("bubble", rect=(260, 400, 420, 120), cover=0xE0)])), ["under another window"]),
            ("a popup's mask hides the screen under it", over(widget("mask", rect=(0, 0, 960, 640), cover=0xB0, children=[
                word, widget("BtnClose", "Button", (900, 580, 44, 44))])), []),
            ("an opaque box hides the text under it", over(widget("box", rect=(250, 400, 300, 150), cover=255,
                                                                  children=[word])), []),
            ("an opaque strip cuts the text under it", over(widget("strip", rect=(180, 470, 600, 36), cover=255)),
             ["under another window"]),
            ("texts apart", over(label("b", "Close", (0, 0, 60, 20), (0, 0, 60, 20))), []),
            ("its close over the close under it", over(widget("BtnClose", "Button", (916, 596, 44, 44))), ["close covered"]),
            ("its button over the close under it", over(widget("BtnGo", "Button", (880, 560, 60, 60))), ["close covered"]),
            ("two closes side by side", over(widget("BtnClose", "Button", (850, 580, 44, 44))), []),
            ("a continue button over the whole screen", over(widget("BtnContinue", "Button", (0, 0, 960, 640))), []),
            # A toast shown before the window under it opened stands over it until it fades.
            ("a toast over a text", widget("ToastWnd", "Window", (0, 0, 960, 640), children=[
                widget("ToastBg", rect=(290, 450, 380, 28), cover=0xC0),
                label("ToastText", "Bought 60 strength", (290, 450, 380, 28), (420, 455, 120, 18))]), []),
            ("a toast's texts over each other", widget("ToastWnd", "Window", (0, 0, 960, 640), children=[
                label("ToastText", "Bought 60 strength", (290, 450, 380, 28), (420, 455, 120, 18)),
                label("ToastText", "Bought 60 strength", (290, 460, 380, 28), (420, 465, 120, 18))]), ["overlap"]),
        )
        for what, window, want in cases:
            with self.subTest(what):
                self.assertEqual(sorted(want), sorted(w.split(":")[0] for _, w in shotcheck.check_tree(shot(under, window))))

    def test_a_text_reads_against_the_pixels_behind_it(self):
        from PIL import Image, ImageDraw

        def picture(ground, ink, box):
            # Four glyph strokes in the box (design points from the bottom left) over a plain ground.
            image = Image.new("RGB", (960, 640), ground)
            draw = ImageDraw.Draw(image)
            top = 640 - box[1] - box[3]
            for k in range(4):
                x = box[0] + (k * 3 + 1) * box[2] // 13
                draw.rectangle((x, top + 1, x + 2, top + box[3] - 2), fill=ink)
            return image
        chat = label("line", "Hello from the den", (10, 100, 120, 20), (10, 100, 120, 20))
        main = widget("ChatWnd", "Window", (0, 0, 960, 640), children=[widget("bg", rect=(0, 0, 420, 300), cover=0xF0,
                                                                               children=[chat])])
        cover = widget("TipWnd", "Window", (0, 0, 960, 640), children=[widget("tip", rect=(0, 90, 200, 40), cover=255)])
        cases = (
            # (the ground, the glyphs' colour, the windows, findings)
            ("brown on dark brown", (0x30, 0x24, 0x18), (0x77, 0x3F, 0x1C), [main], ["low contrast"]),
            ("grey on brown", (0x50, 0x3C, 0x2D), (0x80, 0x80, 0x80), [main], ["low contrast"]),
            ("white on dark brown", (0x30, 0x24, 0x18), (0xFF, 0xFF, 0xFF), [main], []),
            ("dark on light", (0xF0, 0xE0, 0xC0), (0x40, 0x20, 0x10), [main], []),
            ("an opaque box of another window hides it", (0x30, 0x24, 0x18), (0x77, 0x3F, 0x1C), [main, cover], []),
            ("a text fading out", (0x30, 0x24, 0x18), (0x30, 0x24, 0x18),
             [widget("ChatWnd", "Window", (0, 0, 960, 640), children=[dict(chat, opacity=40)])], []),
            ("a text faded out shows nothing", (0x30, 0x24, 0x18), (0x30, 0x24, 0x18),
             [widget("ChatWnd", "Window", (0, 0, 960, 640), children=[dict(chat, opacity=0)])], []),
            # What moves under a text is read where the frame drew it.
            ("a turning light under it", (0x30, 0x24, 0x18), (0x77, 0x3F, 0x1C),
             [widget("ChatWnd", "Window", (0, 0, 960, 640), children=[
                 widget("light", rect=(0, 80, 200, 60), moving=True),
                 widget("bg", rect=(0, 0, 420, 300), cover=0xF0, children=[chat])])], ["low contrast"]),
            ("an opaque box of its own window drawn over it", (0x30, 0x24, 0x18), (0x77, 0x3F, 0x1C),
             [widget("ChatWnd", "Window", (0, 0, 960, 640), children=[
                 widget("bg", rect=(0, 0, 420, 300), cover=0xF0, children=[chat]),
                 widget("tip", rect=(0, 90, 200, 40), cover=255)])], []),
            ("a popup of its own window lies over it", (0x30, 0x24, 0x18), (0x77, 0x3F, 0x1C),
             [widget("ChatWnd", "Window", (0, 0, 960, 640), children=[
                 widget("page", rect=(0, 0, 960, 640), children=[widget("bg", rect=(0, 0, 420, 300), cover=0xF0, children=[chat])]),
                 widget("mask", rect=(0, 0, 960, 640), cover=0xC0)])], []),
        )
        for what, ground, ink, windows, want in cases:
            # Read on the ring around the box, and against the same frame drawn without its texts.
            for behind in (None, Image.new("RGB", (960, 640), ground)):
                with self.subTest(what, ground_picture=behind is not None):
                    image = picture(ground, ink, chat["textbox"])
                    self.assertEqual(want, [w.split(":")[0] for _, w in shotcheck.check_tree(shot(*windows), image, behind)])
        # Bold glyphs in a tight box, smoothed at their edges, cover most of it: the ground is read
        # around the box, not as the box's median (a blend of glyph and ground, against which even
        # white on grass reads under 3:1).
        grass, blend = (0x58, 0x9E, 0x4E), (0xAC, 0xCE, 0xA6)
        bold = Image.new("RGB", (960, 640), grass)
        draw = ImageDraw.Draw(bold)
        box = chat["textbox"]
        for x in range(box[0], box[0] + box[2]):
            k = (x - box[0]) % 10
            draw.line((x, 640 - box[1] - box[3], x, 639 - box[1]),
                      fill=(0xFF, 0xFF, 0xFF) if k < 4 else blend if k < 7 else grass)
        self.assertEqual([], shotcheck.check_tree(shot(main), bold))
        # A fighter standing under it is what the player reads the text against.
        doc = shot(main)
        doc["map"] = {"id": 9001, "fighters": [{"id": 11, "rect": [20, 90, 48, 96]}]}
        self.assertEqual(["low contrast"], [w.split(":")[0] for _, w in shotcheck.check_tree(
            doc, picture((0x30, 0x24, 0x18), (0x77, 0x3F, 0x1C), chat["textbox"]))])
        # Under the guide's shade the text reads as the screen under the shade draws it.
        def shaded(colour, alpha=0xA0):
            return tuple(v * (255 - alpha) // 255 for v in colour)
        guide = widget("NGDlgWnd", "Window", (0, 0, 960, 640), children=[widget("WindowMask", rect=(0, 0, 960, 640), cover=0xA0)])
        for ink, want in (((0xFF, 0xFF, 0xFF), []), ((0x77, 0x3F, 0x1C), ["low contrast"])):
            with self.subTest(ink=ink):
                image = picture(shaded((0x30, 0x24, 0x18)), shaded(ink), chat["textbox"])
                self.assertEqual(want, [w.split(":")[0] for _, w in shotcheck.check_tree(shot(main, guide), image)])
        # The scene's black mask part way through its fade: the frame shows the mask, not the text.
        self.assertEqual([], shotcheck.check_tree(dict(shot(main), fade=200),
                                                  picture((0x02, 0x02, 0x02), (0x08, 0x08, 0x08), chat["textbox"])))
        # The command reads the picture beside the tree.
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "chat.json"), "w", encoding="utf-8") as f:
                json.dump(shot(main), f)
            self.assertEqual([], shotcheck.check_files([folder]))
            picture((0x30, 0x24, 0x18), (0x77, 0x3F, 0x1C), chat["textbox"]).save(os.path.join(folder, "chat.png"))
            self.assertEqual(["low contrast"], [w.split(":")[0] for _, _, w in shotcheck.check_files([folder])])

    def test_a_text_reads_against_the_frame_drawn_without_it(self):
        # A real shot with its ground (the same frame drawn without its texts, as the client writes
        # it): the award's name, orange on the panel's near black.
        from PIL import Image
        folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ground")
        with open(os.path.join(folder, "guide_award.json"), encoding="utf-8") as f:
            doc = json.load(f)
        with Image.open(os.path.join(folder, "guide_award.png")) as f:
            drawn = f.convert("RGB")
        with Image.open(os.path.join(folder, "guide_award.ground.png")) as f:
            ground = f.convert("RGB")
        self.assertEqual([], shotcheck.check_tree(doc, drawn, ground))
        self.assertEqual([], shotcheck.check_files([os.path.join(folder, "guide_award.json")]))
        name = "TaskAwardWnd/TaskAwardFrame/Panel_Window_Frame/Panel_Window_Inner_Frame/NameBonus_2"

        def own_colour(box):
            """The picture and its ground with the ground inside BOX (design points) changed to
            the colour of the text drawn there: glyphs in their ground's own colour."""
            left, top = box[0], 640 - box[1] - box[3]
            pixels = [(drawn.getpixel((x, y)), ground.getpixel((x, y)))
                      for y in range(top, top + box[3]) for x in range(left, left + box[2])]
            ink = max(pixels, key=lambda p: sum(abs(a - b) for a, b in zip(*p)))[0]
            broken, behind = drawn.copy(), ground.copy()
            for image in (broken, behind):
                image.paste(ink, (left, top, left + box[2], top + box[3]))
            return broken, behind
        box = next(n.tree["textbox"] for window in doc["windows"] for n in shotcheck.shown_nodes(window) if n.path == name)
        broken, behind = own_colour(box)
        # The ring just outside the box still sees the panel: only the ground picture shows the
        # text unreadable.
        self.assertEqual([], shotcheck.check_tree(doc, broken))
        self.assertEqual([(name, "low contrast")], [(p, w.split(":")[0]) for p, w in shotcheck.check_tree(doc, broken, behind)])
        with tempfile.TemporaryDirectory() as copy:
            broken.save(os.path.join(copy, "guide_award.png"))
            behind.save(os.path.join(copy, "guide_award.ground.png"))
            with open(os.path.join(copy, "guide_award.json"), "w", encoding="utf-8") as f:
                json.dump(doc, f)
            self.assertEqual(["low contrast"], [w.split(":")[0] for _, _, w in shotcheck.check_files([copy])])

    def test_broken_copies_of_kept_shots_are_caught(self):
        # Each case breaks one thing a player reads in a copy of a kept tree; the tree as kept passes.
        def at(doc, path):
            """The widget at WINDOW/NAME/... (names as the tree gives them, "" a cell, "#K" the K-th
            child)."""
            names = path.split("/")
            node = next(w for w in doc["windows"] if w["name"] == names[0])
            for name in names[1:]:
                kids = node.get("children", [])
                node = kids[int(name[1:])] if name.startswith("#") else next(c for c in kids if c["name"] == name)
            return node

        def move(node, dx, dy):
            for key in ("rect", "textbox"):
                if key in node:
                    node[key] = [node[key][0] + dx, node[key][1] + dy] + node[key][2:]
            for child in node.get("children", ()):
                move(child, dx, dy)

        def hide(path):
            return lambda doc: at(doc, path).update(visible=False)

        def moved(path, dx, dy):
            return lambda doc: move(at(doc, path), dx, dy)

        def cells_without_names_and_tips(doc):
            container = at(doc, "CopyWnd/CopyFrame/CopyNodeWnd/CopyAwardGrid/ScrollViewContainer")
            for cell in container["children"]:
                cell["children"] = [c for c in cell["children"] if c["kind"] != "Button"]

        def cells_gone(doc):
            at(doc, "CopyWnd/CopyFrame/CopyNodeWnd/CopyAwardGrid/ScrollViewContainer")["children"] = []

        def guide_on_its_bubble(doc):
            box = at(doc, "NGDlgWnd/NGFrame/WindowMask/SmallDlg/DlgBgL/RoleTexL")["rect"]
            doc["guide"] = {"target": [box[0] + 10, box[1] + 10, 40, 40]}

        def guide_on_the_node(doc):
            doc["guide"] = {"target": at(doc, "CopyWnd/CopyFrame/CopyMapWnd/CopyMapGrid/ScrollViewContainer/#0/Road/NodeBtn0")["rect"]}

        def portrait_over_the_close(doc):
            portrait = at(doc, "NGDlgWnd/NGFrame/WindowMask/SmallDlg/DlgBgL/RoleTexL")
            move(portrait, 892 - portrait["rect"][0], 560 - portrait["rect"][1])

        def darker_guide_bubble_over_the_title(doc):
            at(doc, "NGDlgWnd/NGFrame/WindowMask")["cover"] = 0xA0
            bubble = at(doc, "NGDlgWnd/NGFrame/WindowMask/SmallDlg/DlgBgL/DlgContentBgL")
            move(bubble, 300 - bubble["rect"][0], 560 - bubble["rect"][1])

        def text_over_the_close(doc):
            # A selected row's highlight over the whole window before it: the window still draws
            # the texts under it, and the two meet.
            frame = at(doc, "CopyWnd/CopyFrame")
            frame["children"].insert(1, {"name": "Highlight", "kind": "Panel", "rect": [0, 0, 960, 640], "visible": True})
            name = at(doc, "CopyWnd/CopyFrame/CopyMapWnd/TitleBkg/Name")
            move(name, 892 - name["rect"][0], 590 - name["rect"][1])

        def zero_gain(path):
            return lambda doc: at(doc, path).update(text="+0")

        def award_text_without_names(doc):
            award = at(doc, "ArenaWnd/ArenaFrame/Panel_Windows/Panel_Window_Mask/left_bg/award")
            award["text"] = re.sub(r"/>\s*[^<]*?\s*(X\d+)", r"/>  \1", award["text"])

        enchant_title = "EnchantWnd/EnchantFrame/Title"
        cases = (
            # (the kept shot, what breaks it, the finding)
            ("guide_copy", hide("MainWnd/MainFrame/CharInfo/SilverIcon"), "no caption"),
            ("growth_enchanted", moved(enchant_title, 0, 80), "title off"),
            ("growth_enchanted", moved(enchant_title, -400, 0), "title off"),
            ("growth_enchanted", hide(enchant_title), "title hidden"),
            ("growth_enchanted", lambda doc: at(doc, enchant_title).update(text=""), "no title"),
            ("copy_node", cells_without_names_and_tips, "award unnamed"),
            ("copy_node", cells_gone, "empty awards"),
            ("guide_copy", guide_on_its_bubble, "guide over its target"),
            ("guide_copy", portrait_over_the_close, "close under a panel"),
            ("guide_copy", darker_guide_bubble_over_the_title, "under another window"),
            ("guide_copy", text_over_the_close, "overlap"),
            ("battle_won", zero_gain("BattleWnd/BattleFrame/WinWnd/BigYellowBar/ExpPanel/EXPNum"), "zero gain"),
            ("progress_ten_arena", award_text_without_names, "award unnamed"),
        )
        kept = {}
        for name, breaks, want in cases:
            with self.subTest(name=name, want=want):
                if name not in kept:
                    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name + ".json"), encoding="utf-8") as f:
                        kept[name] = f.read()
                doc = json.loads(kept[name])
                self.assertEqual([], shotcheck.check_tree(doc))
                breaks(doc)
                self.assertIn(want, [w.split(":")[0] for _, w in shotcheck.check_tree(doc)])
        # The guide pointing at the lit node, away from its bubble, is what a player meets.
        doc = json.loads(kept["guide_copy"])
        guide_on_the_node(doc)
        self.assertEqual([], shotcheck.check_tree(doc))

    def test_broken_copies_of_a_fight_shot_are_caught(self):
        # A shot of the guide's fight as the client wrote it, map part and all (a kept tree keeps the
        # map's id alone): two wolves, one fallen, with their life bars shown and three numbers
        # floating. Each case moves one number; the shot as written passes.
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "shots", "guide_fight_blow.json"),
                  encoding="utf-8") as f:
            kept = f.read()

        def number(doc, fighter, text):
            return next(t for t in doc["map"]["floating"] if t["fighter"] == fighter and t["text"] == text)

        def bar(doc, fighter):
            return next(f["lifebar"] for f in doc["map"]["fighters"] if f["id"] == fighter)

        def onto_bar(fighter, text, owner, dx=0, dy=-10):
            def breaks(doc):
                box, under = number(doc, fighter, text)["textbox"], bar(doc, owner)
                box[0], box[1] = under[0] + dx, under[1] + dy
            return breaks

        def onto_number(fighter, text, other_fighter, other_text):
            def breaks(doc):
                box, under = number(doc, fighter, text)["textbox"], number(doc, other_fighter, other_text)["textbox"]
                box[0], box[1] = under[0] + 10, under[1] + 10
            return breaks

        def bar_hidden(doc):
            onto_bar(11, "-108", 12)(doc)
            next(f for f in doc["map"]["fighters"] if f["id"] == 12)["visible"] = False

        cases = (
            # (what, how it breaks, the findings)
            ("as written", lambda doc: None, []),
            ("a wolf's number over the other wolf's bar", onto_bar(12, "-30", 11), ["over a life bar"]),
            ("a fallen wolf's fading number over the other's bar", onto_bar(11, "-108", 12), ["over a life bar"]),
            ("a number flying through its own wolf's bar", onto_bar(12, "-30", 12, 20, -30), []),
            ("the other wolf's bar hidden with its figure", bar_hidden, []),
            ("two wolves' numbers over each other", onto_number(11, "-108", 12, "-30"), ["overlap"]),
        )
        for what, breaks, want in cases:
            with self.subTest(what):
                doc = json.loads(kept)
                breaks(doc)
                self.assertEqual(want, [w.split(":")[0] for _, w in shotcheck.check_tree(doc)])

    def test_the_command_reads_a_folder_and_fails_on_a_finding(self):
        with tempfile.TemporaryDirectory() as folder:
            good = shot(widget("Wnd", "Window", children=[label("a", "Rank", (0, 0, 50, 20), (0, 0, 50, 20))]))
            bad = shot(widget("Wnd", "Window", children=[widget("icon", "ImageView", missing="x.png")]))
            for name, doc in (("good", good), ("bad", bad)):
                with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as f:
                    json.dump(doc, f)
            self.assertEqual([("bad", "Wnd/icon", "missing picture: x.png")], shotcheck.check_files([folder]))
            self.assertEqual(1, shotcheck.main([folder]))
            self.assertEqual(0, shotcheck.main([os.path.join(folder, "good.json")]))
            with open(os.path.join(folder, "broken.json"), "w", encoding="utf-8") as f:
                f.write("{")
            self.assertEqual(2, shotcheck.main([folder]))

    def test_every_road_checks_the_trees_its_client_wrote(self):
        # road.py reads the fresh shots of every script, with their check keys: a kept tree holds
        # "*" texts and no text boxes, so checking it would pass a text that no longer fits.
        import road
        with tempfile.TemporaryDirectory() as shots:
            fits = shot(widget("Wnd", "Window", children=[label("a", "Rank", (0, 0, 50, 20), (0, 0, 50, 20))]))
            wide = shot(widget("Wnd", "Window", children=[label("a", "Challenge", (0, 0, 50, 20), (0, 0, 90, 20))]))
            for name, doc in (("fits", fits), ("wide", wide), ("not_named", wide), ("seen-2-Wnd", wide)):
                with open(os.path.join(shots, name + ".json"), "w", encoding="utf-8") as f:
                    json.dump(doc, f)
            cases = (
                # (the shots the script names, findings)
                (["fits"], []),
                (["fits", "wide"], ["wide: Wnd/a: does not fit: 'Challenge' needs 90x20 in 50x20"]),
                # A shot the run did not write is the comparison's to name.
                (["fits", "unwritten"], []),
            )
            for names, want in cases:
                with self.subTest(names=names):
                    self.assertEqual(want, road.shot_findings(shots, names))
            # The shots the client kept where a window first showed are checked with the named ones;
            # each run's count from 1, so a run's are renamed past the runs' before it.
            self.assertEqual(["seen-2-Wnd"], road.seen_shot_names(shots))
            road.keep_seen_shots(shots, 1)
            with open(os.path.join(shots, "seen-2-Wnd.json"), "w", encoding="utf-8") as f:
                json.dump(fits, f)
            road.keep_seen_shots(shots, 2)
            self.assertEqual(["seen-1002-Wnd", "seen-2002-Wnd"], road.seen_shot_names(shots))


if __name__ == "__main__":
    unittest.main()
