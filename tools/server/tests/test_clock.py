"""The game's clock beside scripted clients: it reads its start plus a sixtieth of a second for every
frame their clock files count, never the wall's time; a file that cannot be read keeps its last
count; a timer the server keeps (a skill point coming back) fires when those frames reach it, not
when the wall does."""
import os
import socket
import struct
import tempfile
import time
import types
import unittest

from heroserver import clock, player
from tests.support import RunningServers
from tests import test_skill_points

START = 1700000000.0


def write_count(folder, name, frames):
    """As the client writes it: beside the file first, then renamed over it."""
    part = os.path.join(folder, name + ".part")
    with open(part, "w") as f:
        f.write("%d\n" % frames)
    os.rename(part, os.path.join(folder, name))


class FramesClockTest(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self._tmp.cleanup)
        self.folder = self._tmp.name
        clock.follow_frames(self.folder, START)
        self.addCleanup(clock.follow_wall)

    def test_the_clock_reads_the_clients_frames_whatever_the_wall_does(self):
        # (file, count written; None: leave the files) -> the clock's seconds past its start.
        cases = [
            (None, None, 0.0),                # no client has written yet
            ("client-1", 0, 0.0),
            ("client-1", 90, 1.5),
            (None, None, 1.5),                # the wall runs on, the frames do not
            ("client-1.part", 600, 1.5),      # a count being written is not one yet
            ("client-2", 30, 2.0),            # a restarted client adds its own frames
            ("client-1", 60, 2.0),            # a count never goes back
            ("client-1", "", 2.0),            # nor does one that cannot be read
            ("client-1", 120, 2.5),
        ]
        for name, count, seconds in cases:
            if name is not None and name.endswith(".part"):
                with open(os.path.join(self.folder, name), "w") as f:
                    f.write("%d\n" % count)
            elif name is not None:
                if count == "":
                    with open(os.path.join(self.folder, name), "w"):
                        pass
                else:
                    write_count(self.folder, name, count)
            else:
                time.sleep(0.05)
            with self.subTest(name=name, count=count):
                self.assertAlmostEqual(clock.now(), START + seconds, places=6)
                self.assertAlmostEqual(clock.monotonic(), START + seconds, places=6)
        self.assertEqual(clock.gmtime()[:6], time.gmtime(START + 2)[:6])

    def test_the_wall_clock_again_outside_a_road(self):
        write_count(self.folder, "client-1", 6000)
        clock.follow_wall()
        self.assertLess(abs(clock.now() - time.time()), 1.0)
        self.assertLess(abs(clock.monotonic() - time.monotonic()), 1.0)

    def test_a_skill_point_comes_back_when_the_frames_reach_its_period(self):
        write_count(self.folder, "client-1", 0)
        with RunningServers(skill_point_seconds=1) as servers:
            character_id, game, _ = test_skill_points.SkillPointsTest.login(self, servers, "frames_a")
            owner = types.SimpleNamespace(character_id=character_id)
            ctx = servers.servers.context
            # Past the period on the wall at frame 0, then frame 59: not yet on the clock.
            game.sock.settimeout(1.5)
            with self.assertRaises(socket.timeout):
                game.receive()
            write_count(self.folder, "client-1", 59)
            game.sock.settimeout(0.3)
            with self.assertRaises(socket.timeout):
                game.receive()
            self.assertEqual(player.figures(ctx, owner).get("skill_points", 0), 0)
            # Frame 60: a second on the frames' clock, the point comes back.
            write_count(self.folder, "client-1", 60)
            game.sock.settimeout(5.0)
            self.assertEqual(game.receive(), (900, struct.pack("<III", 911, 20, 1)))
            # The next period counts from the frame it came on.
            self.assertEqual(game.receive(), (10002, struct.pack("<II", 10005, 1) + test_skill_points.timer(1)))
            self.assertEqual(ctx.store.state(character_id, "skill_point_due"), START + 2)
            game.close()


if __name__ == "__main__":
    unittest.main()
