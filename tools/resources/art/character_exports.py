"""Armature exports of the sample characters: for each armature of characters.py its ".ExportJson"
(one bone named like the armature showing the figure, one movement) and the ".plist" of its one-frame
sprite sheet, whose image characters.pictures() draws."""

import json

from characters import FIGURE_SIZE, ONE_SHOT, armature_names


def export_text(name, loop):
    w, h = FIGURE_SIZE
    frame = name + "_f.png"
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
                "name": "m", "dr": 30, "lp": 1 if loop else 0,
                "mov_bone_data": [{"name": name, "frame_data": [
                    {"fi": 0, "dI": 0, "y": 0}, {"fi": 15, "dI": 0, "y": 4}, {"fi": 30, "dI": 0, "y": 0}]}],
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
        yield name + ".ExportJson", export_text(name, motion not in ONE_SHOT)
        yield name + ".plist", sheet_text(name)
