"""The cool-down timers the client's CoolingMessageProcesser keeps: the full list after the login
(10004) and each changed timer (10005). Here the strength recovery (cooling type 0): every change of
the stored strength restarts it and sends it; each full period gives one point back, as a 911 of
property 19 and a fresh 10005, until the strength reaches the limit of the player's level (the
client's "level_exp.xml"); a login below it starts the timer and lists its seconds. The login list also carries the
stores' free-refresh timers (types 2 and 9, stores 1 and 4): each store refreshes for free once per
period (a server setting), counted from the character's first login and kept in the store; the
lottery's free-draw timers (types 6 and 7). The skill points come back the same way (cooling type 1):
below base_data.xml's SKILL_MAX one point per period (a server setting), each a 911 of property 20
and, while still below, a fresh 10005; the timer rides in the login list while it runs and stops at
the maximum."""
import logging
import math
import struct

from . import clock
from .player import figures, set_figures, strength_limit
from .registry import game_data
from .tables import base_value

log = logging.getLogger("heroserver.cooling")

COOLING_MESSAGE = 10002
STRENGTH_TIMER = 0
STRENGTH_PROPERTY = 19
# The free refreshes of store 1 and store 4.
STORE_REFRESH_TIMERS = (2, 9)
STORE_REFRESH = "store_refresh"
ARENA_FIGHT_TIMER = 5
SKILL_POINT_TIMER = 1
SKILL_POINT_PROPERTY = 20
SKILL_POINT_DUE = "skill_point_due"


def strength_cap(ctx, session):
    """The strength limit of the player's level, as the client reads it from its level table."""
    return strength_limit(int(figures(ctx, session).get("level", 1)))


def entry(cooling_type, cooling_id, seconds):
    return bytes(16) + struct.pack("<IIi", cooling_type, cooling_id, seconds) + bytes(8)


def store_refresh_seconds(ctx, session, now=None):
    """Seconds until each store's next free refresh, as (cooling type, seconds); a period that has
    passed starts the next one where it ended, so the refresh times stay on one beat."""
    now = clock.now() if now is None else now
    period = ctx.config.store_refresh_seconds
    due = ctx.store.state(session.character_id, STORE_REFRESH) or {}
    left = []
    for cooling_type in STORE_REFRESH_TIMERS:
        at = due.get(str(cooling_type))
        if at is None:
            at = now + period
        elif at <= now and period > 0:
            at += period * (math.floor((now - at) / period) + 1)
        due[str(cooling_type)] = at
        left.append((cooling_type, max(0, math.ceil(at - now))))
    ctx.store.set_state(session.character_id, STORE_REFRESH, due)
    return left


@game_data(300)
def cooling_list(ctx, session):
    # Below the limit the strength timer starts with the login and its entry holds the seconds to
    # the next point; at the limit it carries 0. The arena's fight cool-down rides along at 0 s, so
    # its entry always exists.
    seconds = 0
    if figures(ctx, session)["strength"] < strength_cap(ctx, session):
        restart_strength_timer(ctx, session)
        seconds = math.ceil(ctx.config.strength_recover_seconds)
    timers = [entry(STRENGTH_TIMER, 0, seconds), entry(ARENA_FIGHT_TIMER, 0, 0)]
    timers += [entry(t, 0, seconds) for t, seconds in store_refresh_seconds(ctx, session)]
    from . import lottery
    now = clock.now()
    timers += lottery.timers(lottery.free_state(ctx, session, now), now)
    points = figures(ctx, session).get("skill_points", 0)
    left = skill_point_seconds(ctx, session)
    if left is not None:
        timers.append(entry(SKILL_POINT_TIMER, 0, left))
    replies = [(COOLING_MESSAGE, struct.pack("<II", 10004, len(timers)) + b"".join(timers))]
    caught_up = figures(ctx, session).get("skill_points", 0)
    if caught_up != points:
        # Points that came back while the character was away.
        replies.append((900, struct.pack("<III", 911, SKILL_POINT_PROPERTY, caught_up)))
    return replies


def stop_strength_timer(session):
    handle = getattr(session, "strength_timer", None)
    if handle is not None:
        handle.cancel()
        session.strength_timer = None


def _recover(ctx, session):
    session.strength_timer = None
    # A timer's changes commit together, as a request's do, and its pushes follow the commit.
    with ctx.store.transaction():
        f = figures(ctx, session)
        if f["strength"] >= strength_cap(ctx, session):
            return
        f["strength"] += 1
        set_figures(ctx, session, f)
        pushes = [(900, struct.pack("<III", 911, STRENGTH_PROPERTY, f["strength"]))]
        pushes += restart_strength_timer(ctx, session)
    for msg_type, body in pushes:
        session.push(msg_type, body)


