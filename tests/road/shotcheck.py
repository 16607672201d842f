"""The shot check: reads the widget trees road shots wrote (NAME.json, `shot NAME`) and reports what a
player would see as broken:

    shotcheck.py FILE_OR_FOLDER...

- a label or atlas label with a text that draws at no size ("zero size"),
- a text wider or taller than its widget, or a word broken over two lines ("does not fit"),
- a widget whose picture the client could not find ("missing picture"),
- two texts of one window drawn over each other, or a text that runs over the edge of a button
  ("overlap"), unless a widget drawn between them hides the first (an opaque box over all of it, or
  a popup's shade over the whole screen),
- a text field with no shown typing view over its box, where the tree holds the overlay's views
  ("field misplaced": the platform's text field, top left origin, in the window's scale of the
  design size),
- a text of one window that another window's text or see-through box lies over ("under another
  window"), and a close button of one window that a button of a window over it covers ("close
  covered"): a popup over the whole screen with a shade of half or more ("cover", the alpha it
  draws with), or an opaque box over the text or button, hides what lies under it; the guide's
  shade hides nothing (the guide points into the screen under it); a toast stands over every window
  for its few seconds, so what it lies over is no finding (its own text is read as any other),
- a text that reads against the pixels drawn behind it at a contrast under 3:1 ("low contrast", read
  from the shot's picture NAME.png beside NAME.json, where there is one: each pixel its glyphs draw
  against the same pixel of the frame drawn without its texts, NAME.ground.png, the one that stands
  out most; without a ground picture, or where the guide's circle or hand lies over it, its glyphs'
  colour that stands out most against the colour of most of the pixels on a ring around its box),
  whatever moves or stands under it,
  unless an opaque box drawn later hides it or the scene's black mask still covers the frame ("fade"),
- a figure with neither a caption, a unit nor an icon beside it ("no caption"); a window whose panel
  has room at its top for a title and shows none ("no title"); a title past the screen's edge or off
  its panel ("title off") or hidden ("title hidden"); an award list that shows nothing ("empty
  awards") or an award cell with neither a name nor a button to its tip ("award unnamed"); the
  guide's bubble over the control its hand points at ("guide over its target", the tree's "guide");
  a close button under a later window's opaque panel ("close under a panel"),
- during a wave under way ("battle" of the map running): a camp with no fighter listed, a fighter
  without its place, or a living fighter that stands (does not run in or out) with its feet outside
  the shown field ("fighter"); and a text of a window (the fight's HUD, a guide's line) over the
  body of a living fighter that stands ("over a fighter"), unless a popup's mask drawn before the
  text shades the whole fight (a fighter's own floating names and numbers are the battle's, not a
  window's, and are not read here: the rule below reads them),
- on a shown battle, two texts floating over the fighters (numbers, skill names) drawn over each
  other ("overlap"), one drawn over the shown life bar of a fighter it does not belong to ("over a
  life bar": a fighter's own numbers fly through its own bar), and one not faded that reads against what lies behind it at under 3:1 ("low
  contrast"), unless a window's box lies over it.

Only what shows counts: a widget and all its parents visible and not faded out ("opacity" 0), and
inside the list or scroll view or clipping panel ("clips") that holds it. One finding a line, "SHOT: WINDOW/PATH: what"; the status is 1 when there is any, 2 when
a file cannot be read."""
import json
import os
import re
import sys

TEXT_KINDS = ("RichLabel", "AtlasLabel")
DESIGN = (960, 640)
VIEW_KINDS = ("ScrollView", "GridView", "TableView", "PageGridView")
BUTTON_KINDS = ("Button", "ToggleButton")
# Rounding of whole design points on each side of a box.
SLACK = 2
TAG = re.compile(r"<[^>]*>")


class Node:
    def __init__(self, tree, path, clip, order=0):
        self.tree = tree
        self.path = path
        self.clip = clip
        # Its place in the window's drawing order: what comes later draws over it.
        self.order = order

    @property
    def kind(self):
        return self.tree.get("kind", "")


def plain_text(text):
    """The text a player reads: mark-up tags dropped."""
    return TAG.sub("", text or "").strip()


def intersect(a, b):
    """The overlap of two [x, y, w, h] boxes as (width, height), both 0 when apart."""
    w = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
    h = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
    return (w, h) if w > 0 and h > 0 else (0, 0)


def contains(outer, box):
    return (box[0] >= outer[0] - SLACK and box[1] >= outer[1] - SLACK and
            box[0] + box[2] <= outer[0] + outer[2] + SLACK and box[1] + box[3] <= outer[1] + outer[3] + SLACK)


def inside(box, clip):
    if clip is None:
        return True
    w, h = intersect(box, clip)
    return w > 0 and h > 0


def shown_nodes(window):
    """Every widget of the window that shows, in drawing order, with its path and the box of the view
    that clips it."""
    out = []

    def walk(tree, path, clip):
        # A widget faded out all the way shows nothing either.
        if not tree.get("visible", False) or tree.get("opacity", 255) == 0:
            return
        path = path + "/" + tree.get("name", "?") if path else tree.get("name", "?")
        rect = tree.get("rect", [0, 0, 0, 0])
        if clip is not None and rect[2] > 0 and rect[3] > 0 and not inside(rect, clip):
            return
        out.append(Node(tree, path, clip, len(out)))
        if (tree.get("kind") in VIEW_KINDS or tree.get("clips")) and rect[2] > 0 and rect[3] > 0:
            clip = rect
        for child in tree.get("children", ()):
            walk(child, path, clip)

    walk(window, "", None)
    return out


