"""Requests of the client's MapMessageProcesser on the game server: entering a map (1001), the market
(1013 / 1014) and the battle map (8012 / 8013), each answered by 1002 and then 1003 (the map's NPCs
from "map_npc.xml" and the other clients on it); and the presence of the clients on a map: a client
entering reaches the others there as 1004 (its 96-byte record with its look and VIP level), leaving (another map, a disconnect)
as 1005, and its position reports (1006) are stored and relayed as 1007."""
import logging
import struct

from . import codec
from .tables import base_value, rows as _rows, u32 as _u32
from .registry import GAME, game_data, handles

log = logging.getLogger("heroserver.map")

MAP_MESSAGE = 1000
# The enter-map results; the client shows each refusal's own text (language 20000016 + result).
ENTER_OK = 1
ENTER_LEVEL_TOO_LOW = 2
ENTER_UNKNOWN_MAP = 3
BATTLE_MAP_TYPE = 2


class World:
    """The map tables and which session stands on which map."""

    def __init__(self):
        self.maps = {}
        for m in _rows("map.xml"):
            map_id = _u32(m, "map_id")
            if map_id:
                self.maps[map_id] = {"type": _u32(m, "type"), "x": _u32(m, "enter_x"), "y": _u32(m, "enter_y"),
                                     "level": _u32(m, "req_level")}
        self.npcs = {}
        for n in _rows("map_npc.xml"):
            self.npcs.setdefault(_u32(n, "map_id"), []).append(
                (_u32(n, "map_npc_id"), _u32(n, "npc_id"), 0, _u32(n, "map_x"), _u32(n, "map_y")))
        self.on_map = {}  # map id -> sessions

    def others(self, session, map_id):
        return [s for s in self.on_map.get(map_id, ()) if s is not session]


def world(ctx):
    if getattr(ctx, "world", None) is None:
        ctx.world = World()
        ctx.disconnect_handlers.append(_leave_on_disconnect)
    return ctx.world


# The figure each gender's character shows on the map: the view id of its first hero's armatures.
LOOKS = {1: 100101, 2: 100001}


def player_record(ctx, session):
    """The 96-byte record: id, name, cell, the view id at 60 and the VIP level at 92."""
    from .player import figures
    found = ctx.store.character(session.character_id) or {}
    x, y = getattr(session, "cell", (0, 0))
    view = LOOKS.get(found.get("gender", 1), LOOKS[1])
    return (struct.pack("<QI", session.character_id, 0) + codec.text(found.get("name", ""), 32) +
            struct.pack("<IIIII", 0, x, y, 0, view) + bytes(28) + struct.pack("<I", figures(ctx, session)["vip"]))


def _push(session, op, body):
    session.push(MAP_MESSAGE, struct.pack("<I", op) + body)


def _leave(ctx, session):
    w = world(ctx)
    old = getattr(session, "map_id", None)
    if old is None:
        return
    w.on_map.get(old, set()).discard(session)
    for other in w.others(session, old):
        _push(other, 1005, bytes(8) + struct.pack("<Q", session.character_id))
    session.map_id = None


def _leave_on_disconnect(ctx, session):
    if getattr(session, "map_id", None) is not None:
        _leave(ctx, session)


def _enter(ctx, session, map_id, map_type=None, cell=None):
    """1002 and 1003 for the map; the others on it see the client arrive."""
    w = world(ctx)
    row = w.maps.get(map_id)
    if row is None:
        return [(MAP_MESSAGE, struct.pack("<IIIIII", 1002, map_id, 0, ENTER_UNKNOWN_MAP, 0, 0))]
    from .player import figures
    if figures(ctx, session)["level"] < row["level"]:
        log.warning("map %d asks for level %d", map_id, row["level"])
        return [(MAP_MESSAGE, struct.pack("<IIIIII", 1002, map_id, 0, ENTER_LEVEL_TOO_LOW, 0, 0))]
    x, y = cell if cell is not None else (row["x"], row["y"])
    if getattr(session, "map_id", None) != map_id:
        _leave(ctx, session)
        session.cell = (x, y)
        session.map_id = map_id
        for other in w.others(session, map_id):
            _push(other, 1004, player_record(ctx, session))
        w.on_map.setdefault(map_id, set()).add(session)
    shown_type = row["type"] if map_type is None else map_type
    enter = struct.pack("<IIIIII", 1002, map_id, shown_type, ENTER_OK, x, y)
    return [(MAP_MESSAGE, enter), (MAP_MESSAGE, characters_body(ctx, session, map_id))]


