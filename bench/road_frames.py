"""Frame times of the game's screens on two cores, measured in one run:

    road_frames.py --build DIR [--cores 0,1] [--script FILE ...] [--against CLIENT] [--rounds N]

Each road script is played from a new character against the embedded server (a private world of
the road harness a play, its "include" lines expanded) by the client under `taskset -c CORES` with
llvmpipe on two threads, writing `--frame-times`. The frames of each step after a line
"# frames NAME" make the row NAME; a script without such a line gives its last idle or swipe step's,
named after the script. bench/main_screen.road: the main screen at rest over the map under the
opening guide's first line, 300 frames; bench/after_guide.road plays the opening guide to its end
and gives the main screen free to play, a dungeon fight on AUTO and its won result. Every script is
played --rounds times (3), each round a new world: a row gives the median of the rounds' medians
and of their 99th percentiles, each with its range over the rounds (lowest..highest), so a round
that met a busy machine shows as a range, not as a shifted number.

Beside them, on the same cores: the engine's own loop on an empty scene (bench_frame's empty
director frame: the scheduler, the clear, the swap and glFinish), and bench_battle_screen's
synthetic battle frame (the bench world's map, ten fighters without armatures and with stand-in
pictures, the battle screen and numbers in flight: not the game's fight, which is the "battle"
row). The goals: p99 <= 16.7 ms, median <= 10 ms.

The machine may be shared: `--against CLIENT` plays every script with a second client build too
(another tree's, e.g. main's), alternating with this tree's round by round, so that both meet the
same load; each row then shows both and their ratio.

Resident memory: the client's peak (VmHWM) over each play of bench/main_screen.road, which ends on
the main screen, beside the peak of an empty-scene program (bench_frame's empty director frame on
the same surface and driver) measured in the same rounds; the goal is at most twice as much. The
EGL hello (bench/reference: a context, a clear and a swap, no engine) is printed beside them, for
reference only. Below the row, what held the main screen's peak: the client's resident pages by the
kind of mapping they lie in (its heap and anonymous memory, where the driver keeps the textures and
buffers and the engine its caches; the GL driver's code and data; the client program; the other
libraries; mapped files), as read when its peak last rose."""
import argparse
import json
import os
import re
import statistics
import subprocess
import tempfile
import time
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "road"))
import road  # noqa: E402

GOAL_P99_MS = 16.7
GOAL_MEDIAN_MS = 10.0
GOAL_MEMORY_RATIO = 2.0
# A whole guide and a fight on two loaded cores take longer than a road test's client.
PLAY_SECONDS = 900


def percentile(values, fraction):
    ordered = sorted(values)
    if not ordered:
        return 0.0
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def measured_steps(lines):
    """(name, line number) of each step whose frames are measured: the step after each
    "# frames NAME" line, else the last idle or swipe step (named after nothing)."""
    steps = []
    name = None
    last = 0
    for number, text in enumerate(lines, 1):
        words = text.split()
        if words[:2] == ["#", "frames"] and len(words) > 2:
            name = " ".join(words[2:])
        elif words and not words[0].startswith("#"):
            if name is not None:
                steps.append((name, number))
                name = None
            if words[0] in ("idle", "swipe"):
                last = number
    return steps or [(None, last)]


def peak_resident_kb(pid):
    """VmHWM of a running process in kB, 0 once it has gone."""
    try:
        with open("/proc/%d/status" % pid, encoding="utf-8") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except (OSError, ValueError):
        pass
    return 0


# Mappings of the GL driver: the rasteriser, its compiler and the dispatch libraries.
DRIVER_MAPPINGS = ("_dri.so", "libLLVM", "libgallium", "libEGL", "libGLES", "libglapi", "libGLdispatch")