def hidden_between(nodes, a, b, box):
    """Whether a widget drawn after node a and before node b of one window (or after a, with b None)
    hides the box of a: an opaque one over all of it, a popup's shade over the whole screen, or one
    over the window's page (shades_page)."""
    end = b.order if b is not None else len(nodes)
    return any(hides(n, box) or shades_page(n, box) for n in nodes[a.order + 1:end] if not a.path.startswith(n.path + "/"))


def shades_page(node, box):
    """Whether the widget is a popup's shade over the page of its own window that holds the box: a
    dark see-through panel of a window's size over all of it."""
    rect = node.tree.get("rect", [0, 0, 0, 0])
    return node.tree.get("cover", 0) >= HIDING_SHADE and node.kind not in TEXT_KINDS + BUTTON_KINDS and \
        rect[2] >= PANEL_SIZE[0] and rect[3] >= PANEL_SIZE[1] and contains(rect, box)


def fit_slack(length):
    """How far a text may pass its widget's edge: the rounding, and the space that ends a wrapped
    line, which the layout counts in the line's width but draws as nothing."""
    return max(SLACK, 0.02 * length)


def word_count(text):
    return len(text.split())


def field_view_over(rect, doc):
    """Whether a shown platform text field of the overlay lies over the box (design points, bottom
    left origin), at the one scale its width gives."""
    height = doc.get("size", [0, 0])[1]
    for view in doc.get("overlay", ()):
        frame = view.get("frame")
        if view.get("class") != "UITextFieldExtend" or view.get("hidden") or not frame or rect[2] <= 0:
            continue
        scale = frame[2] / rect[2]
        want = (rect[0] * scale, (height - rect[1] - rect[3]) * scale, rect[2] * scale, rect[3] * scale)
        if all(abs(a - b) <= SLACK for a, b in zip(frame, want)):
            return True
    return False


# The fighter's state while it runs onto the field or off it to the next wave.
RUNNING = 1


def check_fight(doc):
    """The findings of a shot taken while a wave is under way: both camps listed, each fighter with
    its feet, and none alive standing off the field a player sees."""
    battle = (doc.get("map") or {}).get("battle")
    if not battle or not battle.get("running"):
        return []
    findings = []
    fighters = doc["map"].get("fighters", [])
    width, height = doc.get("size", (960, 640))
    for camp in (1, 2):
        if not any(f.get("camp") == camp for f in fighters):
            findings.append(("battle", "fighter: no fighter of camp %d listed" % camp))
    for f in fighters:
        where = "battle/fighter %s" % f.get("id")
        at = f.get("at")
        if at is None or f.get("rect") is None:
            findings.append((where, "fighter: no place given"))
            continue
        if f.get("life", 0) <= 0 or f.get("state") == RUNNING:
            continue
        if not (-SLACK <= at[0] <= width + SLACK and -SLACK <= at[1] <= height + SLACK):
            findings.append((where, "fighter: camp %s stands at %s, off the %dx%d field" %
                             (f.get("camp"), at, width, height)))
    return findings


def shown_floating(doc):
    """The texts floating over the fighters that show, as (fighter, text, box, opacity)."""
    out = []
    for t in (doc.get("map") or {}).get("floating", ()) or ():
        text, box = plain_text(t.get("text")), t.get("textbox")
        if t.get("visible", True) and t.get("opacity", 255) > 0 and text and box and box[2] > 0 and box[3] > 0:
            out.append((t.get("fighter"), text, box, t.get("opacity", 255)))
    return out


def check_floating(doc, image=None, ground=None):
    """Texts floating over the fighters drawn over each other or over another fighter's life bar, and
    those not faded that read against their ground at under MIN_CONTRAST where no window's box lies
    over them."""
    findings = []
    texts = shown_floating(doc)
    for i, (fighter, text_a, box_a, _) in enumerate(texts):
        for _, text_b, box_b, _ in texts[i + 1:]:
            w, h = intersect(box_a, box_b)
            if w > SLACK and h > SLACK:
                findings.append(("battle/fighter %s" % fighter, "overlap: floating %r and %r at %s and %s" %
                                 (text_a, text_b, box_a, box_b)))
    bars = [(f.get("id"), f["lifebar"]) for f in (doc.get("map") or {}).get("fighters", ()) or ()
            if f.get("visible", True) and isinstance(f.get("lifebar"), list) and len(f["lifebar"]) == 4]
    for fighter, text, box, _ in texts:
        for owner, bar in bars:
            w, h = intersect(box, bar)
            if owner != fighter and w > SLACK and h > SLACK:
                findings.append(("battle/fighter %s" % fighter, "over a life bar: floating %r at %s over fighter %s's "
                                 "bar at %s" % (text, box, owner, bar)))
    if image is None:
        return findings
    covers = [n.tree.get("rect", [0, 0, 0, 0]) for window in doc.get("windows", ()) for n in shown_nodes(window)
              if n.tree.get("cover", 0) > 0 and not full_screen(n.tree.get("rect", [0, 0, 0, 0]))]
    for fighter, text, box, opacity in texts:
        if opacity < 255 or any(min(intersect(box, rect)) > 0 for rect in covers):
            continue
        ratio = box_contrast(image, box, ground=ground)
        if ratio is not None and ratio < MIN_CONTRAST:
            findings.append(("battle/fighter %s" % fighter, "low contrast: floating %r reads at %.2f:1" % (text, ratio)))
    return findings


