"""Chat lines of the client's ChatMessageProcesser: a line (1100) goes out as 1101 to every connected
game client, the sender included (the client stores a line only when it comes back); a private line
(channel 3) to its sender and its target only. The system channel (4) is the server's own: a client's
line on it is refused. A bare 20-byte request, whose text the client's frame refused, is dropped.

The line carries the sender's character id and name as this link knows them, not as the request
names them: a client cannot speak for another. A line longer than the chat field lets anyone type,
or past the sender's rate, is dropped; the lines to others are relayed, so a reader too slow for
them misses some rather than losing its link."""
import logging
import struct
import time

from . import codec
from .registry import GAME, game_data, handles

log = logging.getLogger("heroserver.chat")

CHAT_MESSAGE = 1101
PRIVATE, SYSTEM = 3, 4
BLOCK = 20
# The chat field takes 120 characters, each at most 4 bytes of UTF-8.
MAX_TEXT = 480
# The client lets four lines go out quickly and then bans its player for 5 s: a burst of LINE_BURST
# lines, then one a LINE_SECONDS, leaves it room.
LINE_BURST = 5
LINE_SECONDS = 1.0


def _online(ctx):
    if getattr(ctx, "chat_online", None) is None:
        ctx.chat_online = {}
        ctx.disconnect_handlers.append(_leave)
    return ctx.chat_online


def _leave(ctx, session):
    online = _online(ctx)
    if online.get(session.character_id) is session:
        del online[session.character_id]


@game_data(10)
def join(ctx, session):
    if session.character_id is not None:
        _online(ctx)[session.character_id] = session
    return []


def line(character_id, name, channel, text, vip=0, flag=0, sender_type=0):
    return (struct.pack("<QIIII", character_id, vip, flag, sender_type, channel) + codec.text(name, 32) +
            codec.text("", 40) + text + b"\0")


@handles(1100, GAME)
def chat(ctx, session, body):
    if session.character_id is None or len(body) < BLOCK:
        return []
    _sender, target, channel = struct.unpack_from("<QQI", body)
    if len(body) == BLOCK:
        return []
    if channel >= SYSTEM:
        log.warning("chat: line on channel %d from character %d refused", channel, session.character_id)
        return []
    text = body[BLOCK:].split(b"\0", 1)[0]
    if len(text) > MAX_TEXT:
        _drop(session, "a line of %d bytes" % len(text))
        return []
    if not _may_speak(session):
        _drop(session, "past the rate of %d lines" % LINE_BURST)
        return []
    found = ctx.store.character(session.character_id) or {}
    reply = line(session.character_id, found.get("name", ""), channel, text)
    online = _online(ctx)
    online.setdefault(session.character_id, session)
    if channel == PRIVATE:
        others = [online[target]] if target in online and target != session.character_id else []
    else:
        others = [s for cid, s in online.items() if s is not session]
    for other in others:
        other.relay(CHAT_MESSAGE, reply)
    return [(CHAT_MESSAGE, reply)]


def _may_speak(session):
    """A token bucket per link: LINE_BURST lines, one more each LINE_SECONDS."""
    now = time.monotonic()
    tokens, at = getattr(session, "chat_bucket", (float(LINE_BURST), now))
    tokens = min(float(LINE_BURST), tokens + (now - at) / LINE_SECONDS)
    allowed = tokens >= 1
    session.chat_bucket = (tokens - 1 if allowed else tokens, now)
    return allowed


def _drop(session, why):
    session.chat_dropped = getattr(session, "chat_dropped", 0) + 1
    if session.chat_dropped == 1:
        log.warning("chat: %s from character %d dropped; the link's further drops are not logged", why,
                    session.character_id)
