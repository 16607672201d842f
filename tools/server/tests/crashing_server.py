"""The server program whose process can die mid-request, for the crash tests: with HEROSERVER_CRASH set
to "TYPE:OP:N" it SIGKILLs itself during the first request of message TYPE whose first word is OP, just
after that request's Nth change to the player store; N one past its changes dies at the commit, two
past just after it, before the reply is written. N 0 dies nowhere and prints "changes C" on standard
error once that request is answered.

    python3 -m tests.crashing_server [heroserver arguments]
"""
import os
import signal
import sqlite3
import struct
import sys
import types

from heroserver import __main__ as program
from heroserver import server, store

_CHANGES = ("INSERT", "UPDATE", "DELETE", "REPLACE")


class _Watch:
    armed = False
    done = False
    changes = 0
    at = 0


def _die():
    os.kill(os.getpid(), signal.SIGKILL)


class _DyingConnection(sqlite3.Connection):
    def execute(self, sql, *args):
        cursor = super().execute(sql, *args)
        if _Watch.armed and sql.lstrip().upper().startswith(_CHANGES):
            _Watch.changes += 1
            if _Watch.changes == _Watch.at:
                _die()
        return cursor

    def commit(self):
        if _Watch.armed and _Watch.changes + 1 == _Watch.at:
            _die()
        super().commit()
        if _Watch.armed and _Watch.changes + 2 == _Watch.at:
            _die()


def _watch(msg_type, op):
    answer = server.GameServers.answer

    def watched(self, session, frame_type, body):
        armed = not _Watch.done and frame_type == msg_type and bytes(body[:4]) == struct.pack("<I", op)
        _Watch.armed = armed
        try:
            return answer(self, session, frame_type, body)
        finally:
            if armed:
                _Watch.armed, _Watch.done = False, True
                print("changes %d" % _Watch.changes, file=sys.stderr, flush=True)

    server.GameServers.answer = watched
    module = types.SimpleNamespace(**{k: getattr(sqlite3, k) for k in dir(sqlite3) if not k.startswith("__")})
    module.connect = lambda *args, **kwargs: sqlite3.connect(*args, factory=_DyingConnection, **kwargs)
    store.sqlite3 = module


def main():
    crash_at = os.environ.get("HEROSERVER_CRASH", "")
    if crash_at:
        msg_type, op, _Watch.at = (int(v) for v in crash_at.split(":"))
        _watch(msg_type, op)
    program.main(sys.argv[1:])


if __name__ == "__main__":
    main()