def check_tree(doc, image=None, ground=None):
    """The findings of one shot's tree, as (path, what) pairs; with the shot's picture (a PIL image)
    also the texts' contrast, against the same frame drawn without its texts where GROUND is that."""
    findings = check_fight(doc)
    shown = []
    for window in doc.get("windows", ()):
        nodes = shown_nodes(window)
        texts = []
        shown.append((nodes, texts))
        for n in nodes:
            t = n.tree
            if t.get("missing"):
                findings.append((n.path, "missing picture: %s" % t["missing"]))
            if n.kind == "TextField" and "overlay" in doc and not field_view_over(t.get("rect", [0, 0, 0, 0]), doc):
                findings.append((n.path, "field misplaced: no typing view over %s" % (t.get("rect"),)))
            if n.kind not in TEXT_KINDS:
                continue
            text = plain_text(t.get("text"))
            box = t.get("textbox")
            if not text or box is None:
                continue
            if box[2] <= 0 or box[3] <= 0:
                findings.append((n.path, "zero size: %r draws at %dx%d" % (text, box[2], box[3])))
                continue
            rect = t.get("rect", [0, 0, 0, 0])
            if box[2] > rect[2] + fit_slack(rect[2]) or box[3] > rect[3] + fit_slack(rect[3]):
                findings.append((n.path, "does not fit: %r needs %dx%d in %dx%d" % (text, box[2], box[3], rect[2], rect[3])))
            elif n.kind == "RichLabel" and t.get("lines", 0) > word_count(text) + text.count("\n"):
                findings.append((n.path, "does not fit: %r breaks a word over %d lines" % (text, t["lines"])))
            if n.clip is None or inside(box, n.clip):
                texts.append((n, text, box))
        buttons = [n for n in nodes if n.kind in BUTTON_KINDS and n.tree.get("rect", [0, 0, 0, 0])[2] > 0]
        for a, text, box in texts:
            for b in buttons:
                rect = b.tree["rect"]
                w, h = intersect(box, rect)
                if a.path.startswith(b.path + "/") or w <= SLACK or h <= SLACK or contains(rect, box):
                    continue
                first, later = (a, b) if a.order < b.order else (b, a)
                if hidden_between(nodes, first, later, box if first is a else rect):
                    continue
                findings.append((a.path, "overlap: %r runs over the edge of %s" % (text, b.path)))
        for i, (a, text_a, box_a) in enumerate(texts):
            for b, text_b, box_b in texts[i + 1:]:
                w, h = intersect(box_a, box_b)
                if w > SLACK and h > SLACK and not hidden_between(nodes, a, b, box_a):
                    findings.append((a.path, "overlap: %r and %r at %s" % (text_a, text_b, b.path)))
    findings += across_windows(doc, shown)
    findings += meaning_findings(doc, shown)
    findings += over_fighters(doc, shown)
    if image is not None:
        findings += contrast_findings(doc, shown, image, ground)
    findings += check_floating(doc, image, ground)
    return findings


# A widget over the whole screen with this much shade (the alpha it draws with) hides the windows
# under it: a popup's mask, which takes every touch. The guide's mask is no such cover, whatever its
# shade: the guide points into the screen under it, which the player reads and uses.
HIDING_SHADE = 0x80
GUIDE_WINDOW = "NGDlgWnd"
TOAST_WINDOW = "ToastWnd"
# A box this opaque hides what lies wholly under it.
OPAQUE = 0xF8
# The least contrast of a text against what is drawn behind it.
MIN_CONTRAST = 3.0
CLOSE = re.compile(r"close", re.I)


def full_screen(rect):
    return contains(rect, [0, 0, DESIGN[0], DESIGN[1]])


def hides(node, box):
    """Whether the widget hides what lies in the box under it."""
    cover = node.tree.get("cover", 0)
    rect = node.tree.get("rect", [0, 0, 0, 0])
    return (cover >= HIDING_SHADE and full_screen(rect)) or (cover >= OPAQUE and contains(rect, box))


def seen_under(shown, i, j, box):
    """Whether a box of window i still shows under the windows after it up to window j (the guide's
    shade left out: see GUIDE_WINDOW)."""
    return not any(hides(n, box) and not (n.path.startswith(GUIDE_WINDOW + "/") and full_screen(n.tree.get("rect", [0, 0, 0, 0])))
                   for nodes, _ in shown[i + 1:j + 1] for n in nodes)


def meets(box, node):
    """Whether the widget's box lies over more than the rounding of the box."""
    return min(intersect(box, node.tree.get("rect", [0, 0, 0, 0]))) > SLACK


