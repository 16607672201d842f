"""The four game servers on 127.0.0.1: each link is one session that cuts frames, finds the handler
of (server, type) and writes its replies. A bad frame closes that link only; a handler that fails is
logged and its link goes on, none of its changes kept: each request's changes to the store commit
together, and the pushes it makes to other links go out once they have.

Links are bounded: one that has not logged in within greet_seconds, or has been silent for
silent_seconds, is closed; one peer address holds at most links_per_address of them; a refused link
is logged once a burst and counted. What a link's frames make the server log is bounded per link."""
import asyncio
import collections
import contextvars
import dataclasses
import logging
import os
import random
import resource
import time
from typing import Optional

from . import account, backpack, character, codec, cooling, entrance, hero, map, newbieguide, task  # noqa: F401  (they register their handlers)
from . import activitycopy, battle, expeditioncopy  # noqa: F401
from . import chat, daysign, mail  # noqa: F401
from . import lottery, rune, talent  # noqa: F401
from . import activity, arena, ranknew  # noqa: F401
from . import recharge, reward, storegoods  # noqa: F401
from . import errors, functions
from .names import NameFilter
from .registry import CENTRE, CHARACTER, GAME, LOGIN, LOGGED_PER_LINK, ROLES, game_data_producers, handler, no_answer
from .store import Store

log = logging.getLogger("heroserver")

BIND_HOST = "127.0.0.1"  # never any other interface
HEARTBEAT = 202
# Each link's share of one turn of the event loop: at most this many frames and frame bytes are
# answered before the other links get theirs, and a read takes at most READ_BYTES; what one link
# sends past that waits in its own socket. QUEUE_BYTES caps the replies and pushes a link may leave
# unread. A flood costs its sender.
FRAMES_PER_TURN = 16
BYTES_PER_TURN = 65536
READ_BYTES = 65536
QUEUE_BYTES = 1 << 20
# How long a closing link may take to hand over its last replies.
CLOSE_SECONDS = 2.0
# A relayed line (another's chat) is dropped, not queued, for a link with this much still unread:
# a slow reader misses lines rather than being cut off for someone else's flood.
RELAY_BYTES = 256 << 10
# What one link's frames may log: a burst of LOG_BURST lines, then one per LOG_REFILL_SECONDS.
LOG_BURST = 32
LOG_REFILL_SECONDS = 10.0
# How often the links are looked over for the greeting and silence bounds.
WATCH_SECONDS = 1.0
# Connections the kernel may hold for a listener before they are accepted: a burst of them (many
# clients at once, or a flood of links that are then closed) is taken rather than dropped.
LISTEN_BACKLOG = 1024
# Descriptors kept free of links (the stores, the HTTP servers, the log): past the process's limit
# less these, a new link is refused at once rather than the next accept failing.
DESCRIPTOR_RESERVE = 128


