"""Which handler answers which message type on which of the four servers. Each feature module (named
like the client's processer whose requests it answers) registers its handlers at import."""
CENTRE, LOGIN, CHARACTER, GAME = "centre", "login", "character", "game"
ROLES = (CENTRE, LOGIN, CHARACTER, GAME)

_handlers = {}


def handles(msg_type, *roles):
    def register(fn):
        for role in roles or ROLES:
            _handlers[(role, msg_type)] = fn
        return fn
    return register


def handler(role, msg_type):
    return _handlers.get((role, msg_type))


_data = []


def game_data(order):
    """Registers a producer of the messages after 313; they run by ascending order."""
    def register(fn):
        _data.append((order, fn))
        _data.sort(key=lambda entry: entry[0])
        return fn
    return register


def game_data_producers():
    return [fn for _order, fn in _data]


# Lines about one link's frames that are logged; the rest are counted and logged when it ends, so a
# link's flood cannot grow the log without bound.
LOGGED_PER_LINK = 8


def no_answer(session, what, op):
    """The replies to a request nothing answers: none. Logged for the link's first few only."""
    import logging
    session.unanswered += 1
    if session.unanswered <= LOGGED_PER_LINK:
        logging.getLogger("heroserver").warning(
            "%s server: %s %d has no answer%s", session.role, what, op,
            "; no more are logged for this link" if session.unanswered == LOGGED_PER_LINK else "")
    return []
