"""Start-up to the first frame on two cores, beside an EGL hello, measured in one run:

    startup.py --build DIR [--cores 0,1] [--rounds N]

The client (`client --headless --frames 1`: its start, the engine's and the game's set-up, the
launch scene's first frame drawn, swapped and finished) and bench/reference's egl_hello (a
surfaceless EGL display, a pbuffer context, one shader program, one frame drawn, swapped and
finished) are started in turn, --rounds times each (7), under `taskset -c CORES` with llvmpipe on
two threads, each timed from its start to the end of its first frame: the first line of the
client's frame-time record (a pipe here) and of the hello's output. The client
starts as a player's does: in a road world of its own (tests/road/road.py: the embedded server up,
the channel SDK's settings in the client's folders).

Twice: "first start", with an empty shader cache of the GL driver (a new install's first start,
every shader compiled), and "next start", with the cache the run before left (what every later
start meets). Each row gives the median and the range over the rounds, and the client's median
over the hello's beside the goal of 2.5."""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "road"))
import road  # noqa: E402

GOAL = 2.5


def run(command, env, cores, tmp):
    """Milliseconds from the start of the program to the end of its first frame: the first line of
    its frame-time record (a pipe, for the client) or of its output (the hello)."""
    fifo = os.path.join(tmp, "frames.fifo")
    if os.path.exists(fifo):
        os.remove(fifo)
    os.mkfifo(fifo)
    client = "--frames" in command
    full = ["taskset", "-c", cores] + command + (["--frame-times", fifo] if client else [])
    start = time.monotonic()
    program = subprocess.Popen(full, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL if client else subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        if client:
            # Opening the pipe waits for the client to open it for writing.
            with open(fifo, encoding="utf-8") as f:
                line = f.readline()
        else:
            line = program.stdout.readline().decode("utf-8", "replace")
        ms = (time.monotonic() - start) * 1e3
        program.wait(timeout=120)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    if not line or program.returncode != 0:
        raise RuntimeError("%s: no first frame (status %s)" % (command[0], program.returncode))
    return ms


def main(argv=None):
    p = argparse.ArgumentParser(prog="startup.py")
    p.add_argument("--build", required=True, help="the release tree with client, bundle and bench/egl_hello")
    p.add_argument("--cores", default="0,1", help="the two cores both run on")
    p.add_argument("--rounds", type=int, default=7, help="starts of each program per row (7)")
    args = p.parse_args(argv)
    client = [os.path.join(args.build, "client"), "--headless", "--frames", "1"]
    hello = [os.path.join(args.build, "bench", "egl_hello")]
    rows = {}
    tmp = tempfile.mkdtemp(prefix="bench-startup-")
    world = road.Road(os.path.abspath(args.build))
    try:
        world.open_world()
        for _ in range(max(1, args.rounds)):
            for kind in ("first start", "next start"):
                for name, command in (("client", client), ("egl hello", hello)):
                    env = dict(world.env) if name == "client" else dict(os.environ)
                    env["LP_NUM_THREADS"] = "2"
                    if name != "client":
                        env["XDG_CACHE_HOME"] = os.path.join(tmp, "hello_cache")
                    if kind == "first start":
                        shutil.rmtree(os.path.join(env["XDG_CACHE_HOME"], "mesa_shader_cache"), ignore_errors=True)
                    rows.setdefault((kind, name), []).append(run(command, env, args.cores, tmp))
    except (RuntimeError, subprocess.TimeoutExpired, road.RoadError) as e:
        print("startup: %s" % e, file=sys.stderr)
        return 1
    finally:
        world.close(False)
        shutil.rmtree(tmp, ignore_errors=True)
    print("start to the end of the first frame, cores %s, %d rounds: median ms (lowest..highest)"
          % (args.cores, max(1, args.rounds)))
    for kind in ("first start", "next start"):
        medians = {}
        for name in ("client", "egl hello"):
            values = rows[(kind, name)]
            medians[name] = statistics.median(values)
            print("%-12s %-10s %8.1f  (%.1f..%.1f)" % (kind, name, medians[name], min(values), max(values)))
        ratio = medians["client"] / medians["egl hello"] if medians["egl hello"] else 0
        print("%-12s %-10s %8.2f  goal <= %.1f" % (kind, "ratio", ratio, GOAL))
    return 0


if __name__ == "__main__":
    sys.exit(main())
