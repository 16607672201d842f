"""Rankings of the client's RankNewProcesser, inside the character operations (type 899, answered
under 900): the ranking types (4023 -> 4024) and one type's ranking (4025 -> 4026) over every
character of the player's server. Types: 101 level, 102 silver, 104 the expedition score (the
second expedition figure), which the expedition screen's score-rank button asks for."""
import struct

from . import codec, errors
from .player import figures

CHARACTER_REPLY = 900
TEXT = 64
EXPEDITION = "expedition"
TYPES = [(101, "Level", "Lv"), (102, "Silver", "Silver"), (104, "Expedition", "Score")]


class _Other:
    def __init__(self, character_id):
        self.character_id = character_id


def _value(ctx, character_id, rank_type):
    if rank_type == 104:
        stored = ctx.store.state(character_id, EXPEDITION) or {}
        return stored.get("second", 0)
    f = figures(ctx, _Other(character_id))
    return f["level"] if rank_type == 101 else f["silver"]


def ranking(ctx, session, rank_type):
    """(rank, id, name, value) of every character of the server, best first, ties by id."""
    found = ctx.store.character(session.character_id) or {}
    players = ctx.store.server_characters(found.get("server_id"))
    scored = sorted(((_value(ctx, p["id"], rank_type), p["id"], p["name"]) for p in players),
                    key=lambda e: (-e[0], e[1]))
    return [(i + 1, pid, name, value) for i, (value, pid, name) in enumerate(scored)]


def answer(ctx, session, op, r):
    if op == 4023:
        return [(CHARACTER_REPLY, struct.pack("<II", 4024, len(TYPES)) +
                 b"".join(struct.pack("<I", t) + codec.text(a, TEXT) + codec.text(b, TEXT) for t, a, b in TYPES))]
    rank_type = r.u32(4)
    titles = {t: (a, b) for t, a, b in TYPES}
    if rank_type not in titles:
        return [(CHARACTER_REPLY, struct.pack("<II", 4026, errors.BAD_INPUT))]
    rows = ranking(ctx, session, rank_type)
    body = struct.pack("<III", 4026, errors.OK, rank_type) + codec.text("Player", TEXT) + \
        codec.text(titles[rank_type][1], TEXT) + struct.pack("<I", len(rows))
    own = (0, 0)
    for rank, pid, name, value in rows:
        body += (struct.pack("<IQ", rank, pid) + codec.text(name, TEXT) + codec.text(str(value), TEXT) +
                 codec.text("", TEXT) + codec.text("", TEXT) + struct.pack("<I", value))
        if pid == session.character_id:
            own = (rank, value)
    body += struct.pack("<I", own[1]) + codec.text("Rank %d" % own[0], TEXT) + codec.text(str(own[1]), TEXT)
    return [(CHARACTER_REPLY, body)]
