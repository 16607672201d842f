"""The level locks of the game server's requests: "function_open.xml" gives the level each function of
the main menu opens at, the same table that sets the character's function switches (901, 904) and the
menu's lock texts (4019). A request of a function the player has not opened is refused with 10036
before its handler runs, and changes nothing.

Only a function whose screens the client opens nowhere before the menu does is locked here; where the
client opens a function's screen by another road at any level, the server answers that road as the
client does, and those functions' requests are not locked."""
from . import codec, errors
from .player import figures, function_levels

# The requests (message type, operation) that use a function, by function number. The replies come
# under the message type plus 1, with the operation plus 1 and the result code.
LOCKED = {
    2: [(5999, 6005)],                                 # backpack: selling
    7: [(11001, 11005), (11001, 11007)],               # store: buying, a paid refresh
    12: [(7000, 7019), (7000, 7023)],                  # skill level-up: a level, buying skill points
    5: [(7000, 7005)],                                 # enchanting
    4: [(13001, 13005), (13001, 13007), (13001, 13009)],  # runes: opening a slot, a reroll, keeping it
    14: [(19001, 19005), (19001, 19009), (19001, 19011)],  # expedition: a fight, its awards
}
# Functions the client opens by another road at any level, and the road.
OTHER_ROADS = {
    3: "the formation screen's talent button",
    6: "the main screen's wish button and the hero list's recruit button",
    11: "the arena portal on the first map",
    13: "the main screen's month card button, which opens the activity hub",
    15: "the leaderboard sign on the map",
}
# Functions without a request of their own: their screens only show what the player has.
NO_REQUESTS = {1, 8, 9, 10}

_BY_REQUEST = {request: func for func, requests in LOCKED.items() for request in requests}


def is_open(f, func):
    """Whether the function is open to the character of these figures: its switch is set (its level
    reached, or an operator opened it) or its level is reached."""
    if int(f.get("switches", 0)) >> (func - 1) & 1:
        return True
    return any(number == func and level <= f["level"] for number, level in function_levels())


def refusal(ctx, session, msg_type, body):
    """The refusal of a request of a function the character has not opened (the server's refusal line
    logs it); None for any other."""
    if session.character_id is None:
        return None
    op = codec.Reader(body).u32(0)
    func = _BY_REQUEST.get((msg_type, op))
    if func is None or is_open(figures(ctx, session), func):
        return None
    return [codec.reply(msg_type + 1, op + 1, errors.FUNCTION_LOCKED)]