@dataclasses.dataclass
class Config:
    centre_port: int = 17000
    login_port: int = 17001
    character_port: int = 17002
    game_port: int = 17003
    http_port: int = 17080
    advertise_host: str = "127.0.0.1"
    data_dir: str = ""
    update_dir: str = ""
    name_filter: str = ""
    app_status: int = 0
    # The status a newer resource version is offered with: 1 the player may skip it, 2 required.
    res_status: int = 1
    # A slow link for tests: the resource files' bodies (not the list) at this many bytes a second;
    # 0 at full speed.
    res_trickle: int = 0
    app_url: str = ""
    pay_url: str = ""
    # The channel payment server's own port, and the order key its pay init and check deal sign with
    # (the build's payment key; never logged).
    pay_port: int = 17081
    pay_key: str = ""
    # One point of strength comes back per this many seconds.
    strength_recover_seconds: float = 360
    # One skill point comes back per this many seconds, up to base_data.xml's SKILL_MAX.
    skill_point_seconds: float = 300
    # Each store (1 and 4) refreshes its offers for free once per this many seconds.
    store_refresh_seconds: float = 3 * 3600
    # An operator's mail without its own expiry is kept this long after it is sent.
    mail_expiry_seconds: float = 7 * 86400
    # The channel SDK's settings file (lumo_sdk.plist): turns the two usage-report servers on.
    lumo_settings: str = ""
    # The SDK server's update answer ("svrver" "" offers nothing) and the message server's messages.
    lumo_svrver: str = ""
    lumo_flag: int = 0
    lumo_url: str = ""
    lumo_log: str = ""
    lumo_messages: Optional[list] = None
    # Each frame's replies wait a random 0..reply_delay_ms before they are written (0: none), drawn
    # from a generator seeded with reply_delay_seed: a far or loaded server, for the road harness.
    reply_delay_ms: int = 0
    reply_delay_seed: int = 1
    # A link must log in (its server's first request answered) within this, and is closed after this
    # long without a frame: the client sends a heartbeat every 5 s from the connect.
    greet_seconds: float = 10.0
    silent_seconds: float = 30.0
    # Links one peer address may hold at once.
    links_per_address: int = 256
    # A ticket of 305 must be shown within this of its last use, and enters the game once.
    ticket_seconds: float = 120.0
    # Session tokens that 207 takes as accounts of their own without an issued session (tests); none
    # by default: sessions come from the channel's user server.
    standin_tokens: list = dataclasses.field(default_factory=list)
    servers: list = dataclasses.field(default_factory=lambda: [
        {"name": "Embedded Server", "id": 1, "number": 1, "flags": 4 | 1}])


class Session:
    def __init__(self, role, peer):
        self.role = role
        self.peer = peer
        self.account_id: Optional[int] = None
        self.account_key: Optional[int] = None
        self.account_name: Optional[str] = None
        self.server_id: Optional[int] = None
        self.ticket: Optional[int] = None
        self.character_id: Optional[int] = None
        self.close_after_reply = False
        self.unanswered = 0
        # Logged in: its server's opening request answered (on the character and game servers, with
        # a valid ticket).
        self.greeted = False
        self.opened = self.heard = time.monotonic()
        self._log_tokens = float(LOG_BURST)
        self._log_at = self.opened
        self.muted = 0
        # Writes a frame to this link outside a reply (another client's move, entry or leave); relay
        # writes one the link may miss when it reads too slowly (another's chat line).
        self.push = lambda msg_type, body: None
        self.relay = lambda msg_type, body: None

    def may_log(self):
        """Whether a line about this link's frames is logged now (a token bucket)."""
        now = time.monotonic()
        self._log_tokens = min(float(LOG_BURST), self._log_tokens + (now - self._log_at) / LOG_REFILL_SECONDS)
        self._log_at = now
        if self._log_tokens >= 1:
            self._log_tokens -= 1
            return True
        self.muted += 1
        return False


# The session whose frames are being handled in this task: its lines count against its budget.
_speaking = contextvars.ContextVar("heroserver_link", default=None)


class _LinkBudget(logging.Filter):
    def filter(self, record):
        session = _speaking.get()
        return session is None or session.may_log()


_BUDGET = _LinkBudget()


def _bound_logs():
    """Puts every server logger under the per-link budget."""
    for name, found in list(logging.root.manager.loggerDict.items()):
        if (name == "heroserver" or name.startswith("heroserver.")) and isinstance(found, logging.Logger):
            if _BUDGET not in found.filters:
                found.addFilter(_BUDGET)


class Context:
    """What every handler may use: the settings, the store, the name filter and the road's tickets."""

    def __init__(self, config, store, names):
        self.config = config
        self.store = store
        self.names = names
        self.tickets = {}   # ticket -> (account id, server id, expiry on the monotonic clock)
        self.selected = {}  # ticket -> selected character id
        self.data_handlers = []
        # While a request's changes are not committed, the pushes it makes wait here.
        self.held = None
        # Called with (context, session) when a link ends.
        self.disconnect_handlers = []
        # The game server's open links (operator requests reach them).
        self.sessions = set()

    def game_data(self, session):
        replies = []
        for fn in self.data_handlers + game_data_producers():
            replies.extend(fn(self, session))
        return replies


