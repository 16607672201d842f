"""Armature exports of the sample characters: for each armature of art/characters.py its
".ExportJson" (one bone named like the armature showing the figure, one movement) and the ".plist" of
its one-frame sprite sheet, whose image art/characters.py draws. Run it to write them into
resources/armature/:

    python3 tools/resources/character_exports.py"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from art.characters import ATTACK_FRAMES, FIGURE_SIZE, FIRE_FRAME, ONE_SHOT, armature_names  # noqa: E402


def export_text(name, loop, fire=False):
    """fire: the attack's movement, whose "fire" frame event launches the fighter's skill."""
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
                "name": "m", "dr": duration, "lp": 1 if loop else 0,
                "mov_bone_data": [{"name": name, "frame_data": frames}],
            }],
        }],
        "texture_data": [{"name": frame, "width": w, "height": h}],
        "config_file_path": [name + ".png"],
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


def texts():
    """(file name, text) of every export and sheet."""
    for name, motion in armature_names():
        yield name + ".ExportJson", export_text(name, motion not in ONE_SHOT, motion == "attack")
        yield name + ".plist", sheet_text(name)


def main():
    folder = os.path.join(HERE, "..", "..", "resources", "armature")
    os.makedirs(folder, exist_ok=True)
    for name, text in texts():
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
