"""Rankings of the client's RankNewProcesser, inside the character operations (type 899, answered
under 900): the ranking types (4023 -> 4024) and one type's ranking (4025 -> 4026) over every
character of the player's server. Types: 101 level, 102 silver, 104 the expedition score (the
second expedition figure), which the expedition screen's score-rank button asks for."""
import struct

from . import codec, errors
from .arena import avatar
from .player import figures

CHARACTER_REPLY = 900
TEXT = 64
EXPEDITION = "expedition"
# Per type: its value caption, and the tab's two title pictures (not chosen, chosen).
TYPES = [(101, "Lv"), (102, "Silver"), (104, "Score")]


def titles(rank_type):
    return ("rk_title_%d_1.png" % rank_type, "rk_title_%d_2.png" % rank_type)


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
                 b"".join(struct.pack("<I", t) + b"".join(codec.text(n, TEXT) for n in titles(t)) for t, _ in TYPES))]
    rank_type = r.u32(4)
    captions = dict(TYPES)
    if rank_type not in captions:
        return [(CHARACTER_REPLY, struct.pack("<II", 4026, errors.BAD_INPUT))]
    rows = ranking(ctx, session, rank_type)
    # Headers: the two value columns. Rows: avatar, name, value 1, value 2 and the look-at flag (the
    # arena detail of another player can be opened, not one's own).
    body = struct.pack("<III", 4026, errors.OK, rank_type) + codec.text(captions[rank_type], TEXT) + \
        codec.text("", TEXT) + struct.pack("<I", len(rows))
    own = (0, 0)
    for rank, pid, name, value in rows:
        body += (struct.pack("<IQ", rank, pid) + codec.text(avatar(pid), TEXT) + codec.text(name, TEXT) +
                 codec.text(str(value), TEXT) + codec.text("", TEXT) +
                 struct.pack("<I", 0 if pid == session.character_id else 1))
        if pid == session.character_id:
            own = (rank, value)
    # The own line: the rank (0 when not ranked), the value's caption and the value.
    body += struct.pack("<I", own[0]) + codec.text(captions[rank_type], TEXT) + codec.text(str(own[1]), TEXT)
    return [(CHARACTER_REPLY, body)]
