"""The HTTP update and download server: the update check's JSON answer ("app" and "res" objects) and
the resource files of the newer version, with "Range: bytes=N-" answered 206. Files are served
only from inside the update folder."""
import collections
import hashlib
import json
import logging
import os
import re
import threading
import time
import urllib.parse

from . import lumopay, report, user
from .httpserver import QuietHandler, ThreadedHttpServer

log = logging.getLogger("heroserver.update")

REQUESTS_KEPT = 1000
_RANGE = re.compile(r"^\s*bytes\s*=\s*(\d+)\s*-\s*$", re.IGNORECASE)


def file_md5(path):
    try:
        with open(path, "rb") as f:
            return hashlib.md5(f.read()).hexdigest()
    except OSError:
        return ""


class UpdateService:
    def __init__(self, config):
        self.config = config
        # (path, range header) of the latest requests, for the log and the tests.
        self.requests = collections.deque(maxlen=REQUESTS_KEPT)
        self._lock = threading.Lock()
        # The channel SDK's report servers share this HTTP server when its settings are given.
        self.reports = report.ReportService.from_config(config, config.data_dir or _default_data_dir())
        # And so do its user, SDK and message servers.
        self.users = user.UserService.from_config(config, config.data_dir or _default_data_dir())
        # The payment server listens on its own port; a settings file whose PayServer lies below this
        # server's address is answered here too.
        self.payments = lumopay.PaymentService.from_config(config, config.data_dir or _default_data_dir())

    def record(self, path, range_header):
        with self._lock:
            self.requests.append((path, range_header))

    def answer(self, query, base_url):
        """The update check's JSON answer for the client's query values."""
        res = {"status": 0}
        folder = self.config.update_dir
        if folder and os.path.isfile(os.path.join(folder, "res_hash")):
            served = file_md5(os.path.join(folder, "res_hash"))
            if query.get("CheckSum", "") != served:
                res = {"status": self.config.res_status, "update_url": base_url + "res/"}
        app = {"status": self.config.app_status}
        if self.config.app_url:
            app["update_url"] = self.config.app_url
        return {"app": app, "res": res}

    def resolve(self, relative):
        """The file under the update folder a request names, or None (outside it, or not a file)."""
        folder = self.config.update_dir
        if not folder:
            return None
        parts = relative.split("/")
        if any(p in ("", ".", "..") or "\\" in p or "\0" in p for p in parts):
            return None
        root = os.path.realpath(folder)
        path = os.path.realpath(os.path.join(root, *parts))
        if not path.startswith(root + os.sep) or not os.path.isfile(path):
            return None
        return path


def _default_data_dir():
    base = os.environ.get("XDG_DATA_HOME") or os.path.join(os.path.expanduser("~"), ".local", "share")
    return os.path.join(base, "heroclient-server")


NOTICE_PAGE = "Welcome to the embedded server.\nThe servers are open: close this notice to choose one.\n"


def make_handler(service):
    class Handler(QuietHandler):
        log = log

        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            range_header = self.headers.get("Range")
            service.record(url.path, range_header)
            if service.reports and service.reports.handles(url.path):
                code, body = service.reports.answer(url.path, url.query)
                return self.send(code, body, "text/plain")
            if lumopay.serve(self, service.payments, "GET", url):
                return
            if url.path == "/update":
                query = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
                host = "http://%s:%d/" % (service.config.advertise_host, service.config.http_port)
                body = json.dumps(service.answer(query, host)).encode()
                return self.send(200, body, "application/json")
            if url.path.startswith("/res/"):
                path = service.resolve(urllib.parse.unquote(url.path[len("/res/"):]))
                if path is None:
                    return self.send(404, b"not found\n", "text/plain")
                with open(path, "rb") as f:
                    data = f.read()
                if range_header:
                    m = _RANGE.match(range_header)
                    if not m or int(m.group(1)) >= len(data):
                        return self.send(416, b"", extra=[("Content-Range", "bytes */%d" % len(data))])
                    start = int(m.group(1))
                    log.info("range %d- of %s", start, url.path)
                    return self.send(206, data[start:], extra=[
                        ("Content-Range", "bytes %d-%d/%d" % (start, len(data) - 1, len(data)))])
                if service.config.res_trickle and self.command != "HEAD" and not url.path.endswith("/res_hash"):
                    return self.trickle(data, service.config.res_trickle)
                return self.send(200, data)
            if url.path == "/notice":
                # The notice page the entrance shows before the player connects; the client's web
                # view shows text only.
                return self.send(200, NOTICE_PAGE.encode("utf-8"), "text/plain; charset=utf-8")
            if url.path == "/pay":
                return self.send(200, json.dumps({"pay_server": service.config.pay_url}).encode(),
                                 "application/json")
            self.send(404, b"not found\n", "text/plain")

        do_HEAD = do_GET

        def trickle(self, data, per_second):
            """The whole length announced, then a byte at a time at the rate, until the client goes."""
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            pause = 1.0 / per_second
            try:
                for at in range(len(data)):
                    time.sleep(pause)
                    self.wfile.write(data[at:at + 1])
                    self.wfile.flush()
            except OSError:
                pass

        def do_POST(self):
            url = urllib.parse.urlsplit(self.path)
            service.record(url.path, None)
            body = self.read_body()
            if body is None or lumopay.serve(self, service.payments, "POST", url, body):
                return
            if service.users and service.users.handles(url.path):
                code, reply = service.users.answer(url.path, url.query, body, self.peer_address())
                return self.send(code, reply, "application/json")
            self.send(404, b"not found\n", "text/plain")

    return Handler


class UpdateServer(ThreadedHttpServer):
    def __init__(self, service, host, port):
        super().__init__(make_handler(service), host, port, "update-http")
