"""Requests of the client's CharacterMessageProcesser on the character and game servers: the
character list (307 -> 308), creation (400 -> 401), selection and the game server's address
(309 -> 310), the greeting (311 -> 312) and the request for the game's data (313); on the game server
the NPC talk (700 -> 702 with npc.xml's talk and options, 701 -> the option's 1201), the character record after the login (901) with the functions'
opening levels (4019), and the character operations of 899 answered under 900 (the avatar of 4012 is
the picture of a hero the character owns)."""
import logging
import struct
import time

from . import codec, errors, functions, player, registry
from .registry import CHARACTER, GAME, handles, no_answer
from .tables import base_uint, rows, u32

log = logging.getLogger("heroserver.character")


def _ticket_owner(ctx, account_id, ticket, use=True):
    """(account id, server id) of a ticket still good for the account, or None. Each use gives it
    ticket_seconds more: a player may take a while to make a character between two uses."""
    owner = ctx.tickets.get(ticket)
    now = time.monotonic()
    if owner is None or owner[0] != account_id or owner[2] <= now:
        return None
    if use:
        ctx.tickets[ticket] = (owner[0], owner[1], now + ctx.config.ticket_seconds)
    return owner[:2]


@handles(307, CHARACTER)
def character_list(ctx, session, body):
    r = codec.Reader(body)
    account_id, ticket = r.u32(0), r.u32(4)
    owner = _ticket_owner(ctx, account_id, ticket)
    if owner is None:
        log.warning("character list asked with an unknown ticket")
        session.close_after_reply = True
        return []
    session.account_id, session.server_id, session.ticket = account_id, owner[1], ticket
    characters = ctx.store.characters(account_id, owner[1])
    first = characters[0]["id"] if characters else 0
    return [(308, struct.pack("<iQ", len(characters), first))]


@handles(400, CHARACTER)
def create_character(ctx, session, body):
    r = codec.Reader(body)
    name, gender = r.text(0, 32), r.u32(32)
    if session.account_id is None or session.server_id is None:
        return [(401, struct.pack("<QI", 0, errors.NOT_LOGGED_IN))]
    if gender not in (1, 2):
        return [(401, struct.pack("<QI", 0, errors.BAD_INPUT))]
    if not ctx.names.check(name):
        return [(401, struct.pack("<QI", 0, errors.NAME_REFUSED))]
    if ctx.store.characters(session.account_id, session.server_id):
        # One character per account and game server.
        return [(401, struct.pack("<QI", 0, errors.HAS_CHARACTER))]
    character_id = ctx.store.create_character(session.account_id, session.server_id, name, gender)
    if character_id is None:
        return [(401, struct.pack("<QI", 0, errors.NAME_TAKEN))]
    log.info("character %s created (id %d)", name, character_id)
    return [(401, struct.pack("<QI", character_id, errors.OK))]


@handles(309, CHARACTER)
def select_character(ctx, session, body):
    character_id = codec.Reader(body).u64(0)
    found = ctx.store.character(character_id)
    if found is None or found["account_id"] != session.account_id:
        log.warning("selection of a character this account does not own: %d", character_id)
        session.close_after_reply = True
        return []
    ctx.selected[session.ticket] = character_id
    _ticket_owner(ctx, session.account_id, session.ticket)
    return [(310, codec.address(ctx.config.advertise_host, ctx.config.game_port))]


@handles(311, GAME)
def enter_game_server(ctx, session, body):
    r = codec.Reader(body)
    account_id, ticket, key, character_id = r.u32(0), r.u32(4), r.u64(8), r.u64(16)
    account = ctx.store.account(account_id)
    owner = _ticket_owner(ctx, account_id, ticket, use=False)
    if account is None or owner is None or account["key"] != key or ctx.selected.get(ticket) != character_id:
        log.warning("game server greeting refused for account %d", account_id)
        session.close_after_reply = True
        return []
    # A ticket enters the game once: a replay after this link ends finds nothing.
    del ctx.tickets[ticket]
    ctx.selected.pop(ticket, None)
    session.account_id, session.server_id, session.ticket = account_id, owner[1], ticket
    session.character_id = character_id
    log.info("character %d entered the game server", character_id)
    return [(312, b"")]


