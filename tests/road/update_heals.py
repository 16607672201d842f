"""Whatever a release or a hand left in the cache, the next start of the real client reaches the
update check, asks the server and, given an honest required update, installs it and shows the
notice (update_heals.py --build BUILD --killat KILLAT):

- lists naming a folder like the update's own files, files adding up past a count, or a name too
  long to stage are refused before any fetch; a folder an earlier client left at those names goes;
- a release that verifies whole but names no start tables installs, and the next start still asks
  the server: the bundle's own set starts the game and the update installs again;
- the resource folder removed, or a caches folder holding only a "debug.xml";
- a server trickling the changed package at 2 bytes a second: the download fails within a minute;
- a start killed at every file-changing call of its recovery from a half-done install (killat).

Each case runs in a world of its own (road.Road: the embedded server on free ports, the client's
folders), the server offering its update as required. After the honest update the installed list
and every installed file are the served ones."""
import argparse
import hashlib
import json
import os
import shutil
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import road  # noqa: E402

SCRAMBLE_KEY = 0xA7
REQUIRED = 2

# The honest required update, accepted, installed, and the notice of its base data.
UPDATE_STEPS = "wait MessageBoxWnd 3000\ntap 375 270\nwait NoticeWnd 3000\n"
# The notice alone: the served set is in place and nothing is offered.
NOTICE_STEPS = "wait NoticeWnd 3000\n"
# As far as the update's first box (the offer or the failure): the server was asked.
BOX_STEPS = "wait MessageBoxWnd 3000\n"
# The offer accepted and the install let run, whatever it then shows.
ACCEPT_STEPS = "wait MessageBoxWnd 3000\ntap 375 270\nidle 600\n"


def _scramble(data):
    return bytes(b ^ SCRAMBLE_KEY if b not in (0, SCRAMBLE_KEY) else b for b in data)


def read_list(path):
    """The header words and the JSON of a "res_hash"."""
    with open(path, "rb") as f:
        raw = f.read()
    payload = zlib.decompress(raw[40:40 + int.from_bytes(raw[36:40], "little")])
    return raw[12:32], json.loads(_scramble(payload).decode("utf-8"))


def write_list(path, words, datas_json):
    """A "res_hash" with the given header words and "Datas" text (written as it stands, so a test may
    put numbers no JSON library writes)."""
    text = ('{"Datas": {%s}}\n' % datas_json).encode("utf-8")
    payload = zlib.compress(_scramble(text))
    out = bytearray(b"XPKG0090" + b"\0" * 32)
    out[12:32] = words
    out[32:36] = len(text).to_bytes(4, "little")
    out[36:40] = len(payload).to_bytes(4, "little")
    out += payload
    out[8:12] = len(out).to_bytes(4, "little")
    with open(path, "wb") as f:
        f.write(out)


def entries_json(datas, extra=()):
    """The entries of a parsed list as JSON text, each (name, text) of `extra` after them."""
    parts = ["%s: %s" % (json.dumps(k), json.dumps(v)) for k, v in datas.items()]
    parts += ["%s: %s" % (json.dumps(k), v) for k, v in extra]
    return ", ".join(parts)


def md5(path):
    with open(path, "rb") as f:
        return hashlib.md5(f.read()).hexdigest()


class Case:
    def __init__(self, build, killat):
        self.world = road.Road(build)
        self.world.res_status = REQUIRED
        self.killat = killat
        self.world.open_world()
        self.honest = self.world.update_dir
        self.caches = os.path.join(self.world.env["EM_CACHES_PATH"], "Resource")
        self.installed = os.path.join(self.caches, "Resources")

    def close(self, keep=False):
        self.world.close(keep)

    def serve(self, folder):
        self.world.stop_server()
        self.world.update_dir = folder
        self.world.start_server()

    def hostile(self, change):
        """A copy of the honest release whose list `change(words, datas)` writes anew."""
        folder = os.path.join(self.world.tmp, "hostile")
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(self.honest, folder)
        words, data = read_list(os.path.join(self.honest, "res_hash"))
        change(folder, words, data["Datas"])
        return folder

    def play(self, steps, wrap=None):
        """The client's run of `steps` (wrapped in `wrap`'s command, as killat); (status, output)."""
        script = os.path.join(self.world.tmp, "steps.road")
        with open(script, "w", encoding="utf-8") as f:
            f.write(steps)
        shots = tempfile.mkdtemp(dir=self.world.tmp, prefix="shots-")
        client = self.world.client
        if wrap:
            wrapper = os.path.join(self.world.tmp, "wrapped-client")
            with open(wrapper, "w", encoding="utf-8") as f:
                f.write("#!/bin/sh\nexec %s \"$@\"\n" % " ".join("'%s'" % w for w in wrap))
            os.chmod(wrapper, 0o755)
            self.world.client = wrapper
        try:
            status, out, err = self.world.run_client(script, shots)
        finally:
            self.world.client = client
        return status, out + err

    def expect_update_installs(self, what):
        """The honest server, and a start that installs its update and shows the notice."""
        self.serve(self.honest)
        status, out = self.play(UPDATE_STEPS)
        if status != 0:
            raise road.RoadError("%s: the honest update did not reach the notice (%d):\n%s"
                                 % (what, status, out[-4000:]))
        self.expect_served_set(what)

    def expect_served_set(self, what):
        served = os.path.join(self.installed, "res_hash")
        if not os.path.isfile(served) or md5(served) != md5(os.path.join(self.honest, "res_hash")):
            raise road.RoadError("%s: the installed list is not the served one" % what)
        for top, dirs, files in os.walk(self.installed):
            dirs[:] = [d for d in dirs if d != "temp"]
            for name in files:
                relative = os.path.relpath(os.path.join(top, name), self.installed)
                fresh = os.path.join(self.honest, relative)
                if os.path.isfile(fresh) and md5(fresh) != md5(os.path.join(top, name)):
                    raise road.RoadError("%s: %s is not the served file" % (what, relative))
        for own in ("install.journal", ".install.journal.new", "temp"):
            if os.path.lexists(os.path.join(self.installed, own)):
                raise road.RoadError("%s: %s is left after the install" % (what, own))


