"""One contact sheet of every window a factory makes, each tile the shot in which a road first shows
it, named with the window and the road's shot:

    sheet.py --build DIR [--out FILE]

Each road's run (road.py) records, in BUILD/road/windows/ROAD.json, the windows its fresh shots show
in their order, with the shot each first shows it in, and keeps small copies of those shots'
pictures beside it (BUILD/road/windows/ROAD/SHOT.png). The sheet (BUILD/road/all.png) takes for each
window the first shot, in road order, in which it is the top window (drawn over all others but the
guide's line, toasts and the broadcast strip, and with no view of the channel's over it), else the
first in which it shows at all; a window no recorded road shows is a tile with its name alone. The
status is 1 when a window is missing although every road has recorded its run, else 0: a test run
that played only some roads gets the sheet of those."""
import argparse
import glob
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DESIGN = (960, 640)
# A tile: the shot at 0.4 of the design size, its caption under it.
TILE = (384, 256)
CAPTION = 40
COLUMNS = 8
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
# Windows that stand over whichever screen is open (the guide's line, toasts, the broadcast strip):
# the window under them is the one a shot shows on top.
OVERLAYS = ("NGDlgWnd", "ToastWnd", "BroadcastWnd")


def windows_dir(build):
    return os.path.join(os.path.abspath(build), "road", "windows")


def shown_windows(doc):
    """The names of the windows a shot's tree shows, from the bottom one to the top one."""
    return [w.get("name", "?") for w in doc.get("windows", ()) if w.get("visible", True)]


def top_window(shown, doc=None):
    """The window a shot shows over the others, passing over the overlays unless one is alone; None
    while the channel's own window lies over all of them."""
    if any(str(v.get("class", "")).startswith("Lumo") and not v.get("hidden") for v in (doc or {}).get("overlay", ())):
        return None
    screens = [w for w in shown if w not in OVERLAYS]
    return (screens or shown or [None])[-1]


def record_windows(shots, names, build, road):
    """Records a road's fresh shots: for each window they show, the first shot it shows in and the
    first in which it is the top window; the pictures of those shots are kept small beside it."""
    from PIL import Image
    first, top = {}, {}
    for name in names:
        try:
            with open(os.path.join(shots, name + ".json"), encoding="utf-8") as f:
                doc = json.load(f)
        except (OSError, ValueError):
            continue
        if not os.path.exists(os.path.join(shots, name + ".png")):
            continue
        shown = shown_windows(doc)
        for window in shown:
            first.setdefault(window, name)
        window = top_window(shown, doc)
        if window:
            top.setdefault(window, name)
    folder = os.path.join(windows_dir(build), road)
    os.makedirs(folder, exist_ok=True)
    for old in glob.glob(os.path.join(folder, "*.png")):
        os.remove(old)
    for name in sorted(set(first.values()) | set(top.values())):
        with Image.open(os.path.join(shots, name + ".png")) as image:
            image.convert("RGB").resize(TILE).save(os.path.join(folder, name + ".png"), "PNG")
    with open(os.path.join(windows_dir(build), road + ".json"), "w", encoding="utf-8") as f:
        json.dump({"first": first, "top": top}, f, indent=1, sort_keys=True)


def road_names():
    return sorted(os.path.splitext(os.path.basename(p))[0] for p in glob.glob(os.path.join(HERE, "*.road")))


def read_records(build, roads=None):
    """{road: {"first": {window: shot}, "top": {window: shot}}} of the roads (all the scripts beside
    this file by default) that recorded a run."""
    records = {}
    for road in road_names() if roads is None else roads:
        try:
            with open(os.path.join(windows_dir(build), road + ".json"), encoding="utf-8") as f:
                records[road] = json.load(f)
        except (OSError, ValueError):
            pass
    return records


def choose(records, window):
    """(road, shot) of the window's tile: the first road, in name order, whose shots show it as the
    top window, else the first that shows it at all; None when no road shows it."""
    for kind in ("top", "first"):
        for road in sorted(records):
            shot = records[road].get(kind, {}).get(window)
            if shot:
                return road, shot
    return None


def build_sheet(build, out, windows):
    """Writes the sheet of the windows; returns the windows no recorded road shows."""
    from PIL import Image, ImageDraw, ImageFont
    records = read_records(build)
    try:
        font = ImageFont.truetype(FONT, 15)
        small = ImageFont.truetype(FONT, 12)
    except OSError:
        font = small = ImageFont.load_default()
    rows = max(1, (len(windows) + COLUMNS - 1) // COLUMNS)
    sheet = Image.new("RGB", (COLUMNS * TILE[0], rows * (TILE[1] + CAPTION)), (24, 24, 24))
    draw = ImageDraw.Draw(sheet)
    missing = []
    for i, window in enumerate(windows):
        x, y = (i % COLUMNS) * TILE[0], (i // COLUMNS) * (TILE[1] + CAPTION)
        found = choose(records, window)
        picture = found and os.path.join(windows_dir(build), found[0], found[1] + ".png")
        if found and os.path.exists(picture):
            with Image.open(picture) as image:
                sheet.paste(image.convert("RGB"), (x, y))
            where = "%s: %s" % found
        else:
            missing.append(window)
            where = "not shown by a recorded road"
        draw.text((x + 4, y + TILE[1] + 2), "%d. %s" % (i + 1, window), fill=(240, 240, 240), font=font)
        draw.text((x + 4, y + TILE[1] + 21), where, fill=(170, 170, 170), font=small)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    sheet.save(out, "PNG")
    return missing, sorted(set(road_names()) - set(records))


def main(argv=None):
    p = argparse.ArgumentParser(prog="sheet.py")
    p.add_argument("--build", required=True, help="the build tree the roads ran in")
    p.add_argument("--out", default="", help="the sheet (default BUILD/road/all.png)")
    args = p.parse_args(argv)
    sys.path.insert(0, HERE)
    from test_screens_reached import factory_windows
    windows = factory_windows()
    out = args.out or os.path.join(os.path.abspath(args.build), "road", "all.png")
    missing, unrecorded = build_sheet(args.build, out, windows)
    print("sheet: %d windows in %s" % (len(windows), out))
    if unrecorded:
        print("sheet: roads without a recorded run: %s" % ", ".join(unrecorded))
    if missing:
        print("sheet: no recorded shot shows %s" % ", ".join(missing), file=sys.stderr)
        return 1 if not unrecorded else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
