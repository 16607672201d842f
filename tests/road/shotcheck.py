"""The shot check: reads the widget trees road shots wrote (NAME.json, `shot NAME`) and reports what a
player would see as broken:

    shotcheck.py FILE_OR_FOLDER...

- a label or atlas label with a text that draws at no size ("zero size"),
- a text wider or taller than its widget, or a word broken over two lines ("does not fit"),
- a widget whose picture the client could not find ("missing picture"),
- two texts of one window drawn over each other, or a text that runs over the edge of a button
  ("overlap"); a popup's mask that covers its whole parent lies over what was drawn before it, so
  only what lies on one layer is compared,
- a text field with no shown typing view over its box, where the tree holds the overlay's views
  ("field misplaced": the platform's text field, top left origin, in the window's scale of the
  design size),
- a text of one window that another window's text or see-through box lies over ("under another
  window"), and a close button of one window that a button of a window over it covers ("close
  covered"): a window over the whole screen with a shade of half or more ("cover", the alpha it
  draws with), or an opaque box over the text or button, hides what lies under it,
- a text that reads against the pixels behind it at a contrast under 3:1 ("low contrast", read from
  the shot's picture NAME.png beside NAME.json, where there is one: the colour of most of its box
  against the colour of its glyphs that stands out most), when nothing of another window lies over it,
- during a wave under way ("battle" of the map running): a camp with no fighter listed, a fighter
  without its place, or a living fighter that stands (does not run in or out) with its feet outside
  the shown field ("fighter"); and a text of a window (the fight's HUD, a guide's line) over the
  body of a living fighter that stands ("over a fighter"), unless a popup's mask drawn before the
  text shades the whole fight (a fighter's own floating names and numbers are the battle's, not a
  window's, and are not read here).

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
    def __init__(self, tree, path, clip, layer=0):
        self.tree = tree
        self.path = path
        self.clip = clip
        # Raised by every cover drawn before it: see shown_nodes.
        self.layer = layer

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
    """Every widget of the window that shows, with its path, the box of the view that clips it and its
    layer: a panel that covers the whole of its parent after a shown sibling (a popup's mask over the
    page it opened from) starts a new layer, and what it and all later widgets draw lies over
    what came before."""
    out = []
    layer = [0]

    def walk(tree, path, clip, parent_rect, after_sibling):
        # A widget faded out all the way shows nothing either.
        if not tree.get("visible", False) or tree.get("opacity", 255) == 0:
            return False
        path = path + "/" + tree.get("name", "?") if path else tree.get("name", "?")
        rect = tree.get("rect", [0, 0, 0, 0])
        if clip is not None and rect[2] > 0 and rect[3] > 0 and not inside(rect, clip):
            return False
        if (after_sibling and parent_rect is not None and tree.get("kind") not in TEXT_KINDS + BUTTON_KINDS and
                parent_rect[2] > 0 and parent_rect[3] > 0 and contains(rect, parent_rect)):
            layer[0] += 1
        out.append(Node(tree, path, clip, layer[0]))
        if (tree.get("kind") in VIEW_KINDS or tree.get("clips")) and rect[2] > 0 and rect[3] > 0:
            clip = rect
        shown = False
        for child in tree.get("children", ()):
            shown = walk(child, path, clip, rect, shown) or shown
        return True

    walk(window, "", None, None, False)
    return out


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


def check_tree(doc, image=None):
    """The findings of one shot's tree, as (path, what) pairs; with the shot's picture (a PIL image)
    also the texts' contrast."""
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
                if a.layer != b.layer or a.path.startswith(b.path + "/") or w <= SLACK or h <= SLACK or contains(rect, box):
                    continue
                findings.append((a.path, "overlap: %r runs over the edge of %s" % (text, b.path)))
        for i, (a, text_a, box_a) in enumerate(texts):
            for b, text_b, box_b in texts[i + 1:]:
                if a.layer != b.layer:
                    continue
                w, h = intersect(box_a, box_b)
                if w > SLACK and h > SLACK:
                    findings.append((a.path, "overlap: %r and %r at %s" % (text_a, text_b, b.path)))
    findings += across_windows(doc, shown)
    findings += over_fighters(doc, shown)
    if image is not None:
        findings += contrast_findings(doc, shown, image)
    return findings


