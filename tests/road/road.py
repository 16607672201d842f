"""The road harness's runs against the embedded server, for CTest and for a developer:

    road.py --build DIR --script FILE [--refresh] [--keep-dir DIR]
    road.py --build DIR --end-to-end

A line "restart" in a script ends the client's run there and starts the client again on the same
server store and folders. A line "server stop" stops the embedded server while the client plays on (every
link the client holds is lost and a new one is refused, as when the game's servers go down), and
"server start" starts it again on the same ports and store: the harness acts once the client has
played every step before the line (the line is played as a shot of a marker name, which the harness
waits for). A line "include FILE" plays the steps of the script FILE beside it (not its
shots): the roads that begin after the opening guide include guide.road; "include FILE after STEP"
plays only its steps after its first STEP line, "include FILE [after STEP] until STEP" only those up
to and with the first STEP line (after the first one). A line "continue FILE" starts the road where FILE's
run ended: the server store and the client's folders that run saved in the build tree (a script
that others continue saves its end once it has played to it), with the client started again as a
returning player; where no end of this build is saved, FILE's steps are played first, to the same
verdict. A run gets its own folders and free ports: the sample bundle packed again from the build's item
lists with "Server.xml" (both versions) and the newer version's "NOTICE_PAGE_URL" naming those
ports, the channel SDK's settings on the same HTTP port, the embedded server started on them (its
payment server checking orders with the build's payment key, EM_PAY_KEY of the build's cache), and
the client played through the script headless (`client --script FILE --shots DIR`), bounded in
time. Each shot the script names is compared with the one kept beside the script: NAME.json, the
window tree, must be equal, and every point of NAME.probes ("X Y RRGGBB" in design points, origin
bottom left) must have its colour within a small tolerance. --refresh rewrites the kept shots
(tools/test --refresh-road does it for every script). A NAME.store file beside the script names
what the server's store must hold after the run ("KIND PATH VALUE" lines, read_store_checks). After
every run the server's whole log is read for the run's tokens and keys (log_secrets): none may be there.

Every shot a script names is first read by the shot check (tests/road/shotcheck.py: texts at no
size, texts that do not fit, missing pictures, texts over each other, texts against the frame the
client drew without them, NAME.ground.png) on the tree the client wrote,
and any finding fails the run, before a comparison or a --refresh; so is every shot the client kept
by itself on the frame after a window first showed or the guide's line changed (seen-N-WINDOW), which
is checked, never kept. A script with the line
"# shotcheck" has its shots put side by side on one contact sheet, BUILD/road/SCRIPT.png, and not
compared with kept ones (such a road opens screens whose tips and particles move). Every road's
run also records which windows its shots show, for the sheet of all windows (tests/road/sheet.py,
BUILD/road/all.png). The keys the check reads ("textbox", "lines", "missing") are not compared
with the kept trees of other roads. A line "# size WxH" plays the script in a window of that size;
a line "# no channel settings" plays it with no channel SDK settings in the client's folders.

A widget the tree marks "moving" (an action runs on it or above it) is compared where its actions
leave it: the client writes that place as its "settled" box and text box (a loop's where it began),
where the frame draws it elsewhere, and a kept tree holds only that place, without "moving". No probe
is read or kept on a moving widget, where it is drawn nor where it settles: where it is drawn follows
the frame the action began on, which follows when a server reply landed. --reply-delay-ms N has the
server hold each frame's replies a random 0..N ms, as a far or loaded server would: the kept shots
must still match.

--malformed checks that the client refuses a malformed script before it starts (status 2 and
"LINE: reason" on standard error).

--end-to-end runs the connection road twice on one server store: the first run makes the
character, the second finds it, and each must reach the game server (state 5 after 4).

--two-clients plays two clients at once on one server (tests/road/two_clients.py): two new players
of the two classes on one map, each shot showing the other in its look with its name.

The embedded server's clock is the client's: each client run writes its count of frames played to a
clock file of the run (`client --clock-file`), and the server (`heroserver --clock-frames`) reads
the road's start (where a saved end's clock stood, else the client's fixed start) plus 1/60 s for
every frame counted, so a timer, a cool-down or a day moves as the client's fixed clock does however
slowly the machine lets it play. --slow-client N holds the client (SIGSTOP) N times as long as it
plays, in turns of 50 ms: its frames come N + 1 times slower on the wall, and the kept shots must
still match.

A kept text with count-downs ("MM:SS") matches one that differs only in them, each by at most two
seconds: the frames a road waits on each reply vary by a few between runs, and a count-down read
later moves by a second where they cross one.

A shot's "map" part (the map scene's id, characters and portals) is kept as the map's id alone and
compared where the kept shot holds one: where characters stand and which motion each plays follows
the clock of the server's answers."""
import argparse
import difflib
import json
import os
import re
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
SERVER = os.path.join(SOURCE, "tools", "server")
PYTHON = "/usr/bin/python3"
DESIGN = (960, 640)
# Colour tolerance of a probe, per channel: a placeholder colour, not an exact render.
TOLERANCE = 12
# Points a new probes file starts with: the middle and the four quarters.
DEFAULT_PROBES = ((480, 320), (240, 160), (720, 160), (240, 480), (720, 480))
SERVER_START_SECONDS = 20
# Where a new road's game clock starts: the client's fixed clock's start (main.cpp), so the days and
# times the server tells are those the client's clock reads.
ROAD_CLOCK_START = 1700000000.0
# A held client's turn of play (--slow-client).
SLOW_TURN_SECONDS = 0.05
# A bound, not a pace: an ASan client on a busy machine needs most of it.
CLIENT_SECONDS = int(os.environ.get("ROAD_CLIENT_SECONDS", "450"))

sys.path.insert(0, os.path.join(SOURCE, "tools", "resources"))
sys.path.insert(0, SERVER)
from heroserver import clock as game_clock  # noqa: E402


class RoadError(Exception):
    pass


# Ports a world's servers listen on come from below the kernel's ephemeral range: the outgoing
# connections of every test beside a road take their local ports from that range, and one of them
# could hold a port of a server that stops and starts again (its clients keep the port).
LOW_PORT = 10000


def ephemeral_start():
    try:
        with open("/proc/sys/net/ipv4/ip_local_port_range", encoding="ascii") as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return 32768


def free_ports(count):
    """COUNT ports free now, below the ephemeral range, each tried by a bind; all held at once so
    that they differ. Where a road starts its scan is its process's: roads beside it start apart."""
    top = ephemeral_start()
    if top - LOW_PORT < 10 * count:
        return kernel_ports(count)
    span = top - LOW_PORT
    port = LOW_PORT + (os.getpid() * 7919) % span
    socks = []
    try:
        for _ in range(span):
            if len(socks) == count:
                break
            port = LOW_PORT + (port + 1 - LOW_PORT) % span
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                s.close()
                continue
            socks.append(s)
        if len(socks) < count:
            return kernel_ports(count)
        return [s.getsockname()[1] for s in socks]
    finally:
        for s in socks:
            s.close()