class GameServers:
    def __init__(self, config):
        self.config = config
        data_dir = config.data_dir or default_data_dir()
        self.store = Store(os.path.join(data_dir, "players.sqlite"))
        names = NameFilter.from_file(config.name_filter) if config.name_filter else NameFilter()
        self.context = Context(config, self.store, names)
        self.servers = {}
        self.handled = 0
        self._links = set()
        self._live = {}  # task -> (session, link)
        self._per_address = collections.Counter()
        # Links refused (per reason) in the running burst, and since the start.
        self._refusing = collections.Counter()
        self._refused_in_tick = 0
        self.refused = collections.Counter()
        self.closed_idle = collections.Counter()
        self._watch = None
        self._stopping = False
        self._previous_handler = None
        self.max_links = max(16, resource.getrlimit(resource.RLIMIT_NOFILE)[0] - DESCRIPTOR_RESERVE)
        self._delays = random.Random(config.reply_delay_seed)
        _bound_logs()

    async def start(self):
        for role in (CENTRE, LOGIN, CHARACTER, GAME):
            port = getattr(self.config, {"centre": "centre_port", "login": "login_port",
                                         "character": "character_port", "game": "game_port"}[role])
            srv = await asyncio.start_server(lambda r, w, role=role: self._serve(role, r, w), BIND_HOST, port,
                                             backlog=LISTEN_BACKLOG)
            self.servers[role] = srv
            actual = srv.sockets[0].getsockname()[1]
            setattr(self.config, role + "_port", actual)
        log.info("listening: centre %d, login %d, character %d, game %d", self.config.centre_port,
                 self.config.login_port, self.config.character_port, self.config.game_port)
        loop = asyncio.get_running_loop()
        self._previous_handler = loop.get_exception_handler()
        loop.set_exception_handler(self._loop_error)
        self._watch = asyncio.create_task(self._watch_links())

    async def stop(self):
        self._stopping = True
        for srv in self.servers.values():
            srv.close()
        if self._watch:
            self._watch.cancel()
            await asyncio.gather(self._watch, return_exceptions=True)
        # Open links end with the server: their tasks are cancelled and awaited before the store goes.
        links = list(self._links)
        for task in links:
            task.cancel()
        await asyncio.gather(*links, return_exceptions=True)
        for srv in self.servers.values():
            await srv.wait_closed()
        asyncio.get_running_loop().set_exception_handler(self._previous_handler)
        self.store.close()

    def answer(self, session, msg_type, body):
        """The replies to one frame: a list of (type, body). Its changes to the store commit together,
        or none of them when it fails; its pushes to other links go out after the commit."""
        if msg_type == HEARTBEAT:
            return [(HEARTBEAT, b"")]
        fn = handler(session.role, msg_type)
        if fn is None:
            return no_answer(session, "message type", msg_type)
        held = self.context.held = []
        try:
            with self.store.transaction():
                replies = (functions.refusal(self.context, session, msg_type, body) if session.role == GAME else None)
                if replies is None:
                    replies = fn(self.context, session, body)
        except Exception:  # a handler's fault must not end the server, nor keep half its changes
            log.exception("%s server: message type %d failed; its changes are undone", session.role, msg_type)
            return []
        finally:
            self.context.held = None
        for write, pushed_type, pushed in held:
            write(pushed_type, pushed)
        if not session.greeted:
            session.greeted = {GAME: session.character_id is not None,
                               CHARACTER: session.account_id is not None}.get(session.role, True)
        _log_refusals(session, msg_type, body, replies)
        return replies

    def _send(self, write, msg_type, body):
        """A push: held while a request's changes are not yet committed."""
        if self.context.held is not None:
            self.context.held.append((write, msg_type, body))
        else:
            write(msg_type, body)

    def _refuse(self, reason):
        self.refused[reason] += 1
        self._refused_in_tick += 1
        if not self._refusing:
            log.warning("links refused (%s); the rest of this burst is counted", reason)
        self._refusing[reason] += 1

    def _loop_error(self, loop, context):
        # Out of descriptors the loop pauses accepting for a moment; that is counted, not logged
        # with a traceback every time.
        if str(context.get("message", "")).startswith("socket.accept() out of system resource"):
            self._refuse("out of descriptors")
            return
        if self._stopping and "_start_serving" in repr(context.get("handle")):
            return  # a paused accept's retry, after its listener closed
        if self._previous_handler:
            self._previous_handler(loop, context)
        else:
            loop.default_exception_handler(context)

    async def _watch_links(self):
        """Closes the links past their greeting or silence bound, and ends a burst of refusals with
        its count."""
        while True:
            await asyncio.sleep(WATCH_SECONDS)
            now = time.monotonic()
            closed = collections.Counter()
            for session, link in list(self._live.values()):
                if link.closed:
                    continue
                if not session.greeted and now - session.opened > self.config.greet_seconds:
                    closed["not logged in within %g s" % self.config.greet_seconds] += 1
                elif now - session.heard > self.config.silent_seconds:
                    closed["silent for %g s" % self.config.silent_seconds] += 1
                else:
                    continue
                link.end(abort=True)
            if closed:
                self.closed_idle.update(closed)
                log.info("%d links closed: %s", sum(closed.values()),
                         ", ".join("%d %s" % (n, why) for why, n in sorted(closed.items())))
            if self._refusing and not self._refused_in_tick:
                log.warning("%d links refused in that burst: %s", sum(self._refusing.values()),
                            ", ".join("%d %s" % (n, why) for why, n in sorted(self._refusing.items())))
                self._refusing.clear()
            self._refused_in_tick = 0

    async def _serve(self, role, reader, writer):
        peer = writer.get_extra_info("peername")
        address = peer[0] if isinstance(peer, tuple) and peer else str(peer)
        if self._per_address[address] >= self.config.links_per_address:
            self._refuse("%d links of one address" % self.config.links_per_address)
            writer.transport.abort()
            return
        if len(self._live) >= self.max_links:
            self._refuse("%d links in all" % self.max_links)
            writer.transport.abort()
            return
        self._per_address[address] += 1
        session = Session(role, peer)
        link = Link(writer, role, session.peer)
        session.push = lambda msg_type, body: self._send(link.write, msg_type, body)
        session.relay = lambda msg_type, body: self._send(link.relay, msg_type, body)
        cutter = codec.FrameCutter()
        task = asyncio.current_task()
        self._links.add(task)
        self._live[task] = (session, link)
        _speaking.set(session)
        if role == GAME:
            self.context.sessions.add(session)
        stopped = False
        try:
            while not link.closed:
                if not cutter.ready():
                    data = await reader.read(READ_BYTES)
                    if not data:
                        break
                    session.heard = time.monotonic()
                    cutter.add(data)
                    continue
                try:
                    frames = cutter.take(FRAMES_PER_TURN, BYTES_PER_TURN)
                except codec.FrameError as e:
                    log.warning("%s server: %s from %s; link closed", role, e, session.peer)
                    break
                for msg_type, body in frames:
                    self.handled += 1
                    replies = self.answer(session, msg_type, body)
                    if self.config.reply_delay_ms and replies:
                        await asyncio.sleep(self._delays.uniform(0, self.config.reply_delay_ms) / 1000.0)
                    for reply_type, reply in replies:
                        link.write(reply_type, reply)
                    if session.close_after_reply or link.closed:
                        break
                if session.close_after_reply:
                    await writer.drain()
                    log.info("%s server: link of %s closed after a refused request", role, session.peer)
                    break
                # A link that does not read its replies waits here alone; then the others' turn.
                await writer.drain()
                await asyncio.sleep(0)
        except (ConnectionError, asyncio.IncompleteReadError):
            pass
        except asyncio.CancelledError:
            # The server stops: the link ends with it, quietly.
            stopped = True
        finally:
            self._links.discard(task)
            self._live.pop(task, None)
            self._per_address[address] -= 1
            if not self._per_address[address]:
                del self._per_address[address]
            self.context.sessions.discard(session)
            # What the link leaves behind is logged whatever its budget.
            _speaking.set(None)
            if session.unanswered > LOGGED_PER_LINK:
                log.warning("%s server: %d frames of %s had no answer", role, session.unanswered, session.peer)
            if session.muted:
                log.warning("%s server: %d more lines about the frames of %s were not logged", role, session.muted,
                            session.peer)
            if link.dropped:
                log.info("%s server: %d relayed lines dropped for %s, which read too slowly", role, link.dropped,
                         session.peer)
            for fn in self.context.disconnect_handlers:
                try:
                    with self.store.transaction():
                        fn(self.context, session)
                except Exception:
                    log.exception("%s server: leaving handler failed", role)
            graceful = not stopped and not link.closed
            link.end(abort=not graceful)
            if graceful:
                try:
                    await asyncio.wait_for(writer.wait_closed(), CLOSE_SECONDS)
                except (ConnectionError, OSError, asyncio.TimeoutError, asyncio.CancelledError):
                    writer.transport.abort()


