"""The frames on which the game's windows open, on two cores, measured in one run:

    window_frames.py --build DIR [--cores 0,1] [--script FILE ...] [--against CLIENT] [--rounds N]

The contact-sheet roads (tests/road/screens.road, screens_more.road and screens_combine.road: every
screen and popup a new player reaches, each opened by its button from where a player opens it) and
the roads to the screens a player reaches later (account, entrance, growth, hero_class and
progress_ten) are played, each from a new character against the embedded server by the client under `taskset -c CORES`
with llvmpipe on two threads, writing `--frame-times`, whose lines carry the frames on which a
screen began to open ("open:WINDOW") and on which its window first showed ("shown:WINDOW").

An opening runs from the frame the screen began to open to the frame its window first showed: its
layout read and its pictures decoded on the loader threads in between, its widgets built and its
first picture drawn on the main thread. The row of a window gives the slowest frame of its
slowest opening in the play ("open": where the build and the first draw land) and the frame after
that opening ("next"), beside the goal: neither over 33 ms, two frames at 60 per second. With
--rounds N each value is the median over the rounds, with its range. The five slowest windows are
named at the end, and so is every window the game has a screen for that the roads did not open.

The GL driver (llvmpipe) compiles a shader variant the first time a draw needs it, tens of ms
each, and keeps it in its disk cache for the next start: the first opening of a window after a
new install pays for the variants it is the first to need. By default every road is played once
untimed first with one shared shader cache, so the timed plays meet the cache every start after
the first meets; --cold times the plays each with a new empty cache (a new install's first start).

`--against CLIENT` plays the roads with a second client build too, alternating round by round, so
that both meet the same load; the rows then show both."""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "road"))
sys.path.insert(0, HERE)
import road  # noqa: E402
import road_frames  # noqa: E402
import test_screens_reached  # noqa: E402

GOAL_MS = 33.0
# The contact-sheet roads, then the roads to the screens they do not open: the account screen (no
# channel SDK), the server list, the growth screens (talents, enchanting, the shop, a skill's
# detail), the class upgrade's award, and the arena, rank, rune and expedition screens of a player
# at level ten.
ROADS = ["screens.road", "screens_more.road", "screens_combine.road", "account.road", "entrance.road",
         "growth.road", "hero_class.road", "progress_ten.road"]


def openings(frames):
    """{window: [(open ms, next ms, frames the opening took), ...]} of one play's frame records."""
    found = {}
    began = {}
    for index, (_, _, events) in enumerate(frames):
        for event in events:
            kind, _, window = event.partition(":")
            if kind == "open":
                began[window] = index
            elif kind == "shown" and window in began:
                first = began.pop(window)
                opening = max(ms for ms, _, _ in frames[first:index + 1])
                after = frames[index + 1][0] if index + 1 < len(frames) else 0.0
                found.setdefault(window, []).append((opening, after, index - first + 1))
    return found


def slowest(found):
    """Per window its slowest opening: (open ms, next ms, frames, openings)."""
    return {w: max(v, key=lambda o: (o[0], o[1])) + (len(v),) for w, v in found.items()}


def spread(values):
    if not values:
        return "%8s %15s" % ("-", "")
    if len(values) == 1:
        return "%8.2f %15s" % (values[0], "")
    return "%8.2f %15s" % (statistics.median(values), "(%.2f..%.2f)" % (min(values), max(values)))


def main(argv=None):
    p = argparse.ArgumentParser(prog="window_frames.py")
    p.add_argument("--build", required=True, help="the release tree with client, respack and bundle")
    p.add_argument("--cores", default="0,1", help="the two cores the client runs on")
    p.add_argument("--script", action="append", help="a road script (default: the contact-sheet roads)")
    p.add_argument("--against", help="a second client build, played alternately with this tree's")
    p.add_argument("--rounds", type=int, default=1, help="plays of the roads by each client (1)")
    p.add_argument("--cold", action="store_true", help="every play with a new, empty GL shader cache")
    args = p.parse_args(argv)
    scripts = args.script or [os.path.join(SOURCE, "tests", "road", name) for name in ROADS]
    clients = [None] + ([os.path.abspath(args.against)] if args.against else [])
    rounds = max(1, args.rounds)
    caches = tempfile.mkdtemp(prefix="bench-shaders-")
    try:
        print("load average before: %s" % road_frames.load())
        # One cache a client: its own build may draw with other variants.
        cache_of = {index: None if args.cold else os.path.join(caches, str(index)) for index in range(len(clients))}
        if not args.cold:
            for index, client in enumerate(clients):
                for script in scripts:
                    road_frames.record(args.build, script, client, args.cores, cache_of[index])
        # window -> client index -> one (open, next, frames, openings) a round
        rows = {}
        for _ in range(rounds):
            for index, client in enumerate(clients):
                found = {}
                for script in scripts:
                    _, frames = road_frames.record(args.build, script, client, args.cores, cache_of[index])
                    for window, values in openings(frames).items():
                        found.setdefault(window, []).extend(values)
                for window, row in slowest(found).items():
                    rows.setdefault(window, [[] for _ in clients])[index].append(row)
        print("load average after: %s" % road_frames.load())
    except road.RoadError as e:
        print("window_frames: %s" % e, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(caches, ignore_errors=True)
    print("GL shader cache: %s" % ("new and empty for every play" if args.cold else "warmed by an untimed play of every road"))
    print("%d round(s) on cores %s; goal: the opening frame and the next <= %.0f ms each" % (rounds, args.cores, GOAL_MS))
    print("%-28s %24s %24s %7s %9s" % ("window", "open_ms (range)", "next_ms (range)", "frames", "openings"))
    over = []
    ranked = []
    for window in sorted(rows):
        for index, label in enumerate(["", "  against"] if len(clients) > 1 else [""]):
            values = rows[window][index]
            opens = [v[0] for v in values]
            nexts = [v[1] for v in values]
            frames = max(v[2] for v in values) if values else 0
            count = max(v[3] for v in values) if values else 0
            name = label or window
            open_ms = statistics.median(opens) if opens else 0.0
            next_ms = statistics.median(nexts) if nexts else 0.0
            verdict = "over" if max(open_ms, next_ms) > GOAL_MS else "ok"
            print("%-28s %s %s %7d %9d   %s (goal %.0f)" % (name, spread(opens), spread(nexts), frames, count,
                                                             verdict, GOAL_MS))
            if index == 0:
                ranked.append((open_ms, next_ms, window))
                if verdict == "over":
                    over.append(window)
    ranked.sort(reverse=True)
    print("slowest five: " + ", ".join("%s %.1f ms (next %.1f)" % (w, o, n) for o, n, w in ranked[:5]))
    print("over the goal: %s" % (", ".join(over) if over else "none"))
    missing = sorted(set(test_screens_reached.factory_windows()) - set(rows))
    print("windows opened: %d of %d; not opened by these roads: %s"
          % (len(rows), len(test_screens_reached.factory_windows()), ", ".join(missing) if missing else "none"))
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
