"""Armature exports of the sample characters and portals: for each armature of art/characters.py
and of art/character.py's PORTALS its ".ExportJson" (one bone named like the armature, so the map's
hit test finds the picture by the armature's name, and one movement) and the ".plist" of its sprite
sheet, whose image the art module draws. Run it to write them into resources/armature/:

    python3 tools/resources/character_exports.py"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from art.character import PORTAL_RING, PORTALS, ring_frame  # noqa: E402
from art.characters import ATTACK_FRAMES, FIGURE_SIZE, FIRE_FRAME, ONE_SHOT, armature_names  # noqa: E402


# The placeholder shown while an export loads, cut like a figure; its sheet is its own (a character's
# sheet goes when its armature is unloaded, and the placeholder must still show after that).
PLACEHOLDER = "default_motion"
PLACEHOLDER_SHEET = PLACEHOLDER + "0.png"


def export_text(name, loop, fire=False, sheet=None):
    """fire: the attack's movement, whose "fire" frame event launches the fighter's skill; sheet: the
    sheet's picture, when not the armature's name."""
    w, h = FIGURE_SIZE
    frame = name + "_f.png"
    frames = [{"fi": 0, "dI": 0, "y": 0}, {"fi": 15, "dI": 0, "y": 4}, {"fi": 30, "dI": 0, "y": 0}]
    duration = 30
    if fire:
        frames = [{"fi": 0, "dI": 0, "x": 0}, {"fi": FIRE_FRAME, "dI": 0, "x": 10, "evt": "fire"},
                  {"fi": ATTACK_FRAMES, "dI": 0, "x": 0}]
        duration = ATTACK_FRAMES
    data = {
        "armature_data": [{
            "name": name,
            "version": 1.0,
            "bone_data": [{"name": name, "y": h / 2,
                           "display_data": [{"displayType": 0, "name": frame}]}],
        }],
        "animation_data": [{
            "name": name,
            "mov_data": [{
                "name": "m", "dr": duration, "lp": bool(loop),
                "mov_bone_data": [{"name": name, "frame_data": frames}],
            }],
        }],
        "texture_data": [{"name": frame, "width": w, "height": h}],
        "config_file_path": [sheet or name + ".png"],
    }
    return json.dumps(data, indent=1) + "\n"


def sheet_text(name):
    w, h = FIGURE_SIZE
    size = "{%d,%d}" % (w, h)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<plist version="1.0"><dict><key>frames</key><dict>'
            '<key>%s_f.png</key><dict><key>frame</key><string>{{0,0},%s}</string>'
            '<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>%s</string></dict>'
            '</dict><key>metadata</key><dict><key>format</key><integer>1</integer></dict></dict></plist>\n'
            % (name, size, size))


def portal_export_text(name):
    w, h = PORTAL_RING
    frame = ring_frame(name)
    key = {"x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0, "twE": 0}
    data = {
        "content_scale": 1.0,
        "armature_data": [{
            "name": name, "strVersion": "1.0", "version": 1.0,
            # The ring stands on its cell like a figure on its feet (the bone half its height up),
            # so the picture lies over the box a touch hits, which stands on the portal's cell.
            "bone_data": [{"name": name, "parent": "", "x": 0, "y": h / 2, "z": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0,
                           "display_data": [{"displayType": 0, "name": frame,
                                             "skin_data": [{"x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]}]}],
        }],
        "animation_data": [{
            "name": name,
            "mov_data": [{
                "name": "stand", "dr": 40, "lp": True, "to": 0, "drTW": 40, "twE": 0, "sc": 1,
                "mov_bone_data": [{"name": name, "dl": 0, "frame_data": [
                    dict(key, dI=0, fi=0, dr=20), dict(key, dI=0, fi=20, dr=20, cX=1.08, cY=1.08),
                    dict(key, dI=0, fi=40, dr=0)]}],
            }],
        }],
        "texture_data": [{"name": frame, "width": w, "height": h, "pX": 0.5, "pY": 0.0, "plistFile": ""}],
        "config_file_path": [name + "0.png"],
    }
    return json.dumps(data, indent=1) + "\n"


def portal_sheet_text(name):
    w, h = PORTAL_RING
    size = "{%d,%d}" % (w, h)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<plist version="1.0"><dict><key>frames</key><dict>'
            '<key>%s</key><dict><key>frame</key><string>{{0,0},%s}</string>'
            '<key>offset</key><string>{0,0}</string><key>rotated</key><false/>'
            '<key>sourceColorRect</key><string>{{0,0},%s}</string><key>sourceSize</key><string>%s</string></dict>'
            '</dict><key>metadata</key><dict><key>format</key><integer>2</integer>'
            '<key>size</key><string>{128,128}</string><key>textureFileName</key><string>%s0.png</string>'
            '</dict></dict></plist>\n' % (ring_frame(name), size, size, size, name))


def texts():
    """(file name, text) of every export and sheet."""
    for name, motion in armature_names():
        yield name + ".ExportJson", export_text(name, motion not in ONE_SHOT, motion == "attack")
        yield name + ".plist", sheet_text(name)
    yield PLACEHOLDER + ".ExportJson", export_text(PLACEHOLDER, True, sheet=PLACEHOLDER_SHEET)
    yield PLACEHOLDER_SHEET[:-len(".png")] + ".plist", sheet_text(PLACEHOLDER)
    for name in PORTALS:
        yield name + ".ExportJson", portal_export_text(name)
        yield name + "0.plist", portal_sheet_text(name)


def main():
    folder = os.path.join(HERE, "..", "..", "resources", "armature")
    os.makedirs(folder, exist_ok=True)
    for name, text in texts():
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