class Link:
    """The write side of one link: replies and pushes queue on its transport up to QUEUE_BYTES;
    a peer that lets more pile up unread is cut off, so its backlog costs no one else."""

    def __init__(self, writer, role, peer):
        self.writer = writer
        self.role = role
        self.peer = peer
        self.closed = False
        self.dropped = 0

    def relay(self, msg_type, body):
        """Writes a frame the peer may miss: dropped while RELAY_BYTES are still unread."""
        if self.closed or self.writer.transport.is_closing():
            return
        if self.writer.transport.get_write_buffer_size() > RELAY_BYTES:
            self.dropped += 1
            return
        self.write(msg_type, body)

    def write(self, msg_type, body):
        if self.closed:
            return
        if self.writer.transport.is_closing():
            # The peer went: what is still written for it goes nowhere, and is not logged each time.
            self.closed = True
            return
        self.writer.write(codec.encode(msg_type, body))
        queued = self.writer.transport.get_write_buffer_size()
        if queued > QUEUE_BYTES:
            log.warning("%s server: %d reply bytes of %s unread; link closed", self.role, queued, self.peer)
            self.end(abort=True)

    def end(self, abort=False):
        """Closes the link; abort drops what is still queued (a stop, an overfull queue)."""
        if abort:
            self.writer.transport.abort()
        else:
            self.writer.close()
        self.closed = True


def _log_refusals(session, msg_type, body, replies):
    """A line for each reply that refuses its operation: the reply's code is the request's plus 1 and
    the word after it one of the refusal codes."""
    refusals = set(errors.refusals().values())
    op = codec.Reader(body).u32(0)
    for frame in replies or []:
        reply = frame[1] if isinstance(frame, tuple) and len(frame) == 2 else b""
        r = codec.Reader(reply)
        if len(reply) >= 8 and r.u32(0) == op + 1 and r.u32(4) in refusals:
            log.info("%s server: operation %d of type %d refused with code %d (character %s)",
                     session.role, op, msg_type, r.u32(4), getattr(session, "character_id", None))


def default_data_dir():
    base = os.environ.get("XDG_DATA_HOME") or os.path.join(os.path.expanduser("~"), ".local", "share")
    return os.path.join(base, "heroclient-server")
