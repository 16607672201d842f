"""How road.py plays a script's "server stop" and "server start" lines: each becomes a marker shot
in the played text, and the harness acts on the server only once the client has written that
marker, in the lines' order."""
import os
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


if __name__ == "__main__":
    unittest.main()
