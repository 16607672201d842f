"""Runs the embedded servers on free ports inside the test process, with a plain blocking client
that speaks the wire as the game client does."""
import asyncio
import base64
import os
import socket
import struct
import tempfile
import threading

from heroserver import codec, report
from heroserver.server import Config, GameServers
from heroserver.update import UpdateServer, UpdateService


class RunningServers:
    def __init__(self, data_dir=None, update_dir="", name_filter="", advertise_host="127.0.0.1", **settings):
        self._tmp = None
        if data_dir is None:
            self._tmp = tempfile.TemporaryDirectory()
            data_dir = self._tmp.name
        self.config = Config(centre_port=0, login_port=0, character_port=0, game_port=0, http_port=0,
                             data_dir=data_dir, update_dir=update_dir, name_filter=name_filter,
                             advertise_host=advertise_host, **settings)
        self.loop = asyncio.new_event_loop()
        self.servers = GameServers(self.config)
        self._thread = threading.Thread(target=self.loop.run_forever, daemon=True)
        self.service = UpdateService(self.config)
        self.http = None

    def __enter__(self):
        self._thread.start()
        asyncio.run_coroutine_threadsafe(self.servers.start(), self.loop).result(10)
        self.http = UpdateServer(self.service, "127.0.0.1", 0)
        self.config.http_port = self.http.port
        self.http.start()
        return self

    def __exit__(self, *exc):
        self.http.stop()
        asyncio.run_coroutine_threadsafe(self.servers.stop(), self.loop).result(10)
        self.loop.call_soon_threadsafe(self.loop.stop)
        self._thread.join(10)
        self.loop.close()
        if self._tmp:
            self._tmp.cleanup()

    def port(self, role):
        return getattr(self.config, role + "_port")


class Client:
    """One link: send a request, read whole frames back, bounded in time. The bound catches a server
    that never answers, not a slow one: on a machine loaded far past its cores an answer took over
    5 s."""

    def __init__(self, port, timeout=30.0):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        self.cutter = codec.FrameCutter()
        self.frames = []

    def send(self, msg_type, body=b""):
        self.sock.sendall(codec.encode(msg_type, body))

    def receive(self):
        while not self.frames:
            data = self.sock.recv(65536)
            if not data:
                raise ConnectionError("closed by the server")
            self.frames.extend(self.cutter.feed(data))
        return self.frames.pop(0)

    def request(self, msg_type, body=b""):
        self.send(msg_type, body)
        return self.receive()

    def closed(self):
        try:
            return self.sock.recv(1) == b""
        except socket.timeout:
            return False

    def close(self):
        self.sock.close()


def channel_servers(folder):
    """Servers kept in `folder`, with channel settings written there that send the SDK's reports to a
    closed port: the settings' path, the settings and the servers, not started yet."""
    path = os.path.join(folder, "config", "lumo_sdk.plist")
    settings = report.write_settings(path, "http://127.0.0.1:1/")
    running = RunningServers(data_dir=os.path.join(folder, "data"))
    running.config.lumo_settings = path
    return path, settings, running


def channel_body(settings, fields):
    """A channel SDK request as the SDK sends it: the sorted fields DES-CBC encrypted with the
    settings' data key and IV, in base64."""
    text = "&".join("%s=%s" % (k, v) for k, v in sorted(fields.items()))
    iv = bytes.fromhex(settings["IV"])
    return base64.b64encode(report.des_cbc(text.encode(), settings["DataKey"], iv, True))


def login_body(account, password, main=6, sub=1, device=3000):
    body = bytearray(272)
    body[0:128] = codec.text(account, 128)
    body[128:256] = codec.text(password, 128)
    struct.pack_into("<IIII", body, 256, main, sub, 0, device)
    return bytes(body)


def register_body(account, password, main=6, sub=1, device=3000):
    body = bytearray(292)
    body[0:128] = codec.text(account, 128)
    body[128:256] = codec.text(password, 128)
    struct.pack_into("<IIIII", body, 256, 0, main, sub, 0, device)
    return bytes(body)


def parse_address(body, offset=0):
    r = codec.Reader(body)
    return r.text(offset, 16), r.u32(offset + 16)


def open_functions(servers, character_id):
    """Every function of the main menu open to the character, as an operator's unlock opens them, its
    level kept: for tests of a function's requests, not of its lock."""
    import types
    from heroserver import player
    ctx = servers.servers.context
    owner = types.SimpleNamespace(character_id=character_id)
    f = player.figures(ctx, owner)
    f["switches"] = int(f.get("switches", 0)) | sum(1 << (func - 1) for func, _level in player.function_levels())
    player.set_figures(ctx, owner, f)
