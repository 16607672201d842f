"""The shot check's rules on small trees of the form `shot NAME` writes."""
import json
import os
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
            ("a text inside a button it does not belong to", [widget("buy", "Button", (0, 0, 160, 160)),
                                                              label("price", "12", (40, 10, 40, 20), (40, 10, 40, 20))], []),
            ("texts side by side", [label("a", "Rank", (0, 0, 50, 20), (0, 0, 50, 20)),
                                    label("b", "12", (52, 0, 30, 20), (52, 0, 30, 20), "AtlasLabel")], []),
            ("a hidden parent hides its faults", [widget("p", visible=False, children=[
                label("n", "12", (10, 10, 0, 0), (10, 10, 0, 0), "AtlasLabel"),
                widget("icon", "ImageView", missing="x.png")])], []),
            ("a list clips the cells outside it", [widget("list", "GridView", (0, 0, 100, 100), children=[
                label("a", "One", (0, 200, 40, 20), (0, 200, 40, 20)),
                label("b", "Two", (0, 205, 40, 20), (0, 205, 40, 20))])], []),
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
        cases = (
            # (the frame's children, findings)
            ("the mask over the whole frame", [page, widget("mask", rect=(0, 0, 940, 600), children=table)], []),
            ("a box that covers part of it", [page, widget("box", rect=(0, 200, 400, 300), children=table)],
             ["overlap", "overlap"]),
            ("the mask first, the page drawn over it", [widget("mask", rect=(0, 0, 940, 600), children=table), page],
             []),
            ("texts on the mask itself still meet", [page, widget("mask", rect=(0, 0, 940, 600), children=[
                table[0], label("gold2", "/120", (60, 395, 40, 20), (60, 395, 40, 20))])], ["overlap"]),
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
            ("a turning light under it", (0x30, 0x24, 0x18), (0x77, 0x3F, 0x1C),
             [widget("ChatWnd", "Window", (0, 0, 960, 640), children=[
                 widget("light", rect=(0, 80, 200, 60), moving=True),
                 widget("bg", rect=(0, 0, 420, 300), cover=0xF0, children=[chat])])], []),
            ("a popup of its own window lies over it", (0x30, 0x24, 0x18), (0x77, 0x3F, 0x1C),
             [widget("ChatWnd", "Window", (0, 0, 960, 640), children=[
                 widget("page", rect=(0, 0, 960, 640), children=[widget("bg", rect=(0, 0, 420, 300), cover=0xF0, children=[chat])]),
                 widget("mask", rect=(0, 0, 960, 640), cover=0xC0)])], []),
        )
        for what, ground, ink, windows, want in cases:
            with self.subTest(what):
                image = picture(ground, ink, chat["textbox"])
                self.assertEqual(want, [w.split(":")[0] for _, w in shotcheck.check_tree(shot(*windows), image)])
        # A fighter running under it: its ground there follows the frame the fight began on.
        doc = shot(main)
        doc["map"] = {"id": 9001, "fighters": [{"id": 11, "rect": [20, 90, 48, 96]}]}
        self.assertEqual([], shotcheck.check_tree(doc, picture((0x30, 0x24, 0x18), (0x77, 0x3F, 0x1C), chat["textbox"])))
        # The command reads the picture beside the tree.
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "chat.json"), "w", encoding="utf-8") as f:
                json.dump(shot(main), f)
            self.assertEqual([], shotcheck.check_files([folder]))
            picture((0x30, 0x24, 0x18), (0x77, 0x3F, 0x1C), chat["textbox"]).save(os.path.join(folder, "chat.png"))
            self.assertEqual(["low contrast"], [w.split(":")[0] for _, _, w in shotcheck.check_files([folder])])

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
            for name, doc in (("fits", fits), ("wide", wide), ("not_named", wide)):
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


if __name__ == "__main__":
    unittest.main()