def kernel_ports(count):
    # All bound at once, so the kernel gives different ones.
    socks = []
    try:
        for _ in range(count):
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.bind(("127.0.0.1", 0))
            socks.append(s)
        return [s.getsockname()[1] for s in socks]
    finally:
        for s in socks:
            s.close()


def read_items(path):
    items = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line:
                items.append(tuple(line.split("\t")))
    return items


def replace_item(items, name, path):
    out = []
    found = False
    for item in items:
        if item[1] == name:
            item = (item[0], item[1], item[2], path)
            found = True
        out.append(item)
    if not found:
        raise RoadError("the bundle has no %s" % name)
    return out


def script_lines(script, seen=()):
    """The script's lines with each "include FILE" line (a path beside the script) replaced by that
    script's steps: the road another script walks, without its shots, its restarts or its comments,
    so many roads can start where one of them ends and only that one keeps its pictures."""
    script = os.path.abspath(script)
    if script in seen:
        raise RoadError("%s includes itself" % script)
    lines = []
    with open(script, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            words = line.split()
            if len(words) == 2 and words[0] == "continue":
                # Where the road starts; the harness reads it (continued_road), the client never sees it.
                continue
            if len(words) >= 2 and words[0] == "include":
                inner = os.path.join(os.path.dirname(script), words[1])
                if not os.path.isfile(inner):
                    raise RoadError("%s line %d: no script %s" % (script, n, words[1]))
                steps = included_steps(inner, seen + (script,))
                # "include FILE after STEP": only the steps after FILE's first STEP, for a script that
                # walks the same entry with shots of its own; "... until STEP": up to and with the
                # first STEP after that, for one that leaves FILE's road there.
                rest = " ".join(words[2:])
                after, until = None, None
                if rest.startswith("after "):
                    after, _, until = rest[len("after "):].partition(" until ")
                elif rest.startswith("until "):
                    until = rest[len("until "):]
                elif rest:
                    raise RoadError("%s line %d: include FILE [after STEP] [until STEP]" % (script, n))
                for key, step in (("after", after), ("until", until)):
                    if not step:
                        continue
                    at = next((i for i, l in enumerate(steps) if " ".join(l.split()) == step), None)
                    if at is None:
                        raise RoadError("%s line %d: %s has no step %s" % (script, n, words[1], step))
                    steps = steps[at + 1:] if key == "after" else steps[:at + 1]
                lines += steps
            else:
                lines.append(line)
    return lines


# The marker shot a "server stop" or "server start" line is played as: the harness acts on the server
# once the client has written it, that is once every step before the line has passed.
SERVER_MARKER = "harness-server-%s-%d"


def server_steps(text):
    """The run's text with each "server stop" / "server start" line played as a marker shot, and the
    [(marker, "stop" or "start")] in their order."""
    lines, steps = [], []
    for line in text.splitlines(True):
        words = line.split()
        if len(words) == 2 and words[0] == "server" and words[1] in ("stop", "start"):
            marker = SERVER_MARKER % (words[1], len(steps) + 1)
            steps.append((marker, words[1]))
            lines.append("shot %s\n" % marker)
        else:
            lines.append(line)
    return "".join(lines), steps


def script_parts(script):
    """The script's runs: a line "restart" ends one client run and starts the next on the same
    server store and client folders, as a player's restart of the game."""
    parts = [[]]
    for line in script_lines(script):
        if line.strip() == "restart":
            parts.append([])
        else:
            parts[-1].append(line)
    return ["".join(p) for p in parts]


def continued_road(script):
    """The script a line "continue FILE" names (a path beside the script), or None: the road starts
    where FILE's run ended, with the client started again on that run's server store and folders, as
    a returning player. The saved end of FILE's own run in the same build serves (saved_end); without
    one the harness plays FILE's steps first, so the road's verdict is the same either way."""
    folder = os.path.dirname(os.path.abspath(script))
    with open(script, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if len(words) == 2 and words[0] == "continue":
                return os.path.join(folder, words[1])
            # A road that includes a continuing one whole starts where that one starts.
            if len(words) == 2 and words[0] == "include" and words[1].endswith(".road") and \
                    os.path.isfile(os.path.join(folder, words[1])):
                inner = continued_road(os.path.join(folder, words[1]))
                if inner:
                    return inner
    return None


def included_steps(script, seen=()):
    """A script's steps as another script plays them: no shots, restarts or comments. `seen` holds
    the scripts that include it, so an include cycle is refused."""
    return [l for l in script_lines(script, seen) if l.split()[:1] not in (["shot"], ["restart"]) and not l.startswith("#")]


# A run's folders that a saved end holds: the client's and the server's store.
SAVED_FOLDERS = ("config", "data", "cache", "caches", "documents", "home", "server-data")


def saved_dir(build, script):
    return os.path.join(os.path.abspath(build), "road", "saved", os.path.splitext(os.path.basename(script))[0])


def end_fingerprint(build, script):
    """What a saved end was made with: the client, the script's steps, the packed files and the
    server's code. A save made with anything else is not the end this build's road reaches."""
    import hashlib
    h = hashlib.sha256()
    client = os.stat(os.path.join(build, "client"))
    h.update(b"%d %d\n" % (client.st_size, client.st_mtime_ns))
    h.update("".join(included_steps(script)).encode("utf-8"))
    for name in ("bundle-items.tsv", "bundle-update-items.tsv"):
        for item in read_items(os.path.join(build, name)):
            st = os.stat(item[3])
            h.update(("%s %d %d\n" % ("\t".join(item), st.st_size, st.st_mtime_ns)).encode("utf-8"))
    for root, dirs, files in sorted(os.walk(os.path.join(SERVER, "heroserver"))):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(".py"):
                with open(os.path.join(root, name), "rb") as f:
                    h.update(name.encode("utf-8") + f.read())
    return h.hexdigest()


def saved_end(build, script):
    """The saved end of the script's run in this build (its folder), or None when none is saved or
    it was made with another client, script, bundle or server."""
    folder = saved_dir(build, script)
    try:
        with open(os.path.join(folder, "end.json"), encoding="utf-8") as f:
            meta = json.load(f)
    except (OSError, ValueError):
        return None
    return folder if meta.get("fingerprint") == end_fingerprint(build, script) else None


def continued_by_others(script):
    """Whether a script beside this one continues it: its run then saves its end."""
    script = os.path.abspath(script)
    folder = os.path.dirname(script)
    return any(continued_road(os.path.join(folder, n)) == script
               for n in sorted(os.listdir(folder)) if n.endswith(".road"))


def build_setting(build, name):
    """A cache entry of the build tree ("NAME:TYPE=VALUE" in CMakeCache.txt), or "" without one."""
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
            for line in f:
                key, _, value = line.rstrip("\n").partition("=")
                if key.split(":", 1)[0] == name:
                    return value
    except OSError:
        pass
    return ""


def shot_names(script):
    names = []
    for line in script_lines(script):
        words = line.split()
        if len(words) == 2 and words[0] == "shot":
            names.append(words[1])
    return names


class Road:
    """One private world: folders, ports, bundle, server; the client runs in it."""

    def __init__(self, build):
        self.build = os.path.abspath(build)
        self.client = os.path.join(self.build, "client")
        self.respack = os.path.join(self.build, "respack")
        for need in (self.client, self.respack, os.path.join(self.build, "bundle-items.tsv")):
            if not os.path.exists(need):
                raise RoadError("%s is missing: build the targets client and bundle first" % need)
        self.tmp = tempfile.mkdtemp(prefix="road-")
        names = ("centre", "login", "character", "game", "http")
        self.ports = dict(zip(names, free_ports(len(names))))
        self.server = None
        # The channel SDK's settings in the client's config folder (the server reads them either way).
        self.channel_settings = True
        self.server_log = os.path.join(self.tmp, "server.log")
        self.data_dir = os.path.join(self.tmp, "server-data")
        # The server holds each frame's replies up to this many milliseconds (0: at once).
        self.reply_delay_ms = 0
        # The newer resource version the update server offers, and its status (1 may be skipped, 2
        # required).
        self.update_dir = os.path.join(self.tmp, "bundle-update")
        self.res_status = 1
        # Its resource files at this many bytes a second (0: at full speed).
        self.res_trickle = 0
        # A saved end the world starts from (restore_end), and the game clock's start: the clock at
        # that save, or the fixed start. The clients' frames move it on (the clock files' folder).
        self.continued = None
        self.clock_start = ROAD_CLOCK_START
        self.clock_dir = os.path.join(self.tmp, "clock")
        os.makedirs(self.clock_dir)
        self.client_runs = 0
        # The client is held this many times as long as it plays (0: never held).
        self.slow_client = 0
        self.env = self._environment()

    def _environment(self, root=None):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        root = root or self.tmp
        for var, sub in (("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"),
                         ("EM_CACHES_PATH", "caches"), ("EM_DOCUMENTS_PATH", "documents"), ("HOME", "home")):
            path = os.path.join(root, sub)
            os.makedirs(path, exist_ok=True)
            env[var] = path
        env["EM_BUNDLE_PATH"] = os.path.join(self.tmp, "bundle")
        env.setdefault("LSAN_OPTIONS", "suppressions=" + os.path.join(SOURCE, "tests", "lsan.supp"))
        # The leak check at the client's exit skips thread-local storage: walking the dynamic TLS
        # blocks of the loaded GL and crypto modules now and then crashes the checker itself
        # ("Tracer caught signal 11") after a passing road.
        env["LSAN_OPTIONS"] += ":use_tls=0"
        # A client's reports name their functions even where tools/test runs its tests unsymbolized:
        # one check at one exit a road costs nothing.
        env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":symbolize=1").lstrip(":")
        env["LC_ALL"] = "C.UTF-8"
        env["TZ"] = "UTC"
        # Sound goes nowhere: no device is needed.
        alsoft = os.path.join(root, "alsoft.conf")
        with open(alsoft, "w") as f:
            f.write("drivers=null\n")
        env["ALSOFT_CONF"] = alsoft
        return env

    def make_bundle(self):
        import bundle
        http = "http://127.0.0.1:%d" % self.ports["http"]
        server_xml = os.path.join(self.tmp, "Server.xml")
        with open(server_xml, "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<Server>\n'
                    '  <CenterServer Addr="127.0.0.1" Port="%d"/>\n'
                    '  <UpdateServer Addr="%s/update"/>\n  <PayServer Addr="%s/pay"/>\n</Server>\n'
                    % (self.ports["centre"], http, http))
        items = replace_item(read_items(os.path.join(self.build, "bundle-items.tsv")), "Server.xml", server_xml)
        newer = read_items(os.path.join(self.build, "bundle-update-items.tsv"))
        newer = replace_item(newer, "Server.xml", server_xml)
        base = [i for i in newer if i[1] == "base_data.xml"][0][3]
        with open(base, encoding="utf-8") as f:
            text = f.read()
        if bundle.NOTICE_PAGE_URL not in text:
            raise RoadError("the newer base data does not name the notice page")
        base_copy = os.path.join(self.tmp, "base_data_update.xml")
        with open(base_copy, "w", encoding="utf-8") as f:
            f.write(text.replace(bundle.NOTICE_PAGE_URL, bundle.NOTICE_PAGE_URL.replace(":17080", ":%d" % self.ports["http"])))
        newer = replace_item(newer, "base_data.xml", base_copy)
        bundle.pack(self.respack, items, os.path.join(self.tmp, "bundle", "Resource"), 1)
        for name in bundle.LOOSE:
            shutil.copyfile(os.path.join(SOURCE, "resources", name), os.path.join(self.tmp, "bundle", name))
        # The folders the build's bundle reads by path (the channel SDK's pictures).
        built = os.path.join(self.build, "bundle")
        for name in sorted(os.listdir(built)) if os.path.isdir(built) else ():
            if name != "Resource" and os.path.isdir(os.path.join(built, name)):
                shutil.copytree(os.path.join(built, name), os.path.join(self.tmp, "bundle", name))
        bundle.pack(self.respack, newer, os.path.join(self.tmp, "bundle-update"), 2)

    def open_world(self, tries=3):
        """The bundle made and the server started. The free ports are only free when picked: a road
        beside this one may take one first, and then the world is made again on other ports (the
        bundle names them)."""
        for attempt in range(1, tries + 1):
            self.make_bundle()
            if self.continued:
                self.restore_end(self.continued)
            try:
                self.start_server()
                return
            except RoadError:
                if attempt == tries or "address already in use" not in self.tail(self.server_log).lower():
                    raise
            for made in ("bundle", "bundle-update"):
                shutil.rmtree(os.path.join(self.tmp, made), ignore_errors=True)
            # The channel's settings name the lost HTTP port and are made only when missing: the
            # SDK would send its logins there.
            if os.path.lexists(self.settings_path()):
                os.remove(self.settings_path())
            self.ports = dict(zip(self.ports, free_ports(len(self.ports))))

    def clock_now(self):
        """The game's clock: its start and 1/60 s for every frame this run's clients played."""
        return self.clock_start + game_clock.played(self.clock_dir) * game_clock.FRAME_SECONDS

    def save_end(self, script):
        """This run's folders and server store as the end of SCRIPT, for the roads that continue it;
        the server is stopped first, so its store is whole."""
        self.stop_server()
        folder = saved_dir(self.build, script)
        part = folder + ".part"
        shutil.rmtree(part, ignore_errors=True)
        os.makedirs(part)
        for name in SAVED_FOLDERS:
            shutil.copytree(os.path.join(self.tmp, name), os.path.join(part, name), symlinks=True)
        with open(os.path.join(part, "end.json"), "w", encoding="utf-8") as f:
            json.dump({"fingerprint": end_fingerprint(self.build, script), "clock": self.clock_now(),
                       "http": self.ports["http"]}, f)
        shutil.rmtree(folder, ignore_errors=True)
        os.rename(part, folder)

    def restore_end(self, folder):
        """The world as a saved end left it, on this run's ports: its folders and store, its installed
        resource version replaced by this run's copy of it (whose "Server.xml" names these ports), and
        the channel's settings naming this HTTP port."""
        with open(os.path.join(folder, "end.json"), encoding="utf-8") as f:
            meta = json.load(f)
        for name in SAVED_FOLDERS:
            shutil.rmtree(os.path.join(self.tmp, name), ignore_errors=True)
            shutil.copytree(os.path.join(folder, name), os.path.join(self.tmp, name), symlinks=True)
        installed = os.path.join(self.env["EM_CACHES_PATH"], "Resource", "Resources")
        for name in sorted(os.listdir(installed)) if os.path.isdir(installed) else ():
            fresh = os.path.join(self.tmp, "bundle-update", name)
            if os.path.isfile(fresh):
                shutil.copyfile(fresh, os.path.join(installed, name))
        import plistlib
        settings = self.settings_path()
        if os.path.exists(settings):
            with open(settings, "rb") as f:
                values = plistlib.load(f)
            old, new = "127.0.0.1:%d" % meta["http"], "127.0.0.1:%d" % self.ports["http"]
            values = {k: v.replace(old, new) if isinstance(v, str) else v for k, v in values.items()}
            with open(settings, "wb") as f:
                plistlib.dump(values, f)
            os.chmod(settings, 0o600)
        self.clock_start = float(meta["clock"])

    def settings_path(self):
        """Where the channel SDK's settings are written: the client's config folder, or with the
        client's left without them the server's own."""
        config = self.env["XDG_CONFIG_HOME"] if self.channel_settings else os.path.join(self.tmp, "server-config")
        return os.path.join(config, "heroclient", "lumo_sdk.plist")

    def start_server(self):
        settings = self.settings_path()
        subprocess.run([PYTHON, "-B", "-m", "heroserver.report", "--write-settings", settings,
                        "--base", "http://127.0.0.1:%d/" % self.ports["http"]],
                       cwd=SERVER, env=self.env, check=True, timeout=30)
        # The same start at every start: the clock files tell how far the clients' frames moved it.
        clock = ["--clock-start", repr(self.clock_start), "--clock-frames", self.clock_dir]
        args = [PYTHON, "-B", "-m", "heroserver", "--parent-pid", str(os.getpid()),
                "--data-dir", self.data_dir, "--lumo-settings", settings,
                "--update-dir", self.update_dir, "--res-status", str(self.res_status),
                "--res-trickle", str(self.res_trickle),
                "--name-filter", os.path.join(SOURCE, "resources", "config", "NameFilter.txt"),
                # Any free port: road runs side by side would clash on the default one.
                "--pay-port", "0", "--reply-delay-ms", str(self.reply_delay_ms)] + clock
        for role, port in self.ports.items():
            args += ["--%s-port" % role, str(port)]
        # The payment server checks an order's sign with the key the client was built with.
        server_env = dict(self.env, LUMO_PAY_KEY=build_setting(self.build, "EM_PAY_KEY"))
        log = open(self.server_log, "ab")
        self.server = subprocess.Popen(args, cwd=SERVER, env=server_env, stdout=subprocess.PIPE, stderr=log,
                                       stdin=subprocess.DEVNULL)
        log.close()
        deadline = time.monotonic() + SERVER_START_SECONDS
        line = b""
        while time.monotonic() < deadline and self.server.poll() is None:
            line = self.server.stdout.readline()
            if line.startswith(b"ready "):
                return
        self.stop_server()
        raise RoadError("the embedded server did not start: %s" % self.tail(self.server_log))

    def stop_server(self):
        if self.server is None:
            return
        if self.server.poll() is None:
            self.server.send_signal(signal.SIGTERM)
            try:
                self.server.wait(10)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait(5)
        self.server.stdout.close()
        self.server = None

    def client_environment(self, name):
        """Another client's own folders under the run's (its saved files, caches and the channel's
        settings the server wrote), on the same bundle and server: a second player."""
        env = self._environment(os.path.join(self.tmp, name))
        settings = os.path.join("heroclient", "lumo_sdk.plist")
        if os.path.exists(os.path.join(self.env["XDG_CONFIG_HOME"], settings)):
            os.makedirs(os.path.join(env["XDG_CONFIG_HOME"], "heroclient"), exist_ok=True)
            # Its mode too: the SDK refuses settings others may read.
            shutil.copy2(os.path.join(self.env["XDG_CONFIG_HOME"], settings),
                         os.path.join(env["XDG_CONFIG_HOME"], settings))
        return env

    def run_client(self, script, shots, size=None, server_steps=()):
        return self.run_clients([(script, shots, None)], size, server_steps)[0]

    def act_on_server(self, shots, pending):
        """Stops or starts the server ("stop", "start"; any other action only waits for its marker)
        for each pending (marker, action) whose marker shot the client has written, in their order;
        the ones still waiting."""
        while pending and os.path.exists(os.path.join(shots, pending[0][0] + ".json")):
            _marker, action = pending.pop(0)
            if action == "stop":
                self.stop_server()
            elif action == "start":
                self.start_server()
        return pending

    def next_clock_file(self):
        """The clock file of the next client run, whose frames move the server's clock on."""
        self.client_runs += 1
        return os.path.join(self.clock_dir, "client-%d" % self.client_runs)

    def run_clients(self, runs, size=None, server_steps=()):
        """Each (script, shots, environment or None for the run's own) played by its own client at
        once; [(status, standard output, standard error)] in the same order. Their output goes to
        files: a client blocked on a full pipe would stop its frames while the other waits for it.
        The server steps ((marker, action) of the first run's script) are taken while they play."""
        started = []
        try:
            for index, (script, shots, env) in enumerate(runs):
                os.makedirs(shots, exist_ok=True)
                command = [self.client, "--script", script, "--shots", shots] + (["--size", size] if size else [])
                if index == 0:
                    # The first client's frames are the server's clock (clients at once play alike).
                    command += ["--clock-file", self.next_clock_file()]
                out = tempfile.TemporaryFile(dir=self.tmp)
                err = tempfile.TemporaryFile(dir=self.tmp)
                started.append((subprocess.Popen(command, env=env or self.env, stdin=subprocess.DEVNULL,
                                                 stdout=out, stderr=err), out, err))
            deadline = time.monotonic() + CLIENT_SECONDS * (1 + self.slow_client)
            late = False
            pending = list(server_steps)
            while (pending or self.slow_client) and started[0][0].poll() is None and time.monotonic() < deadline:
                pending = self.act_on_server(runs[0][1], pending)
                if self.slow_client:
                    self.hold([client for client, _, _ in started])
                else:
                    time.sleep(0.05)
            for client, _, _ in started:
                try:
                    client.wait(timeout=max(1, deadline - time.monotonic()))
                except subprocess.TimeoutExpired:
                    client.kill()
                    client.wait()
                    late = True
            results = []
            for client, out, err in started:
                out.seek(0)
                err.seek(0)
                text, errors = out.read(), err.read()
                with open(os.path.join(self.tmp, "client.log"), "ab") as f:
                    f.write(text + errors)
                results.append((client.returncode, text.decode("utf-8", "replace"), errors.decode("utf-8", "replace")))
            if late:
                raise RoadError("the client did not end within %d s:\n%s\nserver log:\n%s"
                                % (CLIENT_SECONDS, "\n".join(r[1][-3000:] for r in results), self.tail(self.server_log)))
            return results
        finally:
            for client, out, err in started:
                if client.poll() is None:
                    client.send_signal(signal.SIGCONT)
                    client.kill()
                    client.wait()
                out.close()
                err.close()

    def hold(self, clients):
        """One turn of a slowed play: the clients play SLOW_TURN_SECONDS, then stand stopped
        slow_client times as long (their frames, and so the game's clock, stand still with them)."""
        time.sleep(SLOW_TURN_SECONDS)
        running = [c for c in clients if c.poll() is None]
        for client in running:
            client.send_signal(signal.SIGSTOP)
        time.sleep(SLOW_TURN_SECONDS * self.slow_client)
        for client in running:
            if client.poll() is None:
                client.send_signal(signal.SIGCONT)

    @staticmethod
    def tail(path, lines=15):
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                return "".join(f.readlines()[-lines:])
        except OSError:
            return ""

    def close(self, keep):
        self.stop_server()
        if keep:
            print("road: kept %s" % self.tmp)
        else:
            shutil.rmtree(self.tmp, ignore_errors=True)


def probe_colour(image, x, y):
    w, h = image.size
    px = min(w - 1, max(0, int(round(x * w / DESIGN[0]))))
    py = min(h - 1, max(0, h - 1 - int(round(y * h / DESIGN[1]))))
    return image.getpixel((px, py))[:3]


def data_lines(path):
    """(line number, text) of a kept file's lines, "#" comments and blank lines left out."""
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if line:
                yield n, line


def read_probes(path):
    probes = []
    for n, line in data_lines(path):
        words = line.split()
        if len(words) != 3 or len(words[2]) != 6:
            raise RoadError("%s:%d: a probe is X Y RRGGBB" % (path, n))
        probes.append((float(words[0]), float(words[1]), tuple(int(words[2][i:i + 2], 16) for i in (0, 2, 4))))
    return probes


# What the shot check reads from a tree; the kept trees are compared without them.
CHECK_KEYS = ("textbox", "lines", "missing", "cover", "opacity", "clips", "fade", "guide")


def without_check_keys(tree):
    if isinstance(tree, dict):
        return {k: without_check_keys(v) for k, v in tree.items() if k not in CHECK_KEYS}
    if isinstance(tree, list):
        return [without_check_keys(v) for v in tree]
    return tree


def shot_findings(shots, names):
    """The shot check's findings on the named shots the run wrote in SHOTS, one "SHOT: PATH: what" a
    line: the trees the client wrote, with their check keys, never the kept ones ("*" texts). A shot
    the run did not write is left to the comparison, which names it."""
    import shotcheck
    return ["%s: %s: %s" % finding for finding in
            shotcheck.check_files([os.path.join(shots, name + ".json") for name in names
                                   if os.path.exists(os.path.join(shots, name + ".json"))])]


# The shots the client keeps by itself on the frame after a window first shows or the guide's line
# changes (seen-N-WINDOW): what a player meets between the script's shots.
SEEN_SHOT = re.compile(r"seen-\d+-[A-Za-z0-9_]+$")


def keep_seen_shots(shots, run):
    """The shots the client kept where a window first showed in run RUN, renamed past those of the
    runs before (each client run counts its own from 1)."""
    for name in seen_shot_names(shots):
        number = int(name.split("-")[1])
        if number >= 1000:
            continue
        for ext in (".json", ".png", ".ground.png"):
            path = os.path.join(shots, name + ext)
            if os.path.exists(path):
                os.replace(path, os.path.join(shots, "seen-%d-%s%s" % (run * 1000 + number, name.split("-", 2)[2], ext)))


def seen_shot_names(shots):
    """The names of the shots the client kept where a window first showed, in the order it kept them."""
    names = [n[:-5] for n in os.listdir(shots) if n.endswith(".json") and SEEN_SHOT.match(n[:-5])] \
        if os.path.isdir(shots) else []
    return sorted(names, key=lambda n: int(n.split("-")[1]))


def wants_check(script):
    with open(script, encoding="utf-8") as f:
        return any(line.strip() == "# shotcheck" for line in f)


def wants_channel_settings(script):
    """False when the script has the line "# no channel settings": the client's config folder then
    holds no channel SDK settings (the server keeps its own copy), as on a machine the channel was
    never set up on."""
    with open(script, encoding="utf-8") as f:
        return not any(line.strip() == "# no channel settings" for line in f)


def window_size(script):
    """The window size a "# size WxH" line of the script asks for, or None for the client's own."""
    with open(script, encoding="utf-8") as f:
        for line in f:
            m = re.fullmatch(r"# size (\d+)x(\d+)", line.strip())
            if m:
                return "%sx%s" % m.groups()
    return None


def contact_sheet(shots, names, out, columns=6, width=320):
    """The named shots side by side, each with its name under it, into one PNG."""
    from PIL import Image, ImageDraw
    height = width * DESIGN[1] // DESIGN[0]
    caption = 18
    rows = max(1, (len(names) + columns - 1) // columns)
    sheet = Image.new("RGB", (columns * width, rows * (height + caption)), (24, 24, 24))
    draw = ImageDraw.Draw(sheet)
    for i, name in enumerate(names):
        path = os.path.join(shots, name + ".png")
        x, y = (i % columns) * width, (i // columns) * (height + caption)
        if os.path.exists(path):
            sheet.paste(Image.open(path).convert("RGB").resize((width, height)), (x, y))
        draw.text((x + 4, y + height + 2), name, fill=(230, 230, 230))
    os.makedirs(os.path.dirname(out), exist_ok=True)
    sheet.save(out, "PNG")


def anchored(kept, new, axis):
    """Whether a box resized along an axis (x 0, y 1) stays where the layout anchors it: its start
    or, for a centred text, its centre (within a point: a half-point rounds either way)."""
    start, size = kept[axis], kept[axis + 2]
    if new[axis] == start:
        return True
    return abs((new[axis] * 2 + new[axis + 2]) - (start * 2 + size)) <= 2


# A count-down in a text ("MM:SS" standing alone; not a clock time's "HH:MM:SS"). The server's timers
# keep the client's frames, but how many frames a road waits on each reply varies by a few between
# runs, and each whole second those few frames cross moves a count-down read later by one.
COUNT_DOWN = re.compile(r"(?<![\d:])(\d{2}):(\d{2})(?![\d:])")
COUNT_DOWN_SLACK_SECONDS = 2


def same_but_count_downs(kept, new):
    """Whether two texts are the same but for their count-downs, each pair at most
    COUNT_DOWN_SLACK_SECONDS apart."""
    if COUNT_DOWN.sub("\0", kept) != COUNT_DOWN.sub("\0", new):
        return False
    seconds = lambda m: int(m[0]) * 60 + int(m[1])
    pairs = list(zip(COUNT_DOWN.findall(kept), COUNT_DOWN.findall(new)))
    return bool(pairs) and all(abs(seconds(a) - seconds(b)) <= COUNT_DOWN_SLACK_SECONDS for a, b in pairs)


def with_new_text(kept, new):
    """The kept widget with the new one's text, its box following the text (its width, and its
    height with the glyphs it holds) where it stays at its start or its centre on each axis, as do
    its glyphs' box and its line count."""
    kept = dict(kept, text=new["text"])
    if isinstance(kept.get("rect"), list) and isinstance(new.get("rect"), list) and \
            len(kept["rect"]) == 4 and len(new["rect"]) == 4 and \
            all(anchored(kept["rect"], new["rect"], axis) for axis in (0, 1)):
        kept["rect"] = new["rect"]
    for key in ("textbox", "lines"):
        if key in kept and key in new:
            kept[key] = new[key]
    return kept


def settled_node(node):
    """The widget where its actions leave it: its "settled" place (box, text box, line count) in
    place of the one the frame drew, without "moving" (whether an action still ran when the shot
    was taken follows when a server's reply landed, not what the shot shows)."""
    if "settled" not in node and "moving" not in node:
        return node
    node = dict(node)
    node.pop("moving", None)
    place = node.pop("settled", None)
    if isinstance(place, dict):
        node.update(place)
    return node


def settled_tree(tree):
    """The tree with every widget where its actions leave it (settled_node), as a kept tree holds it."""
    if isinstance(tree, dict):
        return {k: settled_tree(v) for k, v in settled_node(tree).items()}
    if isinstance(tree, list):
        return [settled_tree(v) for v in tree]
    return tree


def same_tree(kept, new):
    """Whether a shot's tree matches the kept one, every widget where it stands once its actions end
    (settled_node): a widget that moves is compared by its place as any other. A kept text "*"
    stands for a text the run picks itself (a random name, a fight's date): any text matches it, its
    widget's box, glyphs' box and line count following the text (with_new_text). A text with
    count-downs matches one that differs only in them, each by at most COUNT_DOWN_SLACK_SECONDS, its
    boxes following it too."""
    if isinstance(kept, dict) and isinstance(new, dict):
        kept, new = settled_node(kept), settled_node(new)
        if kept.get("text") == "*" and "text" in new:
            kept = with_new_text(kept, new)
        elif isinstance(kept.get("text"), str) and isinstance(new.get("text"), str) and \
                kept["text"] != new["text"] and same_but_count_downs(kept["text"], new["text"]):
            kept = with_new_text(kept, new)
        return kept.keys() == new.keys() and all(same_tree(kept[k], new[k]) for k in kept)
    if isinstance(kept, list) and isinstance(new, list):
        return len(kept) == len(new) and all(same_tree(a, b) for a, b in zip(kept, new))
    return kept == new


# How far past a moving widget's box a probe still counts as on it: the box's whole points and the
# picture's edge pixels. Where the widget stands in another run, that run's tree says, and a probe it
# covers there is not read either.
MOVING_MARGIN = 2


def moving_boxes(tree):
    """The boxes of the widgets the tree marks "moving", where the frame drew each and where it
    settles, each grown by MOVING_MARGIN points."""
    boxes = []

    def walk(node):
        if isinstance(node, dict):
            settled = node.get("settled") if isinstance(node.get("settled"), dict) else {}
            for rect in (node.get("rect"), settled.get("rect")) if node.get("moving") else ():
                if isinstance(rect, list) and len(rect) == 4 and rect[2] > 0 and rect[3] > 0:
                    m = MOVING_MARGIN
                    boxes.append((rect[0] - m, rect[1] - m, rect[0] + rect[2] + m, rect[1] + rect[3] + m))
            for value in node.values():
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)

    walk(tree)
    return boxes


def on_moving(boxes, x, y):
    return any(x0 <= x <= x1 and y0 <= y <= y1 for x0, y0, x1, y1 in boxes)


def compare(name, shots, kept):
    from PIL import Image
    problems = []
    new_json = os.path.join(shots, name + ".json")
    kept_json = os.path.join(kept, name + ".json")
    if not os.path.exists(new_json):
        return ["%s: the run made no shot" % name]
    if not os.path.exists(kept_json):
        return ["%s: no kept shot (tools/test --refresh-road writes it)" % name]
    with open(new_json, encoding="utf-8") as f:
        new_text = f.read()
    with open(kept_json, encoding="utf-8") as f:
        kept_text = f.read()
    kept_tree, new_tree = without_check_keys(json.loads(kept_text)), without_check_keys(json.loads(new_text))
    # The overlay's views (the channel's window) are compared where the kept shot holds them.
    if isinstance(kept_tree, dict) and isinstance(new_tree, dict) and "overlay" not in kept_tree:
        new_tree.pop("overlay", None)
    if isinstance(kept_tree, dict) and isinstance(new_tree, dict):
        new_tree = kept_map_part(new_tree, kept_tree.get("map"))
    if not same_tree(kept_tree, new_tree):
        diff = difflib.unified_diff(kept_text.splitlines(), new_text.splitlines(), "kept/" + name + ".json",
                                    "new/" + name + ".json", lineterm="", n=2)
        problems.append("%s: the window tree differs:\n%s" % (name, "\n".join(list(diff)[:60])))
    probes_path = os.path.join(kept, name + ".probes")
    if os.path.exists(probes_path):
        image = Image.open(os.path.join(shots, name + ".png")).convert("RGBA")
        # A kept probe never lies on a moving widget (a refresh leaves such points out); one that the
        # new run moves a widget over tells nothing about the shot either.
        moving = moving_boxes(json.loads(new_text)) + moving_boxes(json.loads(kept_text))
        for x, y, want in read_probes(probes_path):
            if on_moving(moving, x, y):
                continue
            got = probe_colour(image, x, y)
            if any(abs(a - b) > TOLERANCE for a, b in zip(got, want)):
                problems.append("%s: at %g,%g the colour is %02X%02X%02X, kept %02X%02X%02X"
                                % ((name, x, y) + tuple(got) + tuple(want)))
    else:
        problems.append("%s: no kept probes (tools/test --refresh-road writes them)" % name)
    return problems


def keep_wildcards(old, new):
    """The new tree with the kept "*" texts of the old one where both trees have the same shape;
    whether any was kept."""
    if isinstance(old, dict) and isinstance(new, dict):
        kept = False
        if old.get("text") == "*" and "text" in new and old.get("name") == new.get("name"):
            new["text"] = "*"
            kept = True
        for k in new:
            if k in old:
                kept = keep_wildcards(old[k], new[k]) or kept
        return kept
    if isinstance(old, list) and isinstance(new, list):
        if len(old) == len(new):
            return any([keep_wildcards(a, b) for a, b in zip(old, new)])
        # A widget added beside them or taken away: the children meet by name and order among
        # their namesakes.
        olds, news = named_children(old), named_children(new)
        return any([keep_wildcards(olds[k], news[k]) for k in news if k in olds])
    return False


def named_children(items):
    """The widgets of a list by (name, how many of that name came before it)."""
    seen = {}
    out = {}
    for item in items:
        name = item.get("name") if isinstance(item, dict) else None
        out[(name, seen.get(name, 0))] = item
        seen[name] = seen.get(name, 0) + 1
    return out


def kept_map_part(tree, kept_map):
    """The tree with its map part as a kept shot holds it: only the keys the kept one has (a kept shot
    keeps the map's id; where its characters stand and which motion each plays follows the clock of
    the server's answers), none where the kept shot has no map part."""
    tree = dict(tree)
    if not isinstance(kept_map, dict) or not isinstance(tree.get("map"), dict):
        tree.pop("map", None)
    else:
        tree["map"] = {k: v for k, v in tree["map"].items() if k in kept_map}
    return tree


def _json_line(node):
    return json.dumps(node, ensure_ascii=False, separators=(", ", ": "))


def _widget_text(node, depth):
    pad = "  " * depth
    children = node.get("children") if isinstance(node, dict) else None
    if not isinstance(children, list) or not children:
        return pad + _json_line(node)
    head = _json_line({k: v for k, v in node.items() if k != "children"})
    return (pad + head[:-1] + ', "children": [\n' + ",\n".join(_widget_text(c, depth + 1) for c in children) +
            "\n" + pad + "]}")


def _rows_text(items):
    return "[\n" + ",\n".join(_widget_text(item, 1) for item in items) + "\n]" if items else "[]"


def tree_text(tree):
    """A shot's tree as the client writes it: a widget a line, its children indented under it, so a
    kept tree's diff names the widgets that changed."""
    out = _json_line({k: v for k, v in tree.items() if k not in ("windows", "overlay", "map")})[:-1]
    out += ', "windows": ' + _rows_text(tree.get("windows", []))
    if "overlay" in tree:
        out += ', "overlay": ' + _rows_text(tree["overlay"])
    if "map" in tree:
        out += ', "map": ' + _json_line(tree["map"])
    return out + "}\n"


def refresh(name, shots, kept):
    from PIL import Image
    kept_json = os.path.join(kept, name + ".json")
    new_json = os.path.join(shots, name + ".json")
    old_tree = None
    if os.path.exists(kept_json):
        with open(kept_json, encoding="utf-8") as f:
            old_tree = json.load(f)
    with open(new_json, encoding="utf-8") as f:
        drawn_tree = json.load(f)
    new_tree = settled_tree(drawn_tree)
    if isinstance(new_tree, dict) and isinstance(new_tree.get("map"), dict):
        new_tree = kept_map_part(new_tree, {"id": None})
    if old_tree is not None:
        keep_wildcards(old_tree, new_tree)
    with open(kept_json, "w", encoding="utf-8") as f:
        f.write(tree_text(new_tree))
    probes_path = os.path.join(kept, name + ".probes")
    points = DEFAULT_PROBES
    if os.path.exists(probes_path):
        points = [(x, y) for x, y, _ in read_probes(probes_path)] or DEFAULT_PROBES
    # A point on a moving widget would keep that widget's phase at this run's shot.
    moving = moving_boxes(drawn_tree)
    dropped = [p for p in points if on_moving(moving, *p)]
    for x, y in dropped:
        print("road: %s: the probe at %g,%g lies on a moving widget and is left out" % (name, x, y))
    points = [p for p in points if p not in dropped]
    image = Image.open(os.path.join(shots, name + ".png")).convert("RGBA")
    with open(probes_path, "w", encoding="utf-8") as f:
        f.write("# X Y RRGGBB: design points from the bottom left and the colour there (tools/test --refresh-road)\n")
        for x, y in points:
            f.write("%g %g %02X%02X%02X\n" % ((x, y) + tuple(probe_colour(image, x, y))))


def read_store_checks(path):
    """(line, kind, path, value) of a NAME.store file beside a script: "KIND PATH VALUE" a line, the
    character's stored state KIND (a JSON document), PATH its keys joined by ".", VALUE a JSON value;
    "goods ID COUNT" is the backpack's count of a goods; "account KEY VALUE" a column of the
    character's account (name, main_channel, last_server)."""
    checks = []
    for n, line in data_lines(path):
        words = line.split(None, 2)
        if len(words) != 3:
            raise RoadError("%s:%d: a store check is KIND PATH VALUE" % (path, n))
        try:
            value = json.loads(words[2])
        except ValueError:
            raise RoadError("%s:%d: the value is not JSON" % (path, n))
        checks.append((n, words[0], words[1], value))
    return checks


# The tokens the servers issue (deal, passport and login tokens) are runs of 32 or 40 hex digits,
# as are the signs and checksums the requests carry: no such run belongs in the server's log but the
# game server's order ids, which the payment pages show and the operator's "pay --order" names.
TOKEN_SHAPE = re.compile(r"[0-9a-fA-F]{32,}")


def log_secrets(road):
    """What the server's whole log holds of the run's tokens and keys: every run of hex digits of an
    issued token's size that is no order id, and each key of the channel's settings and the payment
    key it names."""
    sys.path.insert(0, SERVER)
    from heroserver import report
    orders = set()
    store_path = os.path.join(road.data_dir, "players.sqlite")
    if os.path.exists(store_path):
        with sqlite3.connect(store_path) as db:
            orders = {r[0] for r in db.execute("SELECT order_id FROM pay_order").fetchall()}
    keys = {}
    if os.path.exists(road.settings_path()):
        settings = report.load_settings(road.settings_path())
        keys = {k: settings[k] for k in ("DataKey", "ReportKey", "StatisticsKey", "SignKey", "IV") if settings.get(k)}
    pay_key = build_setting(road.build, "EM_PAY_KEY")
    if pay_key:
        keys["the payment key"] = pay_key
    with open(road.server_log, encoding="utf-8", errors="replace") as f:
        text = f.read()
    found = ["the server's log holds %s" % name for name, key in sorted(keys.items()) if key in text]
    found += ["the server's log holds a token: %s" % line.strip()[:200] for line in text.splitlines()
              if any(run not in orders for run in TOKEN_SHAPE.findall(line))]
    return found


def check_store(road, checks):
    """The server store after the run: the one character the road made, its state as the checks say."""
    sys.path.insert(0, SERVER)
    from heroserver.store import Store
    store = Store(os.path.join(road.data_dir, "players.sqlite"))
    try:
        ids = [r[0] for r in store._db.execute("SELECT id FROM character").fetchall()]
        if len(ids) != 1:
            return ["the store holds %d characters, not one" % len(ids)]
        problems = []
        for n, kind, path, want in checks:
            if kind == "account":
                # "account KEY VALUE": the character's account row (name, main_channel, last_server).
                row = store._db.execute("SELECT a.name, a.main_channel, a.last_server FROM account a JOIN character c"
                                        " ON c.account_id = a.id WHERE c.id = ?", (ids[0],)).fetchone()
                got = dict(zip(("name", "main_channel", "last_server"), row)).get(path) if row else None
            elif kind == "goods":
                # "goods ID COUNT": the backpack's count of that goods over all its entries.
                items = (store.state(ids[0], "backpack") or {}).get("items", {}).values()
                got = sum(count for goods, count in items if str(goods) == path)
            else:
                got = store.state(ids[0], kind)
                for key in path.split(".") if path != "." else []:
                    got = got.get(key) if isinstance(got, dict) else None
            if got != want:
                problems.append("store line %d: %s %s is %s, not %s" % (n, kind, path, json.dumps(got), json.dumps(want)))
        return problems
    finally:
        store.close()


def run_script(args):
    script = os.path.abspath(args.script)
    kept = args.kept or os.path.dirname(script)
    names = shot_names(script)
    road = Road(args.build)
    road.channel_settings = wants_channel_settings(script)
    road.reply_delay_ms = args.reply_delay_ms
    road.slow_client = max(0, args.slow_client)
    # A run under delays or held frames is compared only: its shots and end are the plain run's.
    varied = args.reply_delay_ms or args.slow_client
    after = continued_road(script)
    road.continued = saved_end(road.build, after) if after else None
    ok = False
    try:
        road.open_world()
        shots = os.path.join(road.tmp, "shots")
        parts = script_parts(script)
        if after and not road.continued:
            # No saved end of the road it continues: that road's steps first, then the client starts
            # again, as it would on the saved end.
            print("road: no saved end of %s in this build: its steps are played first" % os.path.basename(after))
            parts = ["".join(included_steps(after))] + parts
        with open(script, encoding="utf-8") as f:
            expanded = len(parts) > 1 or any(l.split()[:1] in (["include"], ["continue"]) for l in f)
        for number, text in enumerate(parts, 1):
            played = script
            if expanded:
                played = os.path.join(road.tmp, "run%d.road" % number)
                with open(played, "w", encoding="utf-8") as f:
                    f.write(text)
            text, steps = server_steps(text)
            if steps:
                played = os.path.join(road.tmp, "run%d.road" % number)
                with open(played, "w", encoding="utf-8") as f:
                    f.write(text)
            rc, out, err = road.run_client(played, shots, window_size(script), steps)
            if rc != 0:
                raise RoadError("the client's run %d of %d ended with %d:\n%s\nclient output:\n%s\nserver log:\n%s"
                                % (number, len(parts), rc, err.strip()[-2000:], out[-3000:],
                                   road.tail(road.server_log)))
            keep_seen_shots(shots, number)
            if "device not closed" in err:
                raise RoadError("the client's run %d of %d left its audio device open at exit:\n%s"
                                % (number, len(parts), err.strip()[-2000:]))
        if not varied:
            # The windows these shots show, for the one sheet of every window (sheet.py).
            import sheet
            sheet.record_windows(shots, names, road.build, os.path.splitext(os.path.basename(script))[0])
        # No token or key the run issued or used reaches the server's log (its last lines flushed).
        road.stop_server()
        leaked = log_secrets(road)
        if leaked:
            raise RoadError("\n".join(leaked[:20]))
        store_file = os.path.splitext(script)[0] + ".store"
        if os.path.exists(store_file):
            wrong = check_store(road, read_store_checks(store_file))
            if wrong:
                raise RoadError("\n".join(wrong))
        if continued_by_others(script) and not varied:
            # Played to its end: the roads that continue it start here (its kept shots are compared
            # below, and a difference there is this road's failure, not theirs).
            road.save_end(script)
        checked = wants_check(script)
        if checked:
            contact_sheet(shots, names, os.path.join(road.build, "road", os.path.splitext(os.path.basename(script))[0] + ".png"))
        # Every road's fresh shots are checked, before they are compared or kept: a kept shot with a
        # text that does not fit would make the defect the expected picture.
        problems = shot_findings(shots, names + seen_shot_names(shots))
        if problems:
            raise RoadError("the shot check found:\n" + "\n".join(problems) + "\n(the new shots: %s)" % shots)
        if checked:
            # Its shots are read by the check, not kept: its screens move (tips, particles).
            print("road: %s: %d shots checked" % (os.path.basename(script), len(names)))
            ok = True
            return 0
        if args.refresh:
            for name in names:
                refresh(name, shots, kept)
            print("road: %d kept shots of %s rewritten" % (len(names), os.path.basename(script)))
            ok = True
            return 0
        for name in names:
            problems += compare(name, shots, kept)
        if problems:
            raise RoadError("\n".join(problems) + "\n(the new shots: %s)" % shots)
        print("road: %s: %d shots as kept" % (os.path.basename(script), len(names)))
        ok = True
        return 0
    finally:
        road.close(keep=args.keep or not ok)


def check_malformed(args):
    client = os.path.join(os.path.abspath(args.build), "client")
    tmp = tempfile.mkdtemp(prefix="road-")
    try:
        cases = (("# a comment\n\ntap 1\n", "3: tap wants X Y"),
                 ("wait EntranceWnd\nshot ../outside\n", "2: shot wants a NAME of letters, digits, '_', '-' and '.'"),
                 ("jump\n", "1: unknown step 'jump'"))
        for text, want in cases:
            script = os.path.join(tmp, "bad.road")
            with open(script, "w", encoding="utf-8") as f:
                f.write(text)
            done = subprocess.run([client, "--script", script], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, timeout=60, cwd=tmp)
            err = done.stderr.decode("utf-8", "replace")
            if done.returncode != 2 or err.strip().splitlines()[:1] != [want]:
                raise RoadError("%r: status %d, standard error %r; wanted 2 and %r" % (text, done.returncode, err, want))
            if os.listdir(tmp) != ["bad.road"]:
                raise RoadError("%r: a refused script wrote %s" % (text, os.listdir(tmp)))
        missing = subprocess.run([client, "--script", os.path.join(tmp, "none.road")], stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        if missing.returncode != 2 or not missing.stderr.decode().startswith("0: cannot read the script"):
            raise RoadError("a missing script: status %d, %r" % (missing.returncode, missing.stderr))
        print("road: malformed scripts refused")
        return 0
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def main(argv=None):
    p = argparse.ArgumentParser(prog="road.py")
    p.add_argument("--build", required=True, help="the build tree with client, respack and the bundle")
    p.add_argument("--script", help="the road script")
    p.add_argument("--kept", default="", help="folder of the kept shots (default: the script's)")
    p.add_argument("--refresh", action="store_true", help="rewrite the kept shots from this run")
    p.add_argument("--end-to-end", action="store_true", help="the connection road twice on one store")
    p.add_argument("--two-clients", action="store_true", help="two clients on one server see each other")
    p.add_argument("--malformed", action="store_true", help="the client refuses malformed scripts")
    p.add_argument("--keep", action="store_true", help="keep the run's folder")
    p.add_argument("--reply-delay-ms", type=int, default=0,
                   help="the server holds each frame's replies a random 0..N ms: the kept shots must not change")
    p.add_argument("--slow-client", type=int, default=0,
                   help="the client is held N times as long as it plays: the kept shots must not change")
    args = p.parse_args(argv)
    try:
        if args.malformed:
            return check_malformed(args)
        if args.end_to_end:
            import end_to_end
            return end_to_end.run(Road, args)
        if args.two_clients:
            import two_clients
            return two_clients.run(Road, args)
        if not args.script:
            p.error("--script, --end-to-end or --two-clients")
        return run_script(args)
    except RoadError as e:
        print("road: %s" % e, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