def refused_lists(build, killat):
    """Lists refused before any fetch, each followed by the honest update; the folders an earlier
    client let such a list leave go at the next start."""
    def extra(dst, size=600):
        return lambda folder, words, datas: write_list(
            os.path.join(folder, "res_hash"), words,
            entries_json(datas, [("zz.bin", '{"Hash": "%s", "Src": "resources/", "Dst": %s, "Size": %s}'
                                  % ("0" * 32, json.dumps(dst), size))]))
    cases = [
        ("a folder named like the list", extra("res_hash/zz.pkg"), "res_hash"),
        ("a folder named like the journal", extra("install.journal/x"), "install.journal"),
        ("a folder named like the journal being written", extra(".install.journal.new/x"), ".install.journal.new"),
        ("sizes past a signed count", extra("zz.pkg", "9223372036854775807"), None),
        ("a name too long to be staged", extra("z" * 254), None),
    ]
    for what, change, leftover in cases:
        case = Case(build, killat)
        try:
            case.serve(case.hostile(change))
            status, out = case.play(BOX_STEPS)
            if status != 0 or "refused" not in out and "unreadable" not in out:
                raise road.RoadError("%s: the list was not refused (%d):\n%s" % (what, status, out[-4000:]))
            if leftover:
                # What an earlier client left of the same list: a folder at the update's own name.
                os.makedirs(os.path.join(case.installed, leftover, "pkg"), exist_ok=True)
                with open(os.path.join(case.installed, leftover, "pkg", "zz.pkg"), "wb") as f:
                    f.write(b"left by an earlier client")
            case.expect_update_installs(what)
            print("update_heals: %s: refused, then the honest update installed" % what)
        finally:
            case.close()


def unstartable_release(build, killat):
    """A release without "Language.xml" and "base_data.xml" installs; the next start asks the server
    again on the bundle's own set, and the honest update installs."""
    what = "a release without its start tables"
    case = Case(build, killat)
    try:
        def drop(folder, words, datas):
            for name in ("Language.xml", "base_data.xml"):
                datas.pop(name)
            write_list(os.path.join(folder, "res_hash"), words, entries_json(datas))
        case.serve(case.hostile(drop))
        status, out = case.play(ACCEPT_STEPS)
        if status != 0:
            raise road.RoadError("%s: the start that installed it ended badly (%d):\n%s" % (what, status, out[-4000:]))
        status, out = case.play(BOX_STEPS)
        if status != 0 or "cannot start the game" not in out:
            raise road.RoadError("%s: the next start did not reach the update check on the bundle's set (%d):\n%s"
                                 % (what, status, out[-4000:]))
        case.expect_update_installs(what)
        print("update_heals: %s: the next start fell back and the honest update installed" % what)
    finally:
        case.close()


def trickling_server(build, killat):
    """A server that sends the changed package at 2 bytes a second: within about a minute the download
    fails as a silent one does, the failure box shows, and the next start installs the honest update."""
    what = "a trickling server"
    case = Case(build, killat)
    try:
        case.world.res_trickle = 2
        case.serve(case.honest)
        # The offer accepted; then the failure box, over a minute later (60 frames a second at most).
        status, out = case.play(ACCEPT_STEPS.replace("idle 600", "gone MessageBoxWnd 600\nwait MessageBoxWnd 9000"))
        if status != 0:
            raise road.RoadError("%s: no failure box after the trickle (%d):\n%s" % (what, status, out[-4000:]))
        case.world.res_trickle = 0
        case.expect_update_installs(what)
        print("update_heals: %s: failed as silence does, then the honest update installed" % what)
    finally:
        case.close()


