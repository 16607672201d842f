"""What the embedded server's HTTP listeners (the update server, the payment server) stand on."""

import http.server
import re
import threading

# A request line's query: the pay pages' links carry a deal token, the reports their encrypted data.
_QUERY = re.compile(r"\?[^ \"']*")
MAX_BODY = 65536


class QuietHandler(http.server.BaseHTTPRequestHandler):
    """What both listeners' handlers share: request lines logged without their query (no token or
    key reaches a log), bounded bodies, and one way to answer."""
    server_version = "heroserver"
    protocol_version = "HTTP/1.1"
    log = None  # each listener's logger
    label = "http"

    def log_message(self, fmt, *args):
        self.log.info("%s %s", self.label, _QUERY.sub("?…", fmt % args))

    def send(self, code, body, content_type="application/octet-stream", extra=()):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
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


class ThreadedHttpServer:
    """An HTTP server on its own thread, a thread per request; port 0 takes a free one."""

    def __init__(self, handler, host, port, name):
        self.httpd = http.server.ThreadingHTTPServer((host, port), handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self._thread = threading.Thread(target=self.httpd.serve_forever, name=name, daemon=True)

    def start(self):
        self._thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()