@handles(313, GAME)
def game_data(ctx, session, body):
    if session.character_id is None:
        return []
    # The data messages of the features are answered by their own modules as they come.
    return ctx.game_data(session)


# NPC talk (700 -> 702, 701) ---------------------------------------------------------------------

# The options an NPC row may carry (option_1 / function_1 ...).
NPC_OPTIONS = 4
SYSTEM_OPERATE = 1201
OPEN_SCREEN, OPEN_WORLD_MAP = 1202, 1204
# Controller types the talk may open (1202 counts 0 to 72).
LAST_CONTROLLER_TYPE = 72


def _npc_row(npc_id):
    from .tables import rows, u32
    return next((row for row in rows("npc.xml") if u32(row, "npc_id") == npc_id), None)


def _npc_of_map_npc(map_npc_id):
    from .tables import rows, u32
    for n in rows("map_npc.xml"):
        if u32(n, "map_npc_id") == map_npc_id:
            return u32(n, "npc_id")
    return None


def _options(row):
    found = []
    for k in range(1, NPC_OPTIONS + 1):
        label, function = row.get("option_%d" % k, ""), row.get("function_%d" % k, "")
        if label and function:
            found.append((label, function))
    return found


def _text(value):
    return value.encode("utf-8") + b"\0"


@handles(700, GAME)
def npc_talk(ctx, session, body):
    """The talk of the map NPC as npc.xml gives it (its name when it has no talk text), with its
    options; the NPC's talk tasks finish."""
    from . import task
    if session.character_id is None:
        return []
    npc_id = _npc_of_map_npc(codec.Reader(body).u32(0))
    if npc_id is None:
        log.warning("talk to an unknown map NPC")
        return []
    row = _npc_row(npc_id)
    talk = (row.get("talk", "") or row.get("name", "")) if row is not None else ""
    options = _options(row) if row is not None else []
    session.talk_npc = npc_id
    session.talk_functions = [f for _, f in options]
    reply = _text(talk) + struct.pack("<I", npc_id) + b"".join(_text(label) + _text(f) for label, f in options)
    return [(702, reply)] + task.talked_to(ctx, session, npc_id)


# The screens (controller types) of the menu's functions (function_open.xml's func): a talk opens
# them only once the level has opened the function, as the menu does.
SCREEN_FUNCTIONS = {9: 1, 11: 2, 27: 3, 28: 4, 12: 5, 25: 6, 22: 7, 49: 8, 23: 9, 41: 10, 32: 11, 44: 13, 69: 14,
                    72: 15}
SYSTEM_TEXT, TOAST = 203, 1
# "Opens at level %s.": a talk's refusal names the level the function opens at.
OPENS_AT_LEVEL_TEXT = 20000157


def _talk_function(ctx, session, function):
    """What a talk option's function asks of the client: a screen (1201 / 1202) or the world map
    (1201 / 1204); "close" and unknown functions ask nothing, and a screen of a function not yet
    open is refused with a toast."""
    if function == "world_map":
        return [(SYSTEM_OPERATE, struct.pack("<I", OPEN_WORLD_MAP))]
    if function.startswith("open_window:"):
        try:
            controller = int(function.split(":", 1)[1])
        except ValueError:
            controller = -1
        func = SCREEN_FUNCTIONS.get(controller)
        if func and not functions.is_open(player.figures(ctx, session), func):
            log.info("talk option %r refused: function %d is not open", function, func)
            level = next((lv for number, lv in player.function_levels() if number == func), None)
            if level is None:
                return [(SYSTEM_TEXT, struct.pack("<II", TOAST, 20000000 + errors.FUNCTION_LOCKED) + b"\0")]
            return [(SYSTEM_TEXT, struct.pack("<II", TOAST, OPENS_AT_LEVEL_TEXT) + b"%d\0" % level)]
        if 0 <= controller <= LAST_CONTROLLER_TYPE:
            return [(SYSTEM_OPERATE, struct.pack("<II", OPEN_SCREEN, controller) + b'{"data":[]}\0')]
        log.warning("talk function %r names no window", function)
    return []


