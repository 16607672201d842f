"""Operator subcommands of the server program: each writes its request into the player store, and the
running server takes it up at its next turn and acts at once.

    heroserver broadcast TEXT          every connected client gets a 203 of mode 5 showing TEXT
    heroserver unlock --to NAME BIT    BIT (from 1, as 904 counts) is set in NAME's function switches,
                                       saved with the character, and 904 {BIT} reaches NAME when connected
    heroserver pay --order ID          settles payment order ID once (recharge.pay): its gold and VIP
                                       progress to the owner, who sees 911 and a fresh 9204 when connected
    heroserver mail --to NAME --title T --text X [--goods ID:N ...] [--expires-in SECONDS]
                                       a mail for NAME with those attachments, kept until send time +
                                       SECONDS (else the server's mail_expiry_seconds); a connected
                                       NAME gets it (2407) at once
"""
import logging
import struct

from . import mail
from .player import CHARACTER_INFO, FUNCTION_OPENED, figures, set_figures

log = logging.getLogger("heroserver.commands")

SYSTEM_TEXT = 203
BROADCAST_MODE = 5
# The sample language text that shows its one argument.
BROADCAST_TEXT_ID = 20000219
# 904 counts the bits from 1; the 64-bit switches hold bits 1 to 64.
MAX_BIT = 64


def add_parsers(subparsers):
    b = subparsers.add_parser("broadcast", help="send every connected client a broadcast line")
    b.add_argument("text")
    u = subparsers.add_parser("unlock", help="open a function of a character")
    u.add_argument("--to", required=True, metavar="NAME")
    u.add_argument("bit", type=int)
    p = subparsers.add_parser("pay", help="settle a payment order")
    p.add_argument("--order", required=True, metavar="ID")
    m = subparsers.add_parser("mail", help="send a character a mail, with attachments")
    m.add_argument("--to", required=True, metavar="NAME")
    m.add_argument("--title", required=True)
    m.add_argument("--text", default="")
    m.add_argument("--goods", nargs="*", default=[], metavar="ID:N")
    m.add_argument("--expires-in", type=int, default=None, metavar="SECONDS")


def _goods(values):
    """[(goods id, amount)] of ID:N texts, or None when one is not of that form."""
    pairs = []
    for value in values:
        goods, sep, count = value.partition(":")
        if not sep or not goods.isdigit() or not count.isdigit():
            return None
        pairs.append((int(goods), int(count)))
    return pairs


def request(store, args):
    """Writes the subcommand's request; returns the process's exit status."""
    if args.command == "broadcast":
        if not args.text:
            log.error("broadcast: empty text refused")
            return 2
        store.add_request("broadcast", {"text": args.text})
        return 0
    if args.command == "unlock":
        if not 1 <= args.bit <= MAX_BIT:
            log.error("unlock: bit %d refused (1 to %d)", args.bit, MAX_BIT)
            return 2
        store.add_request("unlock", {"name": args.to, "bit": args.bit})
        return 0
    if args.command == "pay":
        found = store.order(args.order)
        if found is None or found["paid"]:
            log.error("pay: %s order %r refused", "no" if found is None else "paid", args.order)
            return 2
        store.add_request("pay", {"order": args.order})
        return 0
    if args.command == "mail":
        goods = _goods(args.goods)
        reason = "goods as ID:N" if goods is None else mail.check(args.title, args.text, goods, args.expires_in)
        if reason:
            log.error("mail: refused, it needs %s", reason)
            return 2
        store.add_request("mail", {"name": args.to, "title": args.title, "text": args.text, "goods": goods,
                                   "expires_in": args.expires_in})
        return 0
    return 2


def broadcast_body(text):
    # '#' separates a system text's arguments: one argument, so it does not travel.
    return struct.pack("<II", BROADCAST_MODE, BROADCAST_TEXT_ID) + text.replace("#", " ").encode("utf-8") + b"\0"


def apply_pending(ctx):
    """Acts on every waiting request (the game servers' context, its store and connected sessions).
    Each is taken and done in one transaction, its pushes sent after the commit: a crash between
    leaves it waiting, never half done."""
    while True:
        held = ctx.held = []
        try:
            with ctx.store.transaction():
                taken = ctx.store.take_request()
                if taken is None:
                    return
                _apply(ctx, *taken)
        except Exception:
            log.exception("operator request failed; its changes are undone and it is dropped")
            ctx.store.take_request()
            continue
        finally:
            ctx.held = None
        for write, msg_type, body in held:
            write(msg_type, body)


def _apply(ctx, kind, value):
    try:
        if kind == "broadcast":
            body = broadcast_body(str(value.get("text", "")))
            for session in list(ctx.sessions):
                if session.character_id is not None:
                    session.push(SYSTEM_TEXT, body)
            log.info("broadcast sent to %d clients", sum(1 for s in ctx.sessions if s.character_id is not None))
        elif kind == "unlock":
            _unlock(ctx, str(value.get("name", "")), int(value.get("bit", 0)))
        elif kind == "pay":
            from . import recharge
            recharge.pay(ctx, str(value.get("order", "")))
        elif kind == "mail":
            expires_in = value.get("expires_in")
            mail.deliver(ctx, str(value.get("name", "")), str(value.get("title", "")), str(value.get("text", "")),
                         [(int(g), int(n)) for g, n in value.get("goods", [])],
                         None if expires_in is None else int(expires_in))
        else:
            log.warning("operator request of unknown kind %r dropped", kind)
    except (TypeError, ValueError, AttributeError):
        log.warning("operator request %r %r malformed; dropped", kind, value)


class _Stored:
    """The little of a session that the figures read: whose they are."""

    def __init__(self, character_id):
        self.character_id = character_id


def _unlock(ctx, name, bit):
    if not 1 <= bit <= MAX_BIT:
        log.warning("unlock: bit %d refused", bit)
        return
    character_id = ctx.store.character_by_name(name)
    if character_id is None:
        log.warning("unlock: no character named %r", name)
        return
    stored = _Stored(character_id)
    f = figures(ctx, stored)
    f["switches"] = int(f.get("switches", 0)) | (1 << (bit - 1))
    set_figures(ctx, stored, f)
    log.info("unlock: bit %d opened for %r", bit, name)
    for session in list(ctx.sessions):
        if session.character_id == character_id:
            session.push(CHARACTER_INFO, struct.pack("<II", FUNCTION_OPENED, bit))