def characters_body(ctx, session, map_id):
    """1003: the map's NPCs, then every client on it, this one too (the client takes its own look from
    its record)."""
    w = world(ctx)
    npcs = w.npcs.get(map_id, [])
    others = sorted(w.others(session, map_id), key=lambda s: s.character_id)
    if session in w.on_map.get(map_id, ()):
        others = [session] + others
    body = struct.pack("<III", 1003, 0, len(npcs))
    body += b"".join(struct.pack("<IIIII", *n) for n in npcs)
    body += struct.pack("<I", len(others)) + b"".join(player_record(ctx, o) for o in others)
    return body


def login_map(ctx, session):
    """The map of the login road's last 1002: the first walkable map of the table."""
    w = world(ctx)
    walkable = sorted(m for m, row in w.maps.items() if row["type"] == 0)
    return walkable[0] if walkable else None


# Last after 313: the map the client shows first, and its characters.
@game_data(1000)
def enter_after_login(ctx, session):
    map_id = login_map(ctx, session)
    return _enter(ctx, session, map_id) if map_id is not None else []


@handles(1001, GAME)
def enter_map(ctx, session, body):
    if session.character_id is None:
        return []
    return _enter(ctx, session, codec.Reader(body).u32(4))


@handles(1013, GAME)
def enter_market_map(ctx, session, body):
    """The market portal's request: only base_data.xml's MARKET_MAP_ID is the market."""
    if session.character_id is None:
        return []
    asked = codec.Reader(body).u32(0)
    market = base_value("MARKET_MAP_ID")
    if market == 0 or asked != market:
        log.warning("market entry asked for map %d, the market is %d", asked, market)
        return [(MAP_MESSAGE, struct.pack("<IIIIII", 1002, asked, 0, ENTER_UNKNOWN_MAP, 0, 0))]
    if getattr(session, "map_id", None) != market:
        session.return_map = getattr(session, "map_id", None)
        session.return_cell = getattr(session, "cell", None)
    return _enter(ctx, session, market)


@handles(8012, GAME)
def enter_battle_map(ctx, session, body):
    """A battle map stands for the client's own battle: the id sent comes back with type 2, and the
    client stays where the others see it. Nobody else stands on a battle ground: no NPCs, no players."""
    if session.character_id is None:
        return []
    sent = codec.Reader(body).u32(0)
    session.return_map = getattr(session, "map_id", None)
    return [(MAP_MESSAGE, struct.pack("<IIIIII", 1002, sent, BATTLE_MAP_TYPE, ENTER_OK, 0, 0)),
            (MAP_MESSAGE, struct.pack("<IIII", 1003, 0, 0, 0))]


@handles(1014, GAME)
@handles(8013, GAME)
def leave_to_previous_map(ctx, session, body):
    """Back to the map the client came from (its current one when it came from nowhere)."""
    if session.character_id is None:
        return []
    back = getattr(session, "return_map", None) or getattr(session, "map_id", None) or login_map(ctx, session)
    cell = getattr(session, "return_cell", None)
    session.return_map = session.return_cell = None
    if back is None:
        return []
    if back == getattr(session, "map_id", None):
        cell = getattr(session, "cell", None)
    # Back from the market the client stands where it left the map.
    return _enter(ctx, session, back, cell=cell)


@handles(1006, GAME)
def position(ctx, session, body):
    r = codec.Reader(body)
    character_id, map_id, x, y = r.u64(0), r.u32(8), r.u32(12), r.u32(16)
    if session.character_id is None or character_id != session.character_id or map_id != getattr(session, "map_id", None):
        log.warning("position report of another character or map dropped")
        return []
    session.cell = (x, y)
    for other in world(ctx).others(session, map_id):
        _push(other, 1007, struct.pack("<QIII", character_id, 0, x, y))
    return []
