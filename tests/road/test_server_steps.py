"""How road.py plays a script's "server stop" and "server start" lines: each becomes a marker shot
in the played text, and the harness acts on the server only once the client has written that
marker, in the lines' order; and where a "# no channel settings" line puts the channel's settings."""
import os
import socket
import tempfile
import unittest

import road


class ServerStepsTest(unittest.TestCase):
    def test_the_lines_become_marker_shots_in_order(self):
        text = "wait MainWnd\nserver stop\nidle 30\n  server start  \nserver restart\nshot done\n"
        played, steps = road.server_steps(text)
        self.assertEqual(played, "wait MainWnd\nshot harness-server-stop-1\nidle 30\nshot harness-server-start-2\n"
                                 "server restart\nshot done\n")
        self.assertEqual(steps, [("harness-server-stop-1", "stop"), ("harness-server-start-2", "start")])
        self.assertEqual(road.server_steps("tap 1 2\n"), ("tap 1 2\n", []))

    def test_the_server_is_acted_on_only_after_its_marker_and_in_order(self):
        done = []
        harness = road.Road.__new__(road.Road)
        harness.stop_server = lambda: done.append("stop")
        harness.start_server = lambda: done.append("start")
        steps = [("harness-server-stop-1", "stop"), ("harness-server-start-2", "start")]
        with tempfile.TemporaryDirectory() as shots:
            def mark(name):
                with open(os.path.join(shots, name + ".json"), "w") as f:
                    f.write("{}")
            cases = [
                # (marker written before this look, actions taken so far, steps still waiting)
                (None, [], 2),
                # A later marker alone does not jump the queue.
                ("harness-server-start-2", [], 2),
                ("harness-server-stop-1", ["stop", "start"], 0),
            ]
            pending = list(steps)
            for marker, actions, waiting in cases:
                with self.subTest(marker=marker):
                    if marker:
                        mark(marker)
                    pending = harness.act_on_server(shots, pending)
                    self.assertEqual(done, actions)
                    self.assertEqual(len(pending), waiting)


class ChannelSettingsTest(unittest.TestCase):
    def test_a_no_channel_settings_line_keeps_them_out_of_the_clients_folders(self):
        with tempfile.TemporaryDirectory() as folder:
            cases = [
                # (script text, settings in the client's config folder)
                ("wait EntranceWnd\n", True),
                ("# no channel settings\nwait EntranceWnd\n", False),
                ("# no channel settings here\n", True),
            ]
            for text, wanted in cases:
                with self.subTest(text=text):
                    script = os.path.join(folder, "s.road")
                    with open(script, "w") as f:
                        f.write(text)
                    harness = road.Road.__new__(road.Road)
                    harness.tmp = folder
                    harness.env = {"XDG_CONFIG_HOME": os.path.join(folder, "config")}
                    harness.channel_settings = road.wants_channel_settings(script)
                    self.assertEqual(wanted, harness.channel_settings)
                    inside = harness.settings_path().startswith(harness.env["XDG_CONFIG_HOME"] + os.sep)
                    self.assertEqual(wanted, inside)

    def test_a_world_made_again_on_other_ports_gives_the_channel_settings_its_new_port(self):
        # The first start loses a port to a road beside it; the settings written for it named its
        # HTTP port, which the second start no longer has.
        with tempfile.TemporaryDirectory() as folder:
            harness = road.Road.__new__(road.Road)
            harness.tmp = folder
            harness.env = {"XDG_CONFIG_HOME": os.path.join(folder, "config")}
            harness.channel_settings = True
            harness.server_log = os.path.join(folder, "server.log")
            harness.ports = {"centre": 1, "http": 2}
            harness.continued = None
            harness.make_bundle = lambda: None
            starts = []

            def start_server():
                settings = harness.settings_path()
                if not os.path.lexists(settings):
                    os.makedirs(os.path.dirname(settings), exist_ok=True)
                    with open(settings, "w") as f:
                        f.write(str(harness.ports["http"]))
                starts.append(harness.ports["http"])
                if len(starts) == 1:
                    with open(harness.server_log, "w") as f:
                        f.write("OSError: [Errno 98] error while attempting to bind: address already in use\n")
                    raise road.RoadError("the embedded server did not start")

            harness.start_server = start_server
            harness.open_world()
            self.assertEqual(len(starts), 2)
            self.assertNotEqual(starts[0], starts[1])
            with open(harness.settings_path()) as f:
                self.assertEqual(f.read(), str(starts[1]))


class FreePortsTest(unittest.TestCase):
    def test_a_worlds_ports_lie_below_the_ephemeral_range_apart_and_pass_over_held_ones(self):
        # Below the range the outgoing connections of the tests beside a road take their ports from.
        first = road.free_ports(5)
        self.assertEqual(5, len(set(first)))
        self.assertTrue(all(road.LOW_PORT <= p < road.ephemeral_start() for p in first), first)
        held = []
        try:
            for port in first:
                s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                held.append(s)
                s.bind(("127.0.0.1", port))
            again = road.free_ports(5)
            self.assertEqual(5, len(set(again)))
            self.assertFalse(set(again) & set(first))
        finally:
            for s in held:
                s.close()


class IncludeTest(unittest.TestCase):
    def write(self, folder, name, text):
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(text)

    def test_an_included_road_gives_its_steps_without_shots_restarts_or_comments(self):
        with tempfile.TemporaryDirectory() as folder:
            self.write(folder, "inner.road", "# the way in\nwait MainWnd\nshot inner_main\nrestart\ntap 1 2\n")
            self.write(folder, "outer.road", "include inner.road\nshot outer\ninclude inner.road after wait MainWnd\n")
            self.assertEqual(road.script_lines(os.path.join(folder, "outer.road")),
                             ["wait MainWnd\n", "tap 1 2\n", "shot outer\n", "tap 1 2\n"])
            self.assertEqual(road.included_steps(os.path.join(folder, "outer.road")),
                             ["wait MainWnd\n", "tap 1 2\n", "tap 1 2\n"])

    def test_an_include_cycle_is_refused_however_it_is_reached(self):
        with tempfile.TemporaryDirectory() as folder:
            self.write(folder, "a.road", "tap 1 1\ninclude b.road\n")
            self.write(folder, "b.road", "include a.road\n")
            for name in ("a.road", "b.road"):
                with self.assertRaisesRegex(road.RoadError, "includes itself"):
                    road.included_steps(os.path.join(folder, name))


if __name__ == "__main__":
    unittest.main()