def resident_by_kind(pid, client):
    """The process's resident kB by the kind of mapping they lie in, from /proc/PID/smaps; {} once
    it has gone."""
    kinds = {}
    kind = None
    try:
        with open("/proc/%d/smaps" % pid, encoding="utf-8", errors="replace") as f:
            for line in f:
                words = line.split()
                if not words:
                    continue
                if re.match(r"^[0-9a-f]+-[0-9a-f]+$", words[0]):
                    path = words[5] if len(words) > 5 else ""
                    if not path or path.startswith("[heap]") or path.startswith("[anon"):
                        kind = "heap and anonymous"
                    elif path.startswith("["):
                        kind = "stacks and kernel pages"
                    elif any(name in path for name in DRIVER_MAPPINGS):
                        kind = "GL driver code and data"
                    elif os.path.realpath(path) == client:
                        kind = "client program"
                    elif ".so" in os.path.basename(path):
                        kind = "other libraries"
                    else:
                        kind = "mapped files"
                elif words[0] == "Rss:" and kind:
                    kinds[kind] = kinds.get(kind, 0) + int(words[1])
    except (OSError, ValueError, IndexError):
        return {}
    return kinds


def record(build, script, client, cores, shader_cache=None, memory=None, holders=None):
    """One play of the script by the client, in a world of its own (a new character, a first start),
    its "server stop" / "server start" lines taken by the harness as the road tests take them: the
    script's lines and one (ms, script line, [screen events]) a frame. The GL driver keeps the
    shaders it compiled in `shader_cache` when given (shared by the plays that name it), else in
    the world's own new cache folder. `memory`, a list, receives the client's peak resident kB as
    last read while it ran, and `holders` its resident kB by kind of mapping when that peak rose."""
    world = road.Road(build)
    world.channel_settings = road.wants_channel_settings(script)
    # A road that continues another starts from that road's saved end, as road.py starts it.
    after = road.continued_road(script)
    world.continued = road.saved_end(build, after) if after else None
    if after and not world.continued:
        raise road.RoadError("%s continues %s, whose end this build has not saved: play it once with road.py"
                             % (os.path.basename(script), os.path.basename(after)))
    try:
        world.open_world()
        lines = road.script_lines(script)
        if any(line.strip() == "restart" for line in lines):
            raise road.RoadError("%s: a script with a restart is not timed" % script)
        text, pending = road.server_steps("".join(lines))
        played = os.path.join(world.tmp, "played.road")
        with open(played, "w", encoding="utf-8") as f:
            f.write(text)
        times = os.path.join(world.tmp, "frames.txt")
        shots = os.path.join(world.tmp, "shots")
        os.makedirs(shots, exist_ok=True)
        env = dict(world.env, LP_NUM_THREADS="2")
        if shader_cache:
            env["MESA_SHADER_CACHE_DIR"] = shader_cache
        with tempfile.TemporaryFile(dir=world.tmp) as err:
            size = road.window_size(script)
            # The server keeps the client's clock, as in a road: a fight's claim is judged by it.
            client_run = subprocess.Popen(["taskset", "-c", cores, client or world.client, "--script", played,
                                           "--shots", shots, "--frame-times", times,
                                           "--clock-file", world.next_clock_file()]
                                          + (["--size", size] if size else []), env=env,
                                          stdin=subprocess.DEVNULL, stdout=err, stderr=subprocess.STDOUT)
            deadline = time.monotonic() + PLAY_SECONDS
            peak = 0
            held = {}
            client_path = os.path.realpath(client or world.client)
            while client_run.poll() is None and time.monotonic() < deadline:
                pending = world.act_on_server(shots, pending)
                now = peak_resident_kb(client_run.pid)
                if now > peak and holders is not None:
                    held = resident_by_kind(client_run.pid, client_path) or held
                peak = max(peak, now)
                time.sleep(0.05)
            if memory is not None:
                memory.append(peak)
            if holders is not None and held:
                holders.append(held)
            if client_run.poll() is None:
                client_run.kill()
                client_run.wait()
                raise road.RoadError("%s: the client did not end within %d s" % (script, PLAY_SECONDS))
            if client_run.returncode != 0:
                err.seek(0)
                raise road.RoadError("%s: status %d\n%s" % (script, client_run.returncode,
                                                           err.read().decode("utf-8", "replace")[-2000:]))
        frames = []
        with open(times, encoding="utf-8") as f:
            for line in f:
                words = line.split()
                if len(words) >= 2:
                    frames.append((float(words[0]), int(words[1]), words[2:]))
        return lines, frames
    finally:
        world.close(False)


def play(build, script, client, cores, memory=None, holders=None):
    """The frame times of each measured step of one play of the script: {name: [ms, ...]}."""
    lines, frames = record(build, script, client, cores, memory=memory, holders=holders)
    steps = measured_steps(lines)
    by_line = {line: [] for _, line in steps}
    for ms, line, _ in frames:
        if line in by_line:
            by_line[line].append(ms)
    base = os.path.basename(script)
    return {(base if name is None else name): by_line[line] for name, line in steps}


