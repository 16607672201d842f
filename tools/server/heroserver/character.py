"""Requests of the client's CharacterMessageProcesser on the character and game servers: the
character list (307 -> 308), creation (400 -> 401), selection and the game server's address
(309 -> 310), the greeting (311 -> 312) and the request for the game's data (313)."""
import logging
import struct

from . import codec, errors
from .registry import CHARACTER, GAME, handles

log = logging.getLogger("heroserver.character")


def _ticket_owner(ctx, account_id, ticket):
    owner = ctx.tickets.get(ticket)
    if owner is None or owner[0] != account_id:
        return None
    return owner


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
        return [(401, struct.pack("<QI", 0, errors.BAD_INPUT))]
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
    return [(310, codec.address(ctx.config.advertise_host, ctx.config.game_port))]


@handles(311, GAME)
def enter_game_server(ctx, session, body):
    r = codec.Reader(body)
    account_id, ticket, key, character_id = r.u32(0), r.u32(4), r.u64(8), r.u64(16)
    account = ctx.store.account(account_id)
    owner = _ticket_owner(ctx, account_id, ticket)
    if account is None or owner is None or account["key"] != key or ctx.selected.get(ticket) != character_id:
        log.warning("game server greeting refused for account %d", account_id)
        session.close_after_reply = True
        return []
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

def _npc_of_map_npc(map_npc_id):
    from .tables import rows, u32
    for n in rows("map_npc.xml"):
        if u32(n, "map_npc_id") == map_npc_id:
            npc_id = u32(n, "npc_id")
            for row in rows("npc.xml"):
                if u32(row, "npc_id") == npc_id:
                    return npc_id, row.get("name", "")
            return npc_id, ""
    return None


@handles(700, GAME)
def npc_talk(ctx, session, body):
    """The talk of the map NPC: its name as the text, one option that closes the talk; the NPC's talk
    tasks finish."""
    from . import task
    if session.character_id is None:
        return []
    found = _npc_of_map_npc(codec.Reader(body).u32(0))
    if found is None:
        log.warning("talk to an unknown map NPC")
        return []
    npc_id, name = found
    session.talk_npc = npc_id
    talk = (name.encode("utf-8") + b"\0" + struct.pack("<I", npc_id) + b"Farewell\0close\0")
    return [(702, talk)] + task.talked_to(ctx, session, npc_id)


@handles(701, GAME)
def npc_talk_option(ctx, session, body):
    r = codec.Reader(body)
    npc_id, function = r.u32(0), r.text(4, 64)
    if session.character_id is None or npc_id != getattr(session, "talk_npc", None):
        log.warning("talk option for NPC %d, which the last talk did not name; dropped", npc_id)
        return []
    log.info("talk option %r of NPC %d", function, npc_id)
    return []
