"""The connection road end to end (road.py --end-to-end): the embedded server on free ports, the
client headless through the road to the game server, stopped and started again on the same
server store and the same client folders.

The first run downloads the update, closes the notice, enters, registers a passport through the
channel's views (the game gets its token from "下次再说") and reaches the character server, which
lists no character for the new account: the creation screen opens, and its create button makes the
character (400) with the screen's name, which enters the game server and reaches the main screen.
The server's SQLite store then holds that one character for the account. The second start (server
and client anew) logs the remembered passport in by its token, finds that character in the list and
greets the game server with it, creating none: state 4 sends the greeting, whose answer makes
state 5."""
import os
import re
import sqlite3

# The road after the update's question, up to BtnEnter and the channel's login view over the
# entrance (design points, see entrance.road; fingers rest in a corner no view takes).
_ENTER = """\
wait NoticeWnd 3000
tap 778 518
swipe 40 600 40 600 90
tap 480 76
wait LumoLoginV 1800
swipe 2 2 2 2 30
"""
# The first run registers a passport: the register link, the three fields, no invite code, then
# the success view's "下次再说" hands the new passport's token to the game.
_REGISTER = """\
tap 846 428
wait LumoRegisterV 1200
swipe 2 2 2 2 30
tap 480 543
type roadrunner1
tap 480 488
type secret1
tap 480 433
type secret1
tap 480 48
wait LumoTextAlertView 1200
swipe 2 2 2 2 30
tap 415 265
wait LumoRegisSucV 1200
swipe 2 2 2 2 30
tap 480 48
"""
# The second run finds the passport remembered (its name, the token marker as password): Login.
_LOGIN = """\
tap 313 48
"""
# A held finger while the login, the character server's address and the character list come.
_HOLD = "swipe 40 600 40 600 %d\n" % 420
# No character yet: the creation screen with its random name; BtnCreate, the loading screen, the map.
_CREATE = """\
wait CreateCharacterWnd 1800
swipe 40 600 40 600 60
tap 860 56
wait LoadingWnd 1200
wait MainWnd 3000
"""
FIRST = "wait MessageBoxWnd 3000\ntap 375 270\n" + _ENTER + _REGISTER + _CREATE
SECOND = _ENTER + _LOGIN + _HOLD

_LOGGED_IN = re.compile(r"account (\S+) logged in \(id (\d+)\)")
_ENTERED = re.compile(r"character (\d+) entered the game server")
_CREATED = re.compile(r"character (\S+) created \(id (\d+)\)")


def _log_since(road, offset):
    with open(road.server_log, encoding="utf-8", errors="replace") as f:
        f.seek(offset)
        return f.read()


def _play(road, name, text, RoadError):
    script = os.path.join(road.tmp, name + ".road")
    with open(script, "w", encoding="utf-8") as f:
        f.write(text)
    start = os.path.getsize(road.server_log) if os.path.exists(road.server_log) else 0
    road.start_server()
    try:
        rc, out, err = road.run_client(script, os.path.join(road.tmp, name))
    finally:
        road.stop_server()
    log = _log_since(road, start)
    if rc != 0:
        raise RoadError("%s run: the client ended with %d:\n%s\nserver log:\n%s"
                        % (name, rc, err.strip()[-2000:], log[-3000:]))
    return log


def run(Road, args):
    from road import RoadError
    road = Road(args.build)
    ok = False
    try:
        road.make_bundle()
        log = _play(road, "first", FIRST, RoadError)
        logins = _LOGGED_IN.findall(log)
        if not logins:
            raise RoadError("first run: the login server logged no account in:\n%s" % log[-3000:])
        account_id = int(logins[-1][1])
        created = _CREATED.findall(log)
        if len(created) != 1:
            raise RoadError("first run: the creation screen made %d characters:\n%s" % (len(created), log[-3000:]))
        name, character_id = created[0][0], int(created[0][1])
        entered = [int(c) for c in _ENTERED.findall(log)]
        if entered != [character_id]:
            raise RoadError("first run: the game server greeted %r, not the new character %d:\n%s"
                            % (entered, character_id, log[-3000:]))
        store = os.path.join(road.data_dir, "players.sqlite")
        db = sqlite3.connect(store)
        try:
            stored = db.execute("SELECT id, name FROM character WHERE account_id = ?", (account_id,)).fetchall()
        finally:
            db.close()
        if stored != [(character_id, name)]:
            raise RoadError("first run: the store holds %r for account %d, not %r"
                            % (stored, account_id, [(character_id, name)]))

        log = _play(road, "second", SECOND, RoadError)
        logins = _LOGGED_IN.findall(log)
        if not logins or int(logins[-1][1]) != account_id:
            raise RoadError("second run: not the first run's account %d:\n%s" % (account_id, log[-3000:]))
        entered = [int(c) for c in _ENTERED.findall(log)]
        if entered != [character_id] or _CREATED.search(log):
            raise RoadError("second run: the game server greeted %r, not the listed character %d:\n%s"
                            % (entered, character_id, log[-3000:]))
        print("road: end to end: account %d made character %d (%s) on the creation screen; the second start "
              "found it" % (account_id, character_id, name))
        ok = True
        return 0
    finally:
        road.close(keep=args.keep or not ok)