def bench_cases(build, program, pattern, cores):
    """The cases of one benchmark program run on the cores, by name: their JSON records."""
    bench = os.path.join(build, "bench", program)
    if not os.path.exists(bench):
        return {}
    # The program's own log lines go to standard output too: the records go to a file.
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(["taskset", "-c", cores, bench, "--benchmark_filter=" + pattern,
                        "--benchmark_out=" + out.name, "--benchmark_out_format=json"],
                       env=dict(os.environ, LP_NUM_THREADS="2"), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=280)
        try:
            with open(out.name, encoding="utf-8") as f:
                cases = json.load(f).get("benchmarks", [])
        except (OSError, ValueError):
            cases = []
    return {re.sub(r"/.*", "", c["name"]): c for c in cases}


def empty_scene(build, cores):
    case = bench_cases(build, "bench_frame", "BM_EmptySceneFrame$", cores).get("BM_EmptySceneFrame")
    if not case:
        return 0.0
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}.get(case.get("time_unit", "ns"), 1e-6)
    return float(case["real_time"]) * scale


def empty_scene_peak_kb(build, cores, program="bench_frame", arguments=("--benchmark_filter=BM_EmptySceneFrame$",),
                        holders=None):
    """The peak resident kB of the empty-scene program: bench_frame's empty director frame alone;
    `holders`, a list, receives its resident kB by kind of mapping when its peak last rose."""
    bench = os.path.join(build, "bench", program)
    if not os.path.exists(bench):
        return 0
    run = subprocess.Popen(["taskset", "-c", cores, bench] + list(arguments),
                           env=dict(os.environ, LP_NUM_THREADS="2"), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    peak = 0
    held = {}
    while holders is not None and run.poll() is None:
        now = peak_resident_kb(run.pid)
        if now > peak:
            held = resident_by_kind(run.pid, os.path.realpath(bench)) or held
        peak = max(peak, now)
        time.sleep(0.02)
    _, status, usage = os.wait4(run.pid, 0) if run.returncode is None else (0, 0, None)
    if usage is not None:
        run.returncode = os.waitstatus_to_exitcode(status)
    if holders is not None and held:
        holders.append(held)
    if run.returncode != 0:
        return 0
    return usage.ru_maxrss if usage is not None else peak


def battle_frames(build, cores):
    """The whole battle frame (map, ten fighters, the battle screen, numbers in flight) of
    bench_battle_screen: its median and 99th percentile."""
    case = bench_cases(build, "bench_battle_screen", "BM_MapAndFighters|BM_BattleScreen", cores).get("BM_BattleScreen")
    return (float(case["median_ms"]), float(case["p99_ms"])) if case else None


def load():
    try:
        with open("/proc/loadavg", encoding="utf-8") as f:
            return " ".join(f.read().split()[:3])
    except OSError:
        return "?"



def round_stats(rounds):
    """(median, p99, frames) of each round that has frames."""
    return [(statistics.median(v), percentile(v, 0.99), len(v)) for v in rounds if v]


def spread(values):
    """The median of the values and their range, as text."""
    if not values:
        return "%8s %15s" % ("-", "")
    return "%8.2f %15s" % (statistics.median(values), "(%.2f..%.2f)" % (min(values), max(values)))


def main(argv=None):
    p = argparse.ArgumentParser(prog="road_frames.py")
    p.add_argument("--build", required=True, help="the release tree with client, respack, bundle and bench_frame")
    p.add_argument("--cores", default="0,1", help="the two cores the client runs on")
    p.add_argument("--script", action="append",
                   help="a road script (default: bench/main_screen.road and bench/after_guide.road)")
    p.add_argument("--against", help="a second client build, played alternately with this tree's")
    p.add_argument("--rounds", type=int, default=3, help="plays of each script by each client (3)")
    args = p.parse_args(argv)
    scripts = args.script or [os.path.join(HERE, "main_screen.road"), os.path.join(HERE, "after_guide.road")]
    clients = [None] + ([os.path.abspath(args.against)] if args.against else [])
    rounds = max(1, args.rounds)
    try:
        print("load average before: %s" % load())
        if args.against:
            print("against: %s" % clients[1])
        empty = empty_scene(args.build, args.cores)
        # name -> client index -> one list of frame times a round
        frames = {}
        order = []
        # kB: the empty-scene program's peaks, and each client's on the main screen.
        empty_memory = []
        empty_holders = []
        hello_memory = []
        main_memory = [[] for _ in clients]
        main_holders = [[] for _ in clients]
        for _ in range(rounds):
            empty_memory.append(empty_scene_peak_kb(args.build, args.cores, holders=empty_holders))
            hello_memory.append(empty_scene_peak_kb(args.build, args.cores, "egl_hello", ()))
            for script in scripts:
                for index, client in enumerate(clients):
                    main_screen = os.path.basename(script) == "main_screen.road"
                    played = play(args.build, script, client, args.cores, main_memory[index] if main_screen else None,
                                  main_holders[index] if main_screen else None)
                    for name, values in played.items():
                        if name not in frames:
                            frames[name] = [[] for _ in clients]
                            order.append(name)
                        frames[name][index].append(values)
        battle = battle_frames(args.build, args.cores)
        print("load average after: %s" % load())
        print("%d rounds; median of the rounds' values (lowest..highest round)" % rounds)
        print("%-44s %24s %24s %7s" % ("frames on cores " + args.cores, "median_ms (range)", "p99_ms (range)",
                                        "frames"))
        print("%-44s %8.2f" % ("empty scene: director frame (bench_frame)", empty))
        goals = "goals: median <= %.1f, p99 <= %.1f" % (GOAL_MEDIAN_MS, GOAL_P99_MS)
        for name in order:
            rows = [round_stats(r) for r in frames[name]]
            stats = rows[0]
            medians = [m for m, _, _ in stats]
            p99s = [q for _, q, _ in stats]
            count = sum(n for _, _, n in stats)
            median = statistics.median(medians) if medians else 0.0
            print("%-44s %s %s %7d   median/empty %.1f; %s"
                  % (name, spread(medians), spread(p99s), count, median / empty if empty else 0, goals))
            if len(rows) > 1:
                other = rows[1]
                other_medians = [m for m, _, _ in other]
                other_p99s = [q for _, q, _ in other]
                om = statistics.median(other_medians) if other_medians else 0.0
                op = statistics.median(other_p99s) if other_p99s else 0.0
                mp = statistics.median(p99s) if p99s else 0.0
                print("%-44s %s %s %7d   this tree / against: median %.2f, p99 %.2f"
                      % ("  against", spread(other_medians), spread(other_p99s), sum(n for _, _, n in other),
                         median / om if om else 0, mp / op if op else 0))
        if battle:
            print("%-44s %8.2f %15s %8.2f %15s %7d   synthetic: stand-in pictures, no armatures"
                  % ("bench world battle frame (bench_battle_screen)", battle[0], "", battle[1], "", 600))
        empty_kb = statistics.median([kb for kb in empty_memory if kb]) if any(empty_memory) else 0
        hello_kb = statistics.median([kb for kb in hello_memory if kb]) if any(hello_memory) else 0
        for index, peaks in enumerate(main_memory):
            if not peaks or not empty_kb:
                continue
            main_kb = statistics.median(peaks)
            print("%-44s %8.1f MB against the empty scene's %.1f MB: ratio %.2f (goal <= %.1f); "
                  "the EGL hello's %.1f MB: ratio %.2f (no goal)"
                  % ("VmHWM on the main screen" + (" (against)" if index else ""), main_kb / 1024.0,
                     empty_kb / 1024.0, main_kb / empty_kb, GOAL_MEMORY_RATIO, hello_kb / 1024.0,
                     main_kb / hello_kb if hello_kb else 0))
            held = main_holders[index]
            if held:
                def mb(kind, peaks):
                    return statistics.median([h.get(kind, 0) for h in peaks]) / 1024.0 if peaks else 0.0
                kinds = sorted({k for h in held for k in h}, key=lambda k: -mb(k, held))
                print("%-44s %s" % ("  held at its peak (resident by mapping)", "; ".join(
                    "%s %.1f MB (empty scene %.1f)" % (k, mb(k, held), mb(k, empty_holders)) for k in kinds)))
    except road.RoadError as e:
        print("road_frames: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