@handles(701, GAME)
def npc_talk_option(ctx, session, body):
    r = codec.Reader(body)
    npc_id, function = r.u32(0), r.text(4, 64)
    if session.character_id is None or npc_id != getattr(session, "talk_npc", None):
        log.warning("talk option for NPC %d, which the last talk did not name; dropped", npc_id)
        return []
    if function not in getattr(session, "talk_functions", []):
        log.warning("talk option %r, which NPC %d did not offer; dropped", function, npc_id)
        return []
    log.info("talk option %r of NPC %d", function, npc_id)
    return _talk_function(ctx, session, function)


# The character operations of 899, answered under 900 with the code plus 1 ------------------------

CHARACTER_REPLY = 900
# Gold-to-silver exchanges per day (counted afresh each day); the strength purchases of a day are
# vip.xml's buy_strength of the player's VIP level.
MIDAS_EXCHANGES = 10
# Strength one purchase brings, as the purchase toast quotes it.
STRENGTH_PER_BUY_KEY = "STRENGTH_BUY_NUM"
ROLE_CENTRE_REWARD_GOLD = 50
ROLE_CENTRE_TEXT = 120
AVATAR_TEXT = 40
TEST_BUTTON = 15001


def strength_buys(vip):
    """Strength purchases a day at the VIP level: buy_strength of its vip.xml row (the highest row at
    or below it), none without a row."""
    found = [(u32(r, "level"), u32(r, "buy_strength")) for r in rows("vip.xml") if u32(r, "level") <= vip]
    return max(found)[1] if found else 0


def _strength_price(times):
    return 20 + 10 * times


def _midas(times):
    """(gold cost, silver gain) of the exchange after `times` done."""
    return 10 + 5 * times, 1000


def _price_and_times(ctx, session, kind):
    """Values A, B and C of 4015: what the purchase the kind names costs now, as its own request
    charges it. 1: an elite reset (price, resets done today, resets a day); 2: the next talent point
    (price, points bought, points the level allows); 3: skill points (price, 0, points a purchase
    gives)."""
    from . import battle, hero, talent
    if kind == 1:
        return battle.reset_quote(ctx, session)
    if kind == 2:
        bought = talent.state(ctx, session)["bought"]
        return talent.point_price(bought), bought, talent.purchase_limit(player.figures(ctx, session)["level"])
    if kind == 3:
        return hero.SKILL_POINTS_PRICE, 0, hero.SKILL_POINTS_BOUGHT
    return None


def _state(ctx, session, kind, default):
    return ctx.store.state(session.character_id, kind, default)


@registry.game_data(100)
def character_info(ctx, session):
    # A level reached before its functions had an opening level (an older store) opens them now; the
    # record carries them, so no 904 is needed.
    f = player.figures(ctx, session)
    if player.open_functions(f):
        player.set_figures(ctx, session, f)
    return [(CHARACTER_REPLY, struct.pack("<I", 901) + player.character_record(ctx, session))]


@registry.game_data(600)
def unlock_levels(ctx, session):
    """The functions and the levels they open at, as "function_open.xml" gives them: the main menu's
    lock texts name these levels."""
    pairs = player.function_levels()
    return [(CHARACTER_REPLY, struct.pack("<II", 4019, len(pairs)) + b"".join(struct.pack("<iI", *p) for p in pairs))]