def missing_root(build, killat):
    """The resource folder gone with its caches folder kept, or a caches folder made only for a
    "debug.xml"."""
    for what, installed_first in (("the resource folder removed", True),
                                  ("a caches folder holding only debug.xml", False)):
        case = Case(build, killat)
        try:
            if installed_first:
                case.expect_update_installs(what + " (the first install)")
                shutil.rmtree(case.installed)
            else:
                os.makedirs(case.caches, exist_ok=True)
                with open(os.path.join(case.caches, "debug.xml"), "w", encoding="utf-8") as f:
                    f.write("<Debug>\n  <ShowFPS>0</ShowFPS>\n</Debug>\n")
            case.expect_update_installs(what)
            print("update_heals: %s: the honest update installed" % what)
        finally:
            case.close()


def killed_recovery(build, killat):
    """A start killed at every file-changing call while it recovers a half-done install: each next
    start comes back whole and shows the notice with the served set installed."""
    what = "a recovery killed"
    case = Case(build, killat)
    try:
        # The install as a process killed right after its journal leaves it: the changed package and
        # the list staged beside their places, the journal committed, nothing moved yet.
        before = os.path.join(case.world.tmp, "half-done")
        os.makedirs(os.path.join(before, "Resources"))
        staged = [("config.pkg", ".config.pkg.stage.1.0"), ("res_hash", ".res_hash.stage.1.1")]
        for target, name in staged:
            shutil.copyfile(os.path.join(case.honest, target), os.path.join(before, "Resources", name))
        with open(os.path.join(before, "Resources", "install.journal"), "w", encoding="utf-8") as f:
            f.write("install 1\ncommit\n" + "".join("%s\t%s\t-\n" % s for s in staged) + "end\n")

        def settled():
            for _top, _dirs, files in os.walk(case.installed):
                if any(n == "install.journal" or ".stage." in n or ".backup." in n for n in files):
                    return False
            return True

        calls = 0
        settled_runs = 0
        midway = 0
        for step in range(1, 200):
            shutil.rmtree(case.caches, ignore_errors=True)
            shutil.copytree(before, case.caches, symlinks=True)
            status, out = case.play(NOTICE_STEPS, [killat, str(step), case.world.client])
            killed = "killed at" in out
            settled_runs += settled()
            # Killed inside the recovery itself: its journal still there, a staged file already moved.
            midway += os.path.isfile(os.path.join(case.installed, "install.journal")) and not all(
                os.path.isfile(os.path.join(case.installed, name)) for _target, name in staged)
            # The next start: whole, and on to the notice. A committed journal left is finished by its
            # recovery, so the update is offered only when the kill left neither it nor the new list.
            installed_list = os.path.join(case.installed, "res_hash")
            served = os.path.isfile(os.path.join(case.installed, "install.journal")) or (
                os.path.isfile(installed_list) and md5(installed_list) == md5(os.path.join(case.honest, "res_hash")))
            status, out = case.play(NOTICE_STEPS if served else UPDATE_STEPS)
            if status != 0:
                raise road.RoadError("%s at call %d: the next start did not reach the notice (%d):\n%s"
                                     % (what, step, status, out[-4000:]))
            case.expect_served_set("%s at call %d" % (what, step))
            calls = step
            # Once the recovery has made all its changes before the kill, every one of its calls has
            # been a kill point (the one after it too).
            if not killed or settled_runs >= 2:
                break
        if calls < 4 or not midway:
            raise road.RoadError("%s: %d calls, %d kills inside the recovery" % (what, calls, midway))
        print("update_heals: %s at each of %d calls (%d half way through): every next start was whole and "
              "showed the notice" % (what, calls, midway))
    finally:
        case.close()


def main(argv=None):
    p = argparse.ArgumentParser(prog="update_heals.py")
    p.add_argument("--build", required=True, help="the build tree (client, respack, bundle)")
    p.add_argument("--killat", required=True, help="the killat program")
    p.add_argument("--only", default="", help="one group: refused, unstartable, root, trickle, killed")
    args = p.parse_args(argv)
    groups = [("refused", refused_lists), ("unstartable", unstartable_release), ("root", missing_root),
              ("trickle", trickling_server), ("killed", killed_recovery)]
    failed = 0
    for name, run in groups:
        if args.only and args.only != name:
            continue
        try:
            run(args.build, os.path.abspath(args.killat))
        except road.RoadError as e:
            failed += 1
            print("update_heals: FAILED: %s" % e)
    ran = len([g for g in groups if not args.only or args.only == g[0]])
    print("%d passed, %d failed" % (ran - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
