"""Frame times of the game's screens on two cores, measured in one run:

    road_frames.py --build DIR [--cores 0,1] [--script FILE ...]

Each road script is played against the embedded server (the road harness's private world) by the
client under `taskset -c CORES` with llvmpipe on two threads, writing `--frame-times`. The frames of
each script's last idle or swipe step (bench/main_screen.road: the main screen at rest over the map,
300 frames) give the screen's median and 99th percentile; the battle's come from
bench_battle_screen's whole battle frame on the same cores (no road reaches a fight yet). Both are
printed beside the engine's own loop on an empty scene (bench_frame's empty frame on the same
cores) and the goals: p99 <= 16.7 ms, median <= 10 ms."""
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


def percentile(values, fraction):
    ordered = sorted(values)
    if not ordered:
        return 0.0
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def idle_step_line(script):
    """The line of the script's last idle or swipe step: frame after frame of one screen."""
    last = 0
    with open(script, encoding="utf-8") as f:
        for number, text in enumerate(f, 1):
            if text.strip().startswith(("idle ", "swipe ")):
                last = number
    return last


def play(world, script, cores):
    times = os.path.join(world.tmp, "frames-%s.txt" % os.path.basename(script))
    shots = os.path.join(world.tmp, "shots")
    os.makedirs(shots, exist_ok=True)
    env = dict(world.env, LP_NUM_THREADS="2")
    done = subprocess.run(["taskset", "-c", cores, world.client, "--script", script, "--shots", shots,
                           "--frame-times", times], env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=road.CLIENT_SECONDS)
    if done.returncode != 0:
        raise road.RoadError("%s: status %d\n%s" % (script, done.returncode,
                                                   done.stderr.decode("utf-8", "replace")[-2000:]))
    line = idle_step_line(script)
    frames = []
    with open(times, encoding="utf-8") as f:
        for text in f:
            words = text.split()
            if len(words) == 2 and int(words[1]) == line:
                frames.append(float(words[0]))
    return frames


def bench_cases(build, program, pattern, cores):
    """The cases of one benchmark program run on the cores, by name: their JSON records."""
    bench = os.path.join(build, "bench", program)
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
    return (float(case["median_ms"]), float(case["p99_ms"])) if case else (0.0, 0.0)


def main(argv=None):
    p = argparse.ArgumentParser(prog="road_frames.py")
    p.add_argument("--build", required=True, help="the release tree with client, respack, bundle and bench_frame")
    p.add_argument("--cores", default="0,1", help="the two cores the client runs on")
    p.add_argument("--script", action="append", help="a road script (default: the main screen's)")
    args = p.parse_args(argv)
    scripts = args.script or [os.path.join(HERE, "main_screen.road")]
    world = road.Road(args.build)
    try:
        world.open_world()
        empty = empty_scene(args.build, args.cores)
        print("%-28s %10s %10s %8s" % ("frames on cores " + args.cores, "median_ms", "p99_ms", "frames"))
        print("%-28s %10.2f %10s %8s" % ("empty scene (engine loop)", empty, "", ""))
        rows = []
        for script in scripts:
            frames = play(world, script, args.cores)
            rows.append((os.path.basename(script), statistics.median(frames) if frames else 0.0,
                         percentile(frames, 0.99), len(frames)))
        median, p99 = battle_frames(args.build, args.cores)
        rows.append(("battle (bench_battle_screen)", median, p99, 600))
        for name, median, p99, count in rows:
            print("%-28s %10.2f %10.2f %8d   median/empty %.1f; goals: median <= %.1f, p99 <= %.1f"
                  % (name, median, p99, count, median / empty if empty else 0, GOAL_MEDIAN_MS, GOAL_P99_MS))
    except road.RoadError as e:
        print("road_frames: %s" % e, file=sys.stderr)
        return 1
    finally:
        world.close(False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
