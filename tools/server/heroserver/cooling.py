"""The cool-down timers the client's CoolingMessageProcesser keeps: the full list after the login
(10004) and each changed timer (10005). Here the strength recovery (cooling type 0): every change of
the stored strength restarts it and sends it; each full period gives one point back, as a 911 of
property 19 and a fresh 10005, until the strength reaches its cap."""
import asyncio
import math
import logging
import struct

from .player import figures, set_figures
from .registry import game_data

log = logging.getLogger("heroserver.cooling")

COOLING_MESSAGE = 10002
STRENGTH_TIMER = 0
STRENGTH_PROPERTY = 19
STRENGTH_CAP = 150
ARENA_FIGHT_TIMER = 5


def entry(cooling_type, cooling_id, seconds):
    return bytes(16) + struct.pack("<IIi", cooling_type, cooling_id, seconds) + bytes(8)


@game_data(300)
def cooling_list(ctx, session):
    # The strength timer is not running at login: its entry carries 0 seconds. The arena's fight
    # cool-down rides along at 0 s, so its entry always exists.
    return [(COOLING_MESSAGE, struct.pack("<II", 10004, 2) + entry(STRENGTH_TIMER, 0, 0) + entry(ARENA_FIGHT_TIMER, 0, 0))]


def _cancel(ctx, session):
    handle = getattr(session, "strength_timer", None)
    if handle is not None:
        handle.cancel()
        session.strength_timer = None


def _recover(ctx, session):
    session.strength_timer = None
    f = figures(ctx, session)
    if f["strength"] >= STRENGTH_CAP:
        return
    f["strength"] += 1
    set_figures(ctx, session, f)
    session.push(900, struct.pack("<III", 911, STRENGTH_PROPERTY, f["strength"]))
    for msg_type, body in restart_strength_timer(ctx, session):
        session.push(msg_type, body)


def restart_strength_timer(ctx, session):
    """The 10005 of a restarted strength timer (none at the cap); the recovery is scheduled."""
    _cancel(ctx, session)
    if session not in _watched(ctx):
        _watched(ctx).add(session)
    if figures(ctx, session)["strength"] >= STRENGTH_CAP:
        return []
    period = ctx.config.strength_recover_seconds
    session.strength_timer = asyncio.get_event_loop().call_later(period, _recover, ctx, session)
    return [(COOLING_MESSAGE, struct.pack("<II", 10005, 1) + entry(STRENGTH_TIMER, 0, math.ceil(period)))]


def _watched(ctx):
    if getattr(ctx, "strength_sessions", None) is None:
        ctx.strength_sessions = set()
        ctx.disconnect_handlers.append(_forget)
    return ctx.strength_sessions


def _forget(ctx, session):
    _cancel(ctx, session)
    ctx.strength_sessions.discard(session)
