"""Frame times of the game's screens on two cores, measured in one run:

    road_frames.py --build DIR [--cores 0,1] [--script FILE ...] [--against CLIENT] [--rounds N]

Each road script is played from a new character against the embedded server (a private world of
the road harness a play, its "include" lines expanded) by the client under `taskset -c CORES` with
llvmpipe on two threads, writing `--frame-times`. The frames of each step after a line
"# frames NAME" give that screen's median and 99th percentile; a script without such a line gives
its last idle or swipe step's (bench/main_screen.road: the main screen at rest over the map under
the opening guide's first line, 300 frames). bench/after_guide.road plays the opening guide to its
end and gives the main screen free to play and a dungeon fight on AUTO. The battle screen of
bench_battle_screen (the bench world's whole battle frame) is measured on the same cores too. All
are printed beside the engine's own loop on an empty scene (bench_frame's empty frame on the same
cores) and the goals: p99 <= 16.7 ms, median <= 10 ms.

The machine may be shared: `--against CLIENT` plays every script with a second client build too
(another tree's, e.g. main's), alternating with this tree's for `--rounds` rounds, so that both
meet the same load; each row then shows both and their ratio."""
import argparse
import json
import os
import re
import statistics
import subprocess
import tempfile
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "road"))
import road  # noqa: E402

GOAL_P99_MS = 16.7
GOAL_MEDIAN_MS = 10.0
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


def play(build, script, client, cores):
    """The frame times of each measured step of one play of the script by the client, in a world
    of its own (a new character, a first start): {name: [ms, ...]}."""
    world = road.Road(build)
    try:
        world.open_world()
        lines = road.script_lines(script)
        played = os.path.join(world.tmp, "played.road")
        with open(played, "w", encoding="utf-8") as f:
            f.writelines(lines)
        times = os.path.join(world.tmp, "frames.txt")
        shots = os.path.join(world.tmp, "shots")
        os.makedirs(shots, exist_ok=True)
        env = dict(world.env, LP_NUM_THREADS="2")
        done = subprocess.run(["taskset", "-c", cores, client or world.client, "--script", played, "--shots", shots,
                               "--frame-times", times], env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=PLAY_SECONDS)
        if done.returncode != 0:
            raise road.RoadError("%s: status %d\n%s" % (script, done.returncode,
                                                       done.stderr.decode("utf-8", "replace")[-2000:]))
        steps = measured_steps(lines)
        by_line = {line: [] for _, line in steps}
        with open(times, encoding="utf-8") as f:
            for text in f:
                words = text.split()
                if len(words) == 2 and int(words[1]) in by_line:
                    by_line[int(words[1])].append(float(words[0]))
        base = os.path.basename(script)
        return {(base if name is None else name): by_line[line] for name, line in steps}
    finally:
        world.close(False)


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



def main(argv=None):
    p = argparse.ArgumentParser(prog="road_frames.py")
    p.add_argument("--build", required=True, help="the release tree with client, respack, bundle and bench_frame")
    p.add_argument("--cores", default="0,1", help="the two cores the client runs on")
    p.add_argument("--script", action="append",
                   help="a road script (default: bench/main_screen.road and bench/after_guide.road)")
    p.add_argument("--against", help="a second client build, played alternately with this tree's")
    p.add_argument("--rounds", type=int, default=1, help="plays of each script by each client")
    args = p.parse_args(argv)
    scripts = args.script or [os.path.join(HERE, "main_screen.road"), os.path.join(HERE, "after_guide.road")]
    clients = [None] + ([os.path.abspath(args.against)] if args.against else [])
    try:
        print("load average before: %s" % load())
        if args.against:
            print("against: %s" % clients[1])
        empty = empty_scene(args.build, args.cores)
        # name -> client index -> frames of every round
        frames = {}
        order = []
        for _ in range(max(1, args.rounds)):
            for script in scripts:
                for index, client in enumerate(clients):
                    for name, values in play(args.build, script, client, args.cores).items():
                        if name not in frames:
                            frames[name] = [[] for _ in clients]
                            order.append(name)
                        frames[name][index] += values
        battle = battle_frames(args.build, args.cores)
        print("load average after: %s" % load())
        print("%-32s %10s %10s %8s" % ("frames on cores " + args.cores, "median_ms", "p99_ms", "frames"))
        print("%-32s %10.2f %10s %8s" % ("empty scene (engine loop)", empty, "", ""))
        goals = "goals: median <= %.1f, p99 <= %.1f" % (GOAL_MEDIAN_MS, GOAL_P99_MS)
        for name in order:
            rows = frames[name]
            stats = [(statistics.median(v) if v else 0.0, percentile(v, 0.99), len(v)) for v in rows]
            median, p99, count = stats[0]
            print("%-32s %10.2f %10.2f %8d   median/empty %.1f; %s"
                  % (name, median, p99, count, median / empty if empty else 0, goals))
            if len(stats) > 1:
                other_median, other_p99, other_count = stats[1]
                print("%-32s %10.2f %10.2f %8d   this tree / against: median %.2f, p99 %.2f"
                      % ("  against", other_median, other_p99,
                         other_count, median / other_median if other_median else 0, p99 / other_p99 if other_p99 else 0))
        if battle:
            print("%-32s %10.2f %10.2f %8d   median/empty %.1f; %s"
                  % ("battle (bench_battle_screen)", battle[0], battle[1], 600,
                     battle[0] / empty if empty else 0, goals))
    except road.RoadError as e:
        print("road_frames: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
