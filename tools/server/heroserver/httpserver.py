"""What the embedded server's HTTP listeners (the update server, the payment server) stand on.

One thread waits on every link at once and reads each request whole (its head, then the body its
length names) before a small pool of workers answers it, so a link that sends nothing, or a byte at
a time, holds no worker: it is closed once REQUEST_SECONDS have passed without a whole request. One
request a link; at most MAX_LINKS wait at once, the newest past that refused (logged once a burst
and counted)."""

import collections
import concurrent.futures
import http.server
import io
import logging
import re
import selectors
import socket
import threading
import time

# A request line's query: the pay pages' links carry a deal token, the reports their encrypted data.
_QUERY = re.compile(r"\?[^ \"']*")
_LENGTH = re.compile(rb"^content-length[ \t]*:[ \t]*(\d{1,12})[ \t]*\r?$", re.IGNORECASE | re.MULTILINE)
MAX_BODY = 65536
MAX_HEAD = 16384
WORKERS = 8
REQUEST_SECONDS = 10.0
# A worker's writes to a peer that does not read end after this.
WRITE_SECONDS = 10.0
MAX_LINKS = 1024

log = logging.getLogger("heroserver.http")


class QuietHandler(http.server.BaseHTTPRequestHandler):
    """What both listeners' handlers share: request lines logged without their query (no token or
    key reaches a log), bounded bodies, and one way to answer. Its request arrives read whole."""
    server_version = "heroserver"
    protocol_version = "HTTP/1.1"
    log = None  # each listener's logger
    label = "http"

    def setup(self):
        sock, data = self.request
        self.connection = sock
        self.rfile = io.BytesIO(data)
        self.wfile = sock.makefile("wb", buffering=0)

    def log_message(self, fmt, *args):
        self.log.info("%s %s", self.label, _QUERY.sub("?…", fmt % args))

    def send(self, code, body, content_type="application/octet-stream", extra=()):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
        self.close_connection = True
        if self.command != "HEAD":
            self.wfile.write(body)

    def read_body(self):
        """The request's body, or None (and a 400 sent) when its length is missing its bound."""
        try:
            length = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            length = -1
        if length < 0 or length > MAX_BODY:
            self.send(400, b"bad request\n", "text/plain")
            return None
        return self.rfile.read(length) if length else b""

    def peer_address(self):
        return self.client_address[0] if self.client_address else ""


def request_complete(data):
    """Whether data holds a whole request head and the body its length names (a length past the
    bound needs no body: it is refused as soon as the head is read)."""
    end = data.find(b"\r\n\r\n")
    if end < 0:
        return False
    found = _LENGTH.search(data, 0, end + 2)
    length = int(found.group(1)) if found else 0
    return length > MAX_BODY or len(data) >= end + 4 + length


class _Waiting:
    __slots__ = ("sock", "address", "data", "deadline")

    def __init__(self, sock, address, deadline):
        self.sock, self.address, self.data, self.deadline = sock, address, b"", deadline


class ThreadedHttpServer:
    """An HTTP server: its reader thread and its workers; port 0 takes a free one."""

    def __init__(self, handler, host, port, name):
        self.handler = handler
        self.name = name
        self._listener = socket.create_server((host, port), backlog=1024)
        self._listener.setblocking(False)
        self.port = self._listener.getsockname()[1]
        self._selector = selectors.DefaultSelector()
        self._wake_read, self._wake_write = socket.socketpair()
        self._wake_read.setblocking(False)
        self._waiting = {}
        self._stop = False
        self._pool = concurrent.futures.ThreadPoolExecutor(max_workers=WORKERS, thread_name_prefix=name)
        self._thread = threading.Thread(target=self._run, name=name, daemon=True)
        self.refused = collections.Counter()
        self._refusing = 0

    def start(self):
        self._selector.register(self._listener, selectors.EVENT_READ, None)
        self._selector.register(self._wake_read, selectors.EVENT_READ, None)
        self._thread.start()

    def stop(self):
        self._stop = True
        try:
            self._wake_write.send(b"x")
        except OSError:
            pass
        if self._thread.is_alive():
            self._thread.join(10)
        self._pool.shutdown(wait=True)
        for waiting in list(self._waiting.values()):
            waiting.sock.close()
        self._waiting.clear()
        self._selector.close()
        self._listener.close()
        self._wake_read.close()
        self._wake_write.close()

    def _run(self):
        while not self._stop:
            now = time.monotonic()
            timeout = min([w.deadline for w in self._waiting.values()] + [now + 1.0]) - now
            for key, _events in self._selector.select(max(0.0, timeout)):
                if key.fileobj is self._listener:
                    self._accept()
                elif key.fileobj is self._wake_read:
                    try:
                        self._wake_read.recv(64)
                    except OSError:
                        pass
                else:
                    self._read(key.data)
            now = time.monotonic()
            late = [w for w in self._waiting.values() if w.deadline <= now]
            for waiting in late:
                self._drop(waiting)
            if self._refusing and not late:
                log.warning("%s: %d links refused in that burst (%d waiting at once at most)", self.name,
                            self._refusing, MAX_LINKS)
                self._refusing = 0

    def _accept(self):
        for _ in range(64):
            try:
                sock, address = self._listener.accept()
            except (BlockingIOError, InterruptedError):
                return
            except OSError as e:
                # Out of descriptors or buffers: counted; the links already waiting go on.
                self._refuse(str(e.strerror or e))
                return
            if len(self._waiting) >= MAX_LINKS:
                sock.close()
                self._refuse("%d links waiting" % MAX_LINKS)
                continue
            sock.setblocking(False)
            waiting = _Waiting(sock, address, time.monotonic() + REQUEST_SECONDS)
            self._waiting[sock.fileno()] = waiting
            self._selector.register(sock, selectors.EVENT_READ, waiting)

    def _refuse(self, why):
        self.refused[why] += 1
        if not self._refusing:
            log.warning("%s: links refused (%s); the rest of this burst is counted", self.name, why)
        self._refusing += 1

    def _read(self, waiting):
        try:
            chunk = waiting.sock.recv(65536)
        except (BlockingIOError, InterruptedError):
            return
        except OSError:
            chunk = b""
        if not chunk:
            self._drop(waiting)
            return
        waiting.data += chunk
        complete = request_complete(waiting.data)
        if not complete and waiting.data.find(b"\r\n\r\n") < 0 and len(waiting.data) > MAX_HEAD:
            self._drop(waiting)
            return
        if complete:
            self._selector.unregister(waiting.sock)
            del self._waiting[waiting.sock.fileno()]
            try:
                self._pool.submit(self._answer, waiting)
            except RuntimeError:  # the pool has shut down: the server stops
                waiting.sock.close()

    def _drop(self, waiting):
        self._selector.unregister(waiting.sock)
        self._waiting.pop(waiting.sock.fileno(), None)
        waiting.sock.close()

    def _answer(self, waiting):
        sock = waiting.sock
        try:
            sock.setblocking(True)
            sock.settimeout(WRITE_SECONDS)
            self.handler((sock, waiting.data), waiting.address, self)
        except OSError:
            pass  # the peer went, or would not read its answer
        except Exception:
            log.exception("%s: a request failed", self.name)
        finally:
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            sock.close()