# A widget over the whole screen with this much shade (the alpha it draws with) hides the windows
# under it: a popup's mask. The guide's lighter mask leaves the screen under it to be read.
HIDING_SHADE = 0x80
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
    """Whether a box of window i still shows under the windows after it up to window j."""
    return not any(hides(n, box) for nodes, _ in shown[i + 1:j + 1] for n in nodes)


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
            for a, text, box in texts:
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


def box_contrast(image, box):
    """The contrast of the text in a box (design points from the bottom left) against its ground:
    the median colour of the box's pixels is the ground, the glyphs' colour the one of the pixels
    that stands out most from it (the few most distant left out: a stray edge of a neighbour)."""
    w, h = image.size
    kx, ky = w / float(DESIGN[0]), h / float(DESIGN[1])
    left, right = int(round(box[0] * kx)), int(round((box[0] + box[2]) * kx))
    top, bottom = int(round(h - (box[1] + box[3]) * ky)), int(round(h - box[1] * ky))
    left, top, right, bottom = max(0, left), max(0, top), min(w, right), min(h, bottom)
    if right - left < 2 or bottom - top < 2:
        return None
    pixels = list(image.crop((left, top, right, bottom)).convert("RGB").getdata())
    ground = tuple(sorted(p[c] for p in pixels)[len(pixels) // 2] for c in range(3))
    lg = luminance(ground)
    ratios = sorted(contrast(luminance(p), lg) for p in pixels)
    return ratios[max(0, int(len(ratios) * 0.99) - 1)]


def moving_rects(doc):
    """The boxes of the widgets the tree marks moving and of the map's characters and fighters."""
    rects = []

    def walk(node):
        if isinstance(node, dict):
            rect = node.get("rect")
            if node.get("moving") and isinstance(rect, list) and len(rect) == 4:
                rects.append(rect)
            for child in node.get("children", ()):
                walk(child)

    for window in doc.get("windows", ()):
        walk(window)
    part = doc.get("map") if isinstance(doc.get("map"), dict) else {}
    for key in ("characters", "fighters"):
        for c in part.get(key, ()) or ():
            rect = c.get("rect") if isinstance(c, dict) else None
            if isinstance(rect, list) and len(rect) == 4:
                rects.append(rect)
    return rects


def contrast_findings(doc, shown, image):
    """Texts that nothing of another window lies over, whose glyphs read against their ground at
    less than MIN_CONTRAST."""
    findings = []
    # The platform's views over the windows (top left origin, in the window's points: the picture's
    # pixels), as design boxes.
    kx, ky = image.size[0] / float(DESIGN[0]), image.size[1] / float(DESIGN[1])
    views = [[f[0] / kx, DESIGN[1] - (f[1] + f[3]) / ky, f[2] / kx, f[3] / ky]
             for f in (v.get("frame") for v in doc.get("overlay", ()) if not v.get("hidden")) if f]
    # What moves under a text (a widget an action moves, a character or fighter on the map) stands
    # where the frame a reply landed on put it: the text's ground there is another at every run.
    movers = moving_rects(doc)
    for i, (nodes, texts) in enumerate(shown):
        later = [n.tree.get("rect", [0, 0, 0, 0]) for over, _ in shown[i + 1:] for n in over if n.tree.get("cover", 0) > 0]
        # A popup inside the window (a later layer) lies over the texts of the layers before it.
        layers = [(n.layer, n.tree.get("rect", [0, 0, 0, 0])) for n in nodes if n.tree.get("cover", 0) > 0]
        for a, text, box in texts:
            covers = later + views + [rect for layer, rect in layers if layer > a.layer] + movers
            # A text fading in or out reads as it will once the fade ends.
            if a.tree.get("opacity", 255) < 255 or any(min(intersect(box, rect)) > 0 for rect in covers) or \
                    (a.clip is not None and not contains(a.clip, box)):
                continue
            ratio = box_contrast(image, box)
            if ratio is not None and ratio < MIN_CONTRAST:
                findings.append((a.path, "low contrast: %r reads at %.2f:1" % (text, ratio)))
    return findings


def shot_files(paths):
    for path in paths:
        if os.path.isdir(path):
            for name in sorted(os.listdir(path)):
                if name.endswith(".json"):
                    yield os.path.join(path, name)
        else:
            yield path


def shot_picture(path):
    """The picture the shot's tree was written with, or None where there is none."""
    picture = os.path.splitext(path)[0] + ".png"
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
        out += [(name, where, what) for where, what in check_tree(doc, shot_picture(path))]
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