def restart_strength_timer(ctx, session):
    """The 10005 of a restarted strength timer (none at the cap); the recovery is scheduled."""
    stop_strength_timer(session)
    if session not in _watched(ctx):
        _watched(ctx).add(session)
    if figures(ctx, session)["strength"] >= strength_cap(ctx, session):
        return []
    period = ctx.config.strength_recover_seconds
    session.strength_timer = clock.call_later(period, _recover, ctx, session)
    return [(COOLING_MESSAGE, struct.pack("<II", 10005, 1) + entry(STRENGTH_TIMER, 0, math.ceil(period)))]


def _watched(ctx):
    if getattr(ctx, "strength_sessions", None) is None:
        ctx.strength_sessions = set()
        ctx.disconnect_handlers.append(_forget)
    return ctx.strength_sessions


def _forget(ctx, session):
    stop_strength_timer(session)
    ctx.strength_sessions.discard(session)


def skill_point_max():
    """base_data.xml's SKILL_MAX (0 when the table or key is missing)."""
    return base_value("SKILL_MAX")


def _skill_due(ctx, session):
    return ctx.store.state(session.character_id, SKILL_POINT_DUE)


def _set_skill_due(ctx, session, due):
    ctx.store.set_state(session.character_id, SKILL_POINT_DUE, due)


def skill_point_seconds(ctx, session, now=None):
    """Whole seconds to the next skill point, or None while the points stand at the maximum (the
    timer then stops). Periods that passed while the character was away give their points first;
    a timer not yet running starts. The session's recovery is scheduled either way."""
    now = clock.now() if now is None else now
    period = ctx.config.skill_point_seconds
    top = skill_point_max()
    f = figures(ctx, session)
    due = _skill_due(ctx, session)
    if due is not None and due <= now and period > 0:
        gained = math.floor((now - due) / period) + 1
        f["skill_points"] = min(top, f.get("skill_points", 0) + gained) if f.get("skill_points", 0) < top \
            else f.get("skill_points", 0)
        set_figures(ctx, session, f)
        due += period * gained
    if f.get("skill_points", 0) >= top:
        _set_skill_due(ctx, session, None)
        _cancel_skill(session)
        return None
    if due is None:
        due = now + period
    _set_skill_due(ctx, session, due)
    _schedule_skill(ctx, session, due - now)
    return max(0, math.ceil(due - now))


def skill_point_timer(ctx, session):
    """The cooling list a 7020 carries: the running timer with its remaining seconds (started when
    the points went below the maximum), or nothing at the maximum, where a running timer ends
    adding nothing."""
    if figures(ctx, session).get("skill_points", 0) >= skill_point_max():
        return []
    due = _skill_due(ctx, session)
    if due is not None and getattr(session, "skill_timer", None) is not None:
        return [entry(SKILL_POINT_TIMER, 0, max(0, math.ceil(due - clock.now())))]
    left = skill_point_seconds(ctx, session)
    return [] if left is None else [entry(SKILL_POINT_TIMER, 0, left)]


def _cancel_skill(session):
    handle = getattr(session, "skill_timer", None)
    if handle is not None:
        handle.cancel()
        session.skill_timer = None


def _schedule_skill(ctx, session, delay):
    _cancel_skill(session)
    if getattr(ctx, "skill_sessions", None) is None:
        ctx.skill_sessions = set()
        ctx.disconnect_handlers.append(_forget_skill)
    ctx.skill_sessions.add(session)
    session.skill_timer = clock.call_later(max(0.0, delay), _skill_point, ctx, session)


def _skill_point(ctx, session):
    session.skill_timer = None
    pushes = []
    with ctx.store.transaction():
        _add_skill_point(ctx, session, pushes)
    for msg_type, body in pushes:
        session.push(msg_type, body)


def _add_skill_point(ctx, session, pushes):
    f = figures(ctx, session)
    top = skill_point_max()
    # A purchase may have reached the maximum meanwhile: such a timer ends adding nothing.
    if f.get("skill_points", 0) >= top:
        _set_skill_due(ctx, session, None)
        return
    f["skill_points"] = f.get("skill_points", 0) + 1
    set_figures(ctx, session, f)
    pushes.append((900, struct.pack("<III", 911, SKILL_POINT_PROPERTY, f["skill_points"])))
    if f["skill_points"] >= top:
        _set_skill_due(ctx, session, None)
        return
    period = ctx.config.skill_point_seconds
    _set_skill_due(ctx, session, clock.now() + period)
    _schedule_skill(ctx, session, period)
    pushes.append((COOLING_MESSAGE, struct.pack("<II", 10005, 1) + entry(SKILL_POINT_TIMER, 0, math.ceil(period))))


def _forget_skill(ctx, session):
    _cancel_skill(session)
    ctx.skill_sessions.discard(session)