def across_windows(doc, shown):
    """Texts of one window under another window's texts or see-through boxes, and close buttons
    under another window's buttons."""
    findings = []
    for i, (nodes, texts) in enumerate(shown):
        closes = [n for n in nodes if n.kind in BUTTON_KINDS and CLOSE.search(n.tree.get("name", "")) and
                  n.tree.get("rect", [0, 0, 0, 0])[2] > 0]
        for j in range(i + 1, len(shown)):
            over_nodes, over_texts = shown[j]
            # The toasts' window stands over every window, a notice shown before a window opened
            # included, until its toasts have faded: what lies under a toast is covered for seconds.
            toast = bool(over_nodes) and over_nodes[0].path == TOAST_WINDOW
            for a, text, box in texts if not toast else ():
                if not seen_under(shown, i, j, box):
                    continue
                hit = next((b for b, _, over in over_texts if min(intersect(box, over)) > SLACK), None)
                if hit is None:
                    # A see-through box over it, or an opaque one that cuts it (one over all of it hides it).
                    hit = next((n for n in over_nodes if n.tree.get("cover", 0) > 0 and
                                not full_screen(n.tree.get("rect", [0, 0, 0, 0])) and meets(box, n)), None)
                if hit is not None:
                    findings.append((a.path, "under another window: %r under %s" % (text, hit.path)))
            for c in closes:
                rect = c.tree["rect"]
                if not seen_under(shown, i, j, rect):
                    continue
                hit = next((n for n in over_nodes if n.kind in BUTTON_KINDS and
                            not full_screen(n.tree.get("rect", [0, 0, 0, 0])) and meets(rect, n)), None)
                if hit is not None:
                    findings.append((c.path, "close covered: by %s" % hit.path))
    return findings


# A figure: digits with their signs, separators, a fraction or a percentage ("+30", "1,000", "3 / 4").
FIGURE = re.compile(r"^[+\-x\u00d7]?\s*\d[\d,.]*\s*(/\s*[\d,.]+)?%?$")
LETTERS = re.compile(r"[A-Za-z]")
# How far a figure's caption may stand: before it on its row, after it (a unit), or over it (a
# column's head); and its icon: beside it, or holding it (a count on an item).
CAPTION_ROW = 150
CAPTION_UNIT = 24
CAPTION_COLUMN = 40
ICON_GAP = 16
WORDS_HEIGHT = 3
# The largest picture that reads as an icon beside a figure, not as a panel's ground.
ICON_SIDE = 200
# The least side of an item's picture in an award cell.
ITEM_SIDE = 40
# A window's panel, the box its title belongs to, and the band at its top where the title stands.
PANEL_SIZE = (400, 300)
TITLE_BAND = 70
TITLE_ROOM = 44
TITLE_SPAN = 200
TITLE = re.compile(r"title", re.I)
# The names of the panels a win's or a chest's awards are listed on.
AWARD = re.compile(r"award|reward|drop|bonus|prize", re.I)
# A gain of nothing shown as a figure ("+0", "EXP+0"): a result that pays nothing shows no row.
ZERO_GAIN = re.compile(r"^[A-Za-z ]*\+\s*0$")


def gaps(a, b):
    """The horizontal and vertical gaps between two boxes, 0 where they overlap on that axis."""
    dx = max(b[0] - (a[0] + a[2]), a[0] - (b[0] + b[2]), 0)
    dy = max(b[1] - (a[1] + a[3]), a[1] - (b[1] + b[3]), 0)
    return dx, dy


def captions(box, caption, same_panel=False):
    """Whether a text with words tells what the figure in the box counts: a row of one panel reads
    from its caption at the start to its figure at the end, however wide."""
    dx, dy = gaps(box, caption)
    before = caption[0] + caption[2] <= box[0] + SLACK
    return (dy == 0 and (dx <= CAPTION_ROW or same_panel) if before else dy == 0 and dx <= CAPTION_UNIT) or \
        (dx == 0 and caption[1] >= box[1] + box[3] - SLACK and dy <= CAPTION_COLUMN)


def icons(box, icon):
    """Whether a picture beside the figure in the box, or holding it, shows what it counts."""
    dx, dy = gaps(box, icon)
    return contains(icon, box) or (dy == 0 and dx <= ICON_GAP) or (dx == 0 and dy <= ICON_GAP)


def in_words(box, picture):
    """Whether the figure stands inside a drawn line of words ("Signed _ of _ days"): a picture
    holding it no more than WORDS_HEIGHT times its height."""
    return contains(picture, box) and picture[3] <= WORDS_HEIGHT * box[3]


def shown_text(node):
    """The plain text and the glyphs' box of a shown label, or None."""
    if node.kind not in TEXT_KINDS:
        return None
    text, box = plain_text(node.tree.get("text")), node.tree.get("textbox")
    if not text or not box or box[2] <= 0 or box[3] <= 0:
        return None
    return text, box