@handles(899, GAME)
def character_request(ctx, session, body):
    from . import cooling, ranknew, task
    if session.character_id is None:
        return []
    r = codec.Reader(body)
    op = r.u32(0)
    if op in (4023, 4025):
        return ranknew.answer(ctx, session, op, r)
    if op == 4021:
        from . import recharge
        return recharge.pay_order(ctx, session, r)
    f = player.figures(ctx, session)
    if op == 4002:
        times = player.daily_count(ctx, session, "strength_buys")
        return [codec.reply(CHARACTER_REPLY, 4003, errors.OK,
                            struct.pack("<III", times, _strength_price(times), strength_buys(f["vip"])))]
    if op == 4004:
        times = player.daily_count(ctx, session, "strength_buys")
        price = _strength_price(times)
        allowed = strength_buys(f["vip"])
        if times >= allowed:
            return [codec.reply(CHARACTER_REPLY, 4005, errors.DAILY_LIMIT)]
        if f["gold"] < price:
            return [codec.reply(CHARACTER_REPLY, 4005, errors.NOT_ENOUGH_GOLD)]
        f["gold"] -= price
        f["strength"] += base_uint(STRENGTH_PER_BUY_KEY)
        player.set_figures(ctx, session, f)
        player.set_daily_count(ctx, session, "strength_buys", times + 1)
        bought = struct.pack("<IIIII", f["gold"], f["strength"], times + 1, _strength_price(times + 1), allowed)
        return ([codec.reply(CHARACTER_REPLY, 4005, errors.OK, bought)] + cooling.restart_strength_timer(ctx, session) +
                task.counted(ctx, session, task.STRENGTH_TASK))
    if op in (4006, 4008):
        times = player.daily_count(ctx, session, "midas")
        cost, gain = _midas(times)
        if op == 4006:
            return [codec.reply(CHARACTER_REPLY, 4007, errors.OK,
                                struct.pack("<IIII", times, cost, gain, MIDAS_EXCHANGES))]
        if times >= MIDAS_EXCHANGES:
            return [codec.reply(CHARACTER_REPLY, 4009, errors.DAILY_LIMIT)]
        if f["gold"] < cost:
            return [codec.reply(CHARACTER_REPLY, 4009, errors.NOT_ENOUGH_GOLD)]
        f["gold"] -= cost
        f["silver"] += gain
        player.set_figures(ctx, session, f)
        player.set_daily_count(ctx, session, "midas", times + 1)
        cost, next_gain = _midas(times + 1)
        exchanged = struct.pack("<IIIIIII", f["gold"], f["silver"], times + 1, cost, next_gain, MIDAS_EXCHANGES, 1)
        return ([codec.reply(CHARACTER_REPLY, 4009, errors.OK, exchanged)] +
                task.counted(ctx, session, task.EXCHANGE_TASK))
    if op == 4012:
        from . import hero
        hero_id = r.u64(4)
        owned = hero.hero(ctx, session, hero_id)
        row = hero.hero_row(owned["cfg"]) if owned else None
        if row is None:
            log.warning("avatar of hero %d, which this player does not have", hero_id)
            return [(CHARACTER_REPLY, struct.pack("<IIII", 4013, errors.NOT_FOUND, 0, 0) + bytes(AVATAR_TEXT))]
        f["avatar"] = row.get("avatar", "")
        player.set_figures(ctx, session, f)
        return [(CHARACTER_REPLY, struct.pack("<IIII", 4013, errors.OK, f["gold"], f["silver"]) +
                 codec.text(f["avatar"], AVATAR_TEXT))]
    if op == 4014:
        kind = r.u32(4)
        values = _price_and_times(ctx, session, kind)
        if values is None:
            return [codec.reply(CHARACTER_REPLY, 4015, errors.BAD_INPUT)]
        return [codec.reply(CHARACTER_REPLY, 4015, errors.OK, struct.pack("<IIIII", kind, 0, *values))]
    if op == 4016:
        kind = r.u32(4)
        return [codec.reply(CHARACTER_REPLY, 4017, kind, struct.pack("<I", 0))] if kind in (1, 2, 3) else []
    if op == TEST_BUTTON:
        # The main screen's test button: a debugging operation the client handles no answer to.
        log.info("test button operation of character %d", session.character_id)
        return []
    if op in (17003, 17005):
        texts = _state(ctx, session, "role_centre", [""] * 5)
        if op == 17005:
            texts = [r.text(4 + i * ROLE_CENTRE_TEXT, ROLE_CENTRE_TEXT) for i in range(5)]
            ctx.store.set_state(session.character_id, "role_centre", texts)
        taken = _state(ctx, session, "role_centre_reward", 0)
        return [(CHARACTER_REPLY, struct.pack("<II", op + 1, errors.OK) +
                 b"".join(codec.text(t, ROLE_CENTRE_TEXT) for t in texts) + struct.pack("<I", taken))]
    if op == 17007:
        if _state(ctx, session, "role_centre_reward", 0):
            return [codec.reply(CHARACTER_REPLY, 17008, errors.TAKEN_ALREADY)]
        f["gold"] += ROLE_CENTRE_REWARD_GOLD
        player.set_figures(ctx, session, f)
        ctx.store.set_state(session.character_id, "role_centre_reward", 1)
        return [codec.reply(CHARACTER_REPLY, 17008, errors.OK, struct.pack("<IIII", 1, f["gold"], f["silver"], 0))]
    return no_answer(session, "character operation", op)
