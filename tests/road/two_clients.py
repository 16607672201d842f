"""Two clients on one server see each other (road.py --two-clients): the embedded server on free
ports and two headless clients at once, each with its own folders, each a new player who makes a
character of its own class on the creation screen (the first figure, then the second) and plays the
opening guide to its end on the first map. Each walks off the entry cell, waits until the map shows
one other player in that player's own figure and takes a shot. Neither leaves on its own: a
client that left after its shot would be gone before a slower other one saw it (on a loaded machine
one may play the guide minutes behind the other). Once both shots are taken the server goes down,
and each ends back at the entrance, where a lost game link leads.

Each shot's map part must hold the other client's character as a player: its name as the server
created it, the view id of its class's look, an armature of that view id (not the placeholder),
its name on its label, and its body on the screen; the client's own leading actor stands in its own
class's look."""
import json
import os
import re
import sqlite3

HERE = os.path.dirname(os.path.abspath(__file__))

# The looks of the two creatable classes on the map (the server's gender to view id).
LOOKS = {1: 100101, 2: 100001}

# Before BtnCreate the second player brings the second figure to the middle with a right swipe and
# adds to its random name (two random names may be the same one, which the server refuses).
_SECOND_FIGURE = """\
swipe 300 300 700 300 10
idle 62
tap 430 56
idle 10
type Two
idle 10
"""
# After the guide: a walk off the entry cell, each to its own free spot left of the NPCs (both views
# stay at the map's left edge, names clear of each other), then the other in its figure. The waits
# are ceilings for the other client's whole guide: on a loaded machine one client may play it a
# minute or more behind the other.
_FIRST_AFTER = """\
tap 120 300
idle 90
players 1 24000
shot first_sees_second
wait EntranceWnd 24000
"""
_SECOND_AFTER = """\
tap 300 200
idle 90
players 1 24000
shot second_sees_first
wait EntranceWnd 24000
"""

_CREATED = re.compile(r"character (\S+) created \(id (\d+)\)")


def _scripts(road_module, tmp):
    # guide.road's steps without its shots and comments, as "include guide.road" plays them.
    steps = [l for l in road_module.script_lines(os.path.join(HERE, "guide.road"))
             if l.split()[:1] not in (["shot"], ["restart"]) and not l.startswith("#") and l.strip()]
    create = next(i for i, l in enumerate(steps) if l.split() == ["tap", "860", "56"])
    first = "".join(steps) + _FIRST_AFTER
    second = "".join(steps[:create]) + _SECOND_FIGURE + "".join(steps[create:]) + _SECOND_AFTER
    paths = []
    for name, text in (("first", first), ("second", second)):
        path = os.path.join(tmp, name + ".road")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        paths.append(path)
    return paths


def _map_part(shots, name, RoadError):
    path = os.path.join(shots, name + ".json")
    if not os.path.exists(path):
        raise RoadError("%s: the run made no shot" % name)
    with open(path, encoding="utf-8") as f:
        tree = json.load(f)
    if not isinstance(tree.get("map"), dict):
        raise RoadError("%s: the shot shows no map" % name)
    return tree["map"]


def _on_screen(rect):
    x, y, w, h = rect
    return w > 0 and h > 0 and x < 960 and y < 640 and x + w > 0 and y + h > 0


def check_sees(name, part, own, other, RoadError):
    """The shot's map part: OWN (name, gender) as the leading actor, OTHER as a player, each in its
    class's look, the other's figure and name label on the screen."""
    problems = []
    by_kind = {}
    for c in part.get("characters", []):
        by_kind.setdefault(c.get("kind"), []).append(c)
    leading = by_kind.get("leading", [])
    if len(leading) != 1 or leading[0].get("view_id") != LOOKS[own[1]]:
        problems.append("the leading actor is %r, not one in the look %d" % (leading, LOOKS[own[1]]))
    players = by_kind.get("player", [])
    if len(players) != 1:
        problems.append("%d other players on the map, not one: %r" % (len(players), players))
    else:
        p = players[0]
        look = LOOKS[other[1]]
        if p.get("name") != other[0]:
            problems.append("the other player is named %r, not %r" % (p.get("name"), other[0]))
        if p.get("view_id") != look or not str(p.get("armature", "")).startswith("%d_" % look):
            problems.append("the other player shows view %r in armature %r, not the look %d"
                            % (p.get("view_id"), p.get("armature"), look))
        if other[0] not in str(p.get("label", "")):
            problems.append("the other player's label %r does not show %r" % (p.get("label"), other[0]))
        if not p.get("visible") or not _on_screen(p.get("rect", [0, 0, 0, 0])) or \
                not _on_screen(p.get("label_rect", [0, 0, 0, 0])):
            problems.append("the other player's figure %r or label %r is not on the screen"
                            % (p.get("rect"), p.get("label_rect")))
    if problems:
        raise RoadError("%s: %s" % (name, "; ".join(problems)))


def run(Road, args):
    import road as road_module
    from road import RoadError
    road = Road(args.build)
    ok = False
    try:
        road.open_world()
        first, second = _scripts(road_module, road.tmp)
        shots = os.path.join(road.tmp, "shots")
        # Both shots land in one folder: the server stops once both are there, in either order.
        results = road.run_clients([(first, shots, None), (second, shots, road.client_environment("second"))],
                                   server_steps=[("first_sees_second", "none"), ("second_sees_first", "stop")])
        for who, (rc, out, err) in zip(("first", "second"), results):
            if rc != 0:
                raise RoadError("the %s client ended with %d:\n%s\nclient output:\n%s\nserver log:\n%s"
                                % (who, rc, err.strip()[-2000:], out[-3000:], road.tail(road.server_log, 40)))
        with open(road.server_log, encoding="utf-8", errors="replace") as f:
            created = _CREATED.findall(f.read())
        if len(created) != 2:
            raise RoadError("the server created %d characters, not two: %r" % (len(created), created))
        names = {name for name, _ in created}
        # Which class each made: the store's gender by character id.
        road.stop_server()
        db = sqlite3.connect(os.path.join(road.data_dir, "players.sqlite"))
        try:
            genders = dict(db.execute("SELECT name, gender FROM character").fetchall())
        finally:
            db.close()
        if len(names) != 2 or sorted(genders.get(n) for n in names) != [1, 2]:
            raise RoadError("the two characters %r are not of the two classes: %r" % (created, genders))
        firsts = [n for n in names if genders[n] == 1]
        seconds = [n for n in names if genders[n] == 2]
        a, b = (firsts[0], 1), (seconds[0], 2)
        check_sees("first_sees_second", _map_part(shots, "first_sees_second", RoadError), a, b, RoadError)
        check_sees("second_sees_first", _map_part(shots, "second_sees_first", RoadError), b, a, RoadError)
        print("road: two clients: %s (look %d) and %s (look %d) each see the other on the map"
              % (a[0], LOOKS[1], b[0], LOOKS[2]))
        ok = True
        return 0
    finally:
        road.close(keep=args.keep or not ok)