def uncaptioned_figures(nodes):
    """The figures of a window with neither a caption (a text with words) nor an icon (a picture no
    bigger than ICON_SIDE) beside them, nor a figure beside them that has one (a row "48 -> 62")."""
    figures, words, pictures, lines = [], [], [], []
    # A figure on a bar or at its edge ("54/60") stands for the bar: the bar's caption or icon tells
    # what it counts.
    bars = [n.tree["rect"] for n in nodes if n.kind == "ProgressView" and n.tree.get("rect", [0, 0, 0, 0])[2] > 0]
    for n in nodes:
        shown = shown_text(n)
        if shown:
            if FIGURE.match(shown[0]):
                bar = next((b for b in bars if max(gaps(b, shown[1])) <= ICON_GAP // 2), None)
                # An atlas label's digits stand right or centred in its box: the box is the figure's place.
                place = n.tree.get("rect", shown[1]) if n.kind == "AtlasLabel" else shown[1]
                figures.append((n, shown[0], bar or place))
            elif LETTERS.search(shown[0]):
                words.append((shown[1], n.path.rsplit("/", 1)[0]))
        elif n.kind not in TEXT_KINDS and n.tree.get("cover", 0) > 0:
            rect = n.tree.get("rect", [0, 0, 0, 0])
            if 0 < rect[2] <= ICON_SIDE and 0 < rect[3] <= ICON_SIDE:
                pictures.append(rect)
            elif rect[2] > 0 and rect[3] > 0:
                lines.append(rect)
    told = [any(captions(box, c, parent == n.path.rsplit("/", 1)[0]) for c, parent in words) or
            any(icons(box, p) for p in pictures) or any(in_words(box, l) for l in lines) for n, _, box in figures]
    grown = True
    while grown:
        grown = False
        for i, (_, _, box) in enumerate(figures):
            if not told[i] and any(told[j] and gaps(box, other)[1] == 0 and gaps(box, other)[0] <= CAPTION_ROW
                                   for j, (_, _, other) in enumerate(figures)):
                told[i] = grown = True
    return [f for f, ok in zip(figures, told) if not ok]


def window_panel(nodes):
    """The window's panel: its largest shown opaque panel of at least PANEL_SIZE, not the whole
    screen (a mask) nor one an action moves (a turning light), or None."""
    panels = [n for n in nodes if n.kind in ("Panel", "Frame") and n.clip is None and n.tree.get("cover", 0) >= OPAQUE and
              not n.tree.get("moving") and
              n.tree["rect"][2] >= PANEL_SIZE[0] and n.tree["rect"][3] >= PANEL_SIZE[1] and
              not full_screen(n.tree["rect"])]
    return max(panels, key=lambda n: n.tree["rect"][2] * n.tree["rect"][3]) if panels else None


def in_button(nodes, node):
    return any(n.kind in BUTTON_KINDS and node.path.startswith(n.path + "/") for n in nodes)


def hidden_titles(window, path=""):
    """(path, box) of the labels named as titles that are hidden or faded out while their parent shows."""
    out = []
    path = path + "/" + window.get("name", "?") if path else window.get("name", "?")
    if not window.get("visible", False) or window.get("opacity", 255) == 0:
        return out
    for child in window.get("children", ()):
        named = child.get("kind") in TEXT_KINDS and TITLE.search(child.get("name", "")) and plain_text(child.get("text"))
        if named and (not child.get("visible", False) or child.get("opacity", 255) == 0):
            out.append((path + "/" + child.get("name", "?"), child.get("rect", [0, 0, 0, 0])))
        else:
            out += hidden_titles(child, path)
    return out


def meaning_findings(doc, shown):
    """What a player cannot tell from what shows: a figure with no caption, icon or unit; a window
    whose panel has room for a title at its top and shows none; a title hidden, off its panel or off
    the screen; an award panel that lists nothing, an award without its name or a tap for its tip; a
    guide's line over the control its hand points at; a close that a later window's panel covers."""
    findings = []
    screen = [0, 0, DESIGN[0], DESIGN[1]]
    for k, (nodes, texts) in enumerate(shown):
        for n, text, box in uncaptioned_figures(nodes):
            findings.append((n.path, "no caption: %r says not what it counts" % text))
        panel = window_panel(nodes)
        if panel is not None:
            rect = panel.tree["rect"]
            band = [rect[0], rect[1] + rect[3] - TITLE_BAND, rect[2], TITLE_BAND]
            # Room for a title: a stretch of the band's top TITLE_ROOM points as wide as TITLE_SPAN
            # where nothing draws but a close; a button's label is no title.
            top = [rect[0], rect[1] + rect[3] - TITLE_ROOM, rect[2], TITLE_ROOM]
            taken = sorted((max(r[0], rect[0]), min(r[0] + r[2], rect[0] + rect[2])) for r in
                           (n.tree.get("rect", [0, 0, 0, 0]) for n in nodes if n.order > panel.order and meets(top, n) and
                            (n.tree.get("cover", 0) > 0 or shown_text(n) or n.kind in BUTTON_KINDS) and
                            not contains(n.tree.get("rect", [0, 0, 0, 0]), top) and
                            not any(CLOSE.search(part) for part in n.path.split("/"))))
            # A title is a text there, or a picture named as one (a drawn word).
            titled = any(LETTERS.search(t) and not in_button(nodes, n) for n, t, b in texts if min(intersect(b, band)) > 0) or \
                any(TITLE.search(n.tree.get("name", "")) and n.kind not in TEXT_KINDS and n.tree.get("cover", 0) > 0 and
                    min(intersect(n.tree.get("rect", [0, 0, 0, 0]), band)) > 0 for n in nodes)
            room, edge = False, rect[0]
            for left, right in taken + [(rect[0] + rect[2], rect[0] + rect[2])]:
                room = room or left - edge >= TITLE_SPAN
                edge = max(edge, right)
            if not titled and room:
                findings.append((panel.path, "no title: the top of %s has room and shows none" % (rect,)))
            findings += [(path, "title hidden: the top of its panel shows no title")
                         for path, where in hidden_titles(nodes[0].tree) if min(intersect(where, band)) > 0 and not titled]
        for n, text, box in texts:
            if not TITLE.search(n.tree.get("name", "")):
                continue
            if not contains(screen, box):
                findings.append((n.path, "title off: %r at %s passes the screen's edge" % (text, box)))
            elif panel is not None and n.order > panel.order and n.path.startswith(panel.path + "/") and \
                    not contains(panel.tree["rect"], box):
                findings.append((n.path, "title off: %r at %s lies off its panel %s" % (text, box, panel.tree["rect"])))
        findings += award_findings(nodes)
        findings += closes_covered(shown, k)
        for n, text, box in texts:
            if ZERO_GAIN.match(text):
                findings.append((n.path, "zero gain: %r tells of a reward of nothing" % text))
        findings += empty_ground(nodes, texts)
    findings += guide_findings(doc, shown)
    return findings


def clipped_texts(tree, clip=None):
    """(glyph box, clipping box) of the texts a tree holds that show inside a clipping panel or list,
    whether the clip lets them show or not."""
    if not tree.get("visible", False) or tree.get("opacity", 255) == 0:
        return []
    out = [(tree["textbox"], clip)] if clip is not None and tree.get("kind") in TEXT_KINDS and \
        plain_text(tree.get("text")) and tree.get("textbox") else []
    rect = tree.get("rect", [0, 0, 0, 0])
    if (tree.get("kind") in VIEW_KINDS or tree.get("clips")) and rect[2] > 0 and rect[3] > 0:
        clip = rect
    for child in tree.get("children", ()):
        out += clipped_texts(child, clip)
    return out


def empty_ground(nodes, texts):
    """A window, not over the whole screen, that draws one ground and nothing on it while its text
    stands beside the band that clips it: a strip left standing after its line has scrolled out (a
    line still rising into its band stands under the band, not beside it)."""
    if texts or not nodes:
        return []
    drawn = [n for n in nodes if n.tree.get("cover", 0) > 0 and n.tree.get("rect", [0, 0, 0, 0])[2] > 0 and
             n.tree.get("rect", [0, 0, 0, 0])[3] > 0]
    # Anything but a bare panel draws on its own (a turning mark, a picture, a bar).
    own = [n for n in nodes if n.kind not in ("Window", "Frame", "Panel") and n not in drawn]
    if len(drawn) != 1 or own or full_screen(drawn[0].tree["rect"]) or drawn[0].kind in BUTTON_KINDS:
        return []
    if not any(box[0] + box[2] <= clip[0] or box[0] >= clip[0] + clip[2] for box, clip in clipped_texts(nodes[0].tree)):
        return []
    return [(drawn[0].path, "empty ground: %s shows nothing on it" % drawn[0].path.split("/")[-1])]


def award_lines_unnamed(node):
    """The lines of an award text (named as one) that show a picture and a count but no word."""
    out = []
    for line in re.split(r"<br\s*/?>", node.tree.get("text") or "", flags=re.I):
        if "<img" not in line.lower():
            continue
        words = re.sub(r"\bX\d+\b|\d+", " ", plain_text(line) or "")
        if not LETTERS.search(words):
            out.append(line.strip())
    return out


def award_findings(nodes):
    """Award panels (named as awards, with a picture of their own) whose list shows no cell, award
    cells whose icon shows neither a name nor a way to its tip (a button), and award texts whose
    pictured lines name nothing."""
    findings = []
    for n in nodes:
        if n.kind in TEXT_KINDS and AWARD.search(n.tree.get("name", "")) and shown_text(n):
            for line in award_lines_unnamed(n):
                findings.append((n.path, "award unnamed: %r shows a picture and a count, no name" % line))
        if not AWARD.search(n.tree.get("name", "")) or n.kind in TEXT_KINDS + BUTTON_KINDS or \
                any(AWARD.search(m.tree.get("name", "")) and n.path.startswith(m.path + "/") for m in nodes):
            continue
        inner = [m for m in nodes if m.path.startswith(n.path + "/")]
        lists = [m for m in [n] + inner if m.kind in VIEW_KINDS]
        if lists and not any(m.tree.get("cover", 0) > 0 or shown_text(m) for m in inner if m.kind not in VIEW_KINDS):
            findings.append((n.path, "empty awards: %s lists nothing" % n.path.split("/")[-1]))
        for view in lists:
            for cell in cells(view.tree):
                words = [t for t in texts_in(cell) if LETTERS.search(t)]
                pictures = any_picture(cell)
                if pictures and not words and not tappable(cell):
                    findings.append((view.path + "/" + cell.get("name", ""), "award unnamed: a cell shows no name and no tip"))
    return findings


def cells(view):
    """A list view's shown cells: the children of its container."""
    out = []
    for child in view.get("children", ()):
        if not child.get("visible", False):
            continue
        for cell in child.get("children", ()) if child.get("name") == "ScrollViewContainer" else [child]:
            if cell.get("visible", False):
                out.append(cell)
    return out


def texts_in(tree):
    if not tree.get("visible", False) or tree.get("opacity", 255) == 0:
        return []
    out = [plain_text(tree.get("text"))] if tree.get("kind") in TEXT_KINDS and plain_text(tree.get("text")) else []
    for child in tree.get("children", ()):
        out += texts_in(child)
    return out


def any_picture(tree):
    """Whether the cell shows a picture of an item's size (the award's own: not a ground, nor the
    small marks of a row's figures)."""
    if not tree.get("visible", False) or tree.get("opacity", 255) == 0:
        return False
    rect = tree.get("rect", [0, 0, 0, 0])
    icon = tree.get("kind") not in TEXT_KINDS + BUTTON_KINDS and tree.get("cover", 0) > 0 and \
        ITEM_SIDE <= rect[2] <= ICON_SIDE and ITEM_SIDE <= rect[3] <= ICON_SIDE
    return icon or any(any_picture(c) for c in tree.get("children", ()))


def tappable(tree):
    if not tree.get("visible", False):
        return False
    return tree.get("kind") in BUTTON_KINDS or any(tappable(c) for c in tree.get("children", ()))


def closes_covered(shown, i):
    """The close buttons of window i that a later window's opaque panel lies over, where no popup's
    mask of a window between hides the screen (the player then answers that popup first)."""
    nodes, _ = shown[i]
    findings = []
    for c in nodes:
        if c.kind not in BUTTON_KINDS or not CLOSE.search(c.tree.get("name", "")) or c.tree.get("rect", [0, 0, 0, 0])[2] <= 0:
            continue
        rect = c.tree["rect"]
        for j in range(i + 1, len(shown)):
            if any(n.tree.get("cover", 0) >= HIDING_SHADE and full_screen(n.tree.get("rect", [0, 0, 0, 0]))
                   for n in shown[j][0]):
                break
            hit = next((n for n in shown[j][0] if n.tree.get("cover", 0) >= OPAQUE and
                        not full_screen(n.tree.get("rect", [0, 0, 0, 0])) and meets(rect, n)), None)
            if hit is not None:
                findings.append((c.path, "close under a panel: %s" % hit.path))
                break
    return findings


def guide_findings(doc, shown):
    """The guide's bubble over the control its hand points at: the player reads the line and cannot
    see what to tap."""
    target = (doc.get("guide") or {}).get("target")
    if not target or target[2] <= 0 or target[3] <= 0:
        return []
    findings = []
    for nodes, _ in shown:
        for n in nodes:
            if n.path.startswith(GUIDE_WINDOW + "/") and n.tree.get("cover", 0) > 0 and \
                    not full_screen(n.tree.get("rect", [0, 0, 0, 0])) and meets(target, n):
                findings.append((n.path, "guide over its target: %s lies over %s" % (n.tree["rect"], target)))
    return findings


def standing_fighters(doc):
    """The living fighters that stand still on the field of a wave under way, with their boxes."""
    battle = (doc.get("map") or {}).get("battle")
    if not battle or not battle.get("running"):
        return []
    return [f for f in doc["map"].get("fighters", []) if f.get("life", 0) > 0 and f.get("state") != RUNNING and
            f.get("visible", True) and isinstance(f.get("rect"), list) and len(f["rect"]) == 4]


def over_fighters(doc, shown):
    """Texts of the windows over the body of a fighter of a running wave: the fight a player follows
    lies under them. A full-screen shade (a popup's mask) drawn before the text, in an earlier window
    or earlier in its own, dims the fight, and the popup's texts over it are the popup's own."""
    fighters = standing_fighters(doc)
    if not fighters:
        return []
    findings = []
    shaded = False
    for nodes, texts in shown:
        masks = [k for k, n in enumerate(nodes) if n.tree.get("cover", 0) >= HIDING_SHADE and
                 full_screen(n.tree.get("rect", [0, 0, 0, 0]))]
        order = {id(n): k for k, n in enumerate(nodes)}
        for a, text, box in texts:
            if shaded or any(k < order[id(a)] for k in masks):
                continue
            hit = next((f for f in fighters if min(intersect(box, f["rect"])) > SLACK), None)
            if hit is not None:
                findings.append((a.path, "over a fighter: %r over fighter %s of camp %s" %
                                 (text, hit.get("id"), hit.get("camp"))))
        shaded = shaded or bool(masks)
    return findings


def luminance(rgb):
    """The relative luminance of an sRGB colour."""
    def channel(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    hi, lo = max(a, b), min(a, b)
    return (hi + 0.05) / (lo + 0.05)


# How far around a text's box (design points) its ground is read.
RING = 2


def box_contrast(image, box, shade=0, ground=None):
    """The contrast of the text in a box (design points from the bottom left) against its ground.
    With GROUND, the same frame drawn without its texts: each pixel of the box that the glyphs
    change against the ground's pixel behind it, the one that stands out most (the few most distant
    left out), 1 where the glyphs change none (drawn in their ground's own colour). Without it, the
    median colour of the pixels on a ring RING points around the box is the ground, the glyphs'
    colour the one of the pixels that stands out most from it (the few most distant left out: a
    stray edge of a neighbour). A black shade of that alpha over the box (the guide's) is taken out
    of the pixels first: the text is read as the screen under the shade draws it."""
    w, h = image.size
    kx, ky = w / float(DESIGN[0]), h / float(DESIGN[1])
    left, right = int(round(box[0] * kx)), int(round((box[0] + box[2]) * kx))
    top, bottom = int(round(h - (box[1] + box[3]) * ky)), int(round(h - box[1] * ky))
    left, top, right, bottom = max(0, left), max(0, top), min(w, right), min(h, bottom)
    if right - left < 2 or bottom - top < 2:
        return None
    rgb = image.convert("RGB") if image.mode != "RGB" else image
    pixels = list(rgb.crop((left, top, right, bottom)).getdata())
    if ground is not None and ground.size == image.size:
        behind = list((ground.convert("RGB") if ground.mode != "RGB" else ground).crop((left, top, right, bottom)).getdata())
        return drawn_contrast(pixels, behind, shade)
    # The ground is read on a ring just outside the glyphs' box: bold glyphs in a tight box cover
    # half its pixels, and the box's median is then a blend of glyph and ground.
    ring = max(1, int(round(RING * kx)))
    outer = (max(0, left - ring), max(0, top - ring), min(w, right + ring), min(h, bottom + ring))
    around = [p for i, p in enumerate(rgb.crop(outer).getdata())
              if not (left <= outer[0] + i % (outer[2] - outer[0]) < right and
                      top <= outer[1] + i // (outer[2] - outer[0]) < bottom)]
    pixels, around = unshaded(pixels, shade), unshaded(around, shade)
    base = around or pixels
    ground = tuple(sorted(p[c] for p in base)[len(base) // 2] for c in range(3))
    lg = luminance(ground)
    ratios = sorted(contrast(luminance(p), lg) for p in pixels)
    return ratios[max(0, int(len(ratios) * 0.99) - 1)]


def unshaded(pixels, shade):
    """The pixels as the screen under a black shade of that alpha draws them."""
    if not 0 < shade < 255:
        return pixels
    k = 255.0 / (255 - shade)
    return [tuple(min(255, int(v * k)) for v in p) for p in pixels]


# A pixel whose channels differ from the ground's by no more is one the glyphs leave as it was.
UNCHANGED = 2


def drawn_contrast(pixels, behind, shade=0):
    """The contrast of glyphs drawn over a ground, pixel by pixel: the one that stands out most of
    those the glyphs change (the few most distant left out), 1 where they change none."""
    pairs = [(p, g) for p, g in zip(unshaded(pixels, shade), unshaded(behind, shade))
             if max(abs(a - b) for a, b in zip(p[:3], g[:3])) > UNCHANGED]
    if not pairs:
        return 1.0
    ratios = sorted(contrast(luminance(p), luminance(g)) for p, g in pairs)
    return ratios[max(0, int(len(ratios) * 0.99) - 1)]


def contrast_findings(doc, shown, image, ground=None):
    """Texts whose glyphs read against the pixels drawn around them at less than MIN_CONTRAST, where
    they show: not under an opaque box of a later widget or window, nor under the platform's views,
    nor while the scene's black mask still covers the screen (a fade the frame caught part way)."""
    if doc.get("fade", 0) > 0:
        return []
    findings = []
    # The platform's views over the windows (top left origin, in the window's points: the picture's
    # pixels), as design boxes.
    kx, ky = image.size[0] / float(DESIGN[0]), image.size[1] / float(DESIGN[1])
    views = [[f[0] / kx, DESIGN[1] - (f[1] + f[3]) / ky, f[2] / kx, f[3] / ky]
             for f in (v.get("frame") for v in doc.get("overlay", ()) if not v.get("hidden")) if f]
    for i, (nodes, texts) in enumerate(shown):
        for a, text, box in texts:
            # A text fading in or out reads as it will once the fade ends.
            if a.tree.get("opacity", 255) < 255 or any(min(intersect(box, rect)) > 0 for rect in views) or \
                    (a.clip is not None and not contains(a.clip, box)) or hidden_between(nodes, a, None, box) or \
                    not seen_under(shown, i, len(shown) - 1, box):
                continue
            # The guide's circle and hand stay in the frame drawn without texts: glyphs under
            # their strokes would read as covered, so under the pointer the ring is read.
            ratio = box_contrast(image, box, guide_shade(shown, i, a), None if under_pointer(doc, box) else ground)
            if ratio is not None and ratio < MIN_CONTRAST:
                findings.append((a.path, "low contrast: %r reads at %.2f:1" % (text, ratio)))
    return findings


def under_pointer(doc, box):
    """Whether the box meets the guide's pointer: the circle around its target, or its hand."""
    guide = doc.get("guide") or {}
    return any(min(intersect(box, guide[key])) > 0 for key in ("target", "hand") if guide.get(key))


def guide_shade(shown, i, node):
    """The alpha of the guide's full-screen shades drawn over a widget of window i, as one."""
    light = 1.0
    for j, (nodes, _) in enumerate(shown):
        for n in nodes:
            if j < i or (j == i and n.order <= node.order) or not n.path.startswith(GUIDE_WINDOW + "/"):
                continue
            if full_screen(n.tree.get("rect", [0, 0, 0, 0])) and n.tree.get("cover", 0) > 0:
                light *= 1 - n.tree["cover"] / 255.0
    return int(round(255 * (1 - light)))


def shot_files(paths):
    for path in paths:
        if os.path.isdir(path):
            for name in sorted(os.listdir(path)):
                if name.endswith(".json"):
                    yield os.path.join(path, name)
        else:
            yield path


def shot_picture(path, suffix=".png"):
    """The picture the shot's tree was written with (with SUFFIX ".ground.png": the same frame
    drawn without its texts), or None where there is none."""
    picture = os.path.splitext(path)[0] + suffix
    if not os.path.exists(picture):
        return None
    from PIL import Image
    try:
        with Image.open(picture) as image:
            return image.convert("RGB")
    except OSError as e:
        raise ValueError("%s: %s" % (picture, e))


def check_files(paths):
    """(shot name, path, what) for every finding of the files; an unreadable file raises ValueError."""
    out = []
    for path in shot_files(paths):
        try:
            with open(path, encoding="utf-8") as f:
                doc = json.load(f)
        except (OSError, ValueError) as e:
            raise ValueError("%s: %s" % (path, e))
        name = os.path.splitext(os.path.basename(path))[0]
        out += [(name, where, what) for where, what in
                check_tree(doc, shot_picture(path), shot_picture(path, ".ground.png"))]
    return out


def main(argv=None):
    args = sys.argv[1:] if argv is None else argv
    if not args:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    try:
        findings = check_files(args)
    except ValueError as e:
        print("shotcheck: %s" % e, file=sys.stderr)
        return 2
    for name, where, what in findings:
        print("%s: %s: %s" % (name, where, what))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
