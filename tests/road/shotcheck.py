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
- during a wave under way ("battle" of the map running): a camp with no fighter listed, a fighter
  without its place, or a living fighter that stands (does not run in or out) with its feet outside
  the shown field ("fighter").

Only what shows counts: a widget and all its parents visible, and inside the list or scroll view that
holds it. One finding a line, "SHOT: WINDOW/PATH: what"; the status is 1 when there is any, 2 when
a file cannot be read."""
import json
import os
import re
import sys

TEXT_KINDS = ("RichLabel", "AtlasLabel")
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
        if not tree.get("visible", False):
            return False
        path = path + "/" + tree.get("name", "?") if path else tree.get("name", "?")
        rect = tree.get("rect", [0, 0, 0, 0])
        if clip is not None and rect[2] > 0 and rect[3] > 0 and not inside(rect, clip):
            return False
        if (after_sibling and parent_rect is not None and tree.get("kind") not in TEXT_KINDS + BUTTON_KINDS and
                parent_rect[2] > 0 and parent_rect[3] > 0 and contains(rect, parent_rect)):
            layer[0] += 1
        out.append(Node(tree, path, clip, layer[0]))
        if tree.get("kind") in VIEW_KINDS and rect[2] > 0 and rect[3] > 0:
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


def check_tree(doc):
    """The findings of one shot's tree, as (path, what) pairs."""
    findings = check_fight(doc)
    for window in doc.get("windows", ()):
        nodes = shown_nodes(window)
        texts = []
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
    return findings


def shot_files(paths):
    for path in paths:
        if os.path.isdir(path):
            for name in sorted(os.listdir(path)):
                if name.endswith(".json"):
                    yield os.path.join(path, name)
        else:
            yield path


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
        out += [(name, where, what) for where, what in check_tree(doc)]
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
