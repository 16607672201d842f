"""Skill points come back over time, on a short period: one 911 of property 20 each, a fresh 10005
of timer (1, 0) while still below SKILL_MAX, and nothing more at the maximum; a purchase meanwhile
keeps the running timer's seconds, and that timer then ends adding nothing."""
import socket
import struct
import types
import unittest

from heroserver import cooling, player
from tests.support import RunningServers, open_functions
from tests.test_road import enter
from tests.test_task_guide import game_data


def timer(seconds):
    return bytes(16) + struct.pack("<IIi", 1, 0, seconds) + bytes(8)


class SkillPointsTest(unittest.TestCase):
    def login(self, servers, account):
        character_id, _, game = enter(servers, account, "pw", "Sky", register=True, keep_game=True)
        game.send(313)
        _, bodies = game_data(game)
        open_functions(servers, character_id)
        return character_id, game, bodies

    def quiet_for(self, game, seconds):
        game.sock.settimeout(seconds)
        try:
            return game.receive() is None
        except socket.timeout:
            return True
        finally:
            game.sock.settimeout(5.0)

    def test_points_come_back_up_to_the_maximum_and_stop(self):
        top = cooling.skill_point_max()
        self.assertEqual(top, 5)
        with RunningServers(skill_point_seconds=0.1) as servers:
            character_id, game, bodies = self.login(servers, "skills_a")
            # A new character holds no point: the timer rides in the login list.
            self.assertTrue(bodies[10004].endswith(timer(1)))
            for points in range(1, top + 1):
                self.assertEqual(game.receive(), (900, struct.pack("<III", 911, 20, points)))
                if points < top:
                    self.assertEqual(game.receive(), (10002, struct.pack("<II", 10005, 1) + timer(1)))
            # The point that reaches the maximum gets its 911 only; then the timer stands still.
            self.assertTrue(self.quiet_for(game, 0.4))
            owner = types.SimpleNamespace(character_id=character_id)
            self.assertEqual(player.figures(servers.servers.context, owner)["skill_points"], top)
            self.assertIsNone(servers.servers.context.store.state(character_id, cooling.SKILL_POINT_DUE))
            game.close()

    def test_a_purchase_mid_run_keeps_the_remaining_seconds(self):
        with RunningServers(skill_point_seconds=0.6) as servers:
            character_id, game, _ = self.login(servers, "skills_b")
            ctx = servers.servers.context
            due = ctx.store.state(character_id, cooling.SKILL_POINT_DUE)
            self.assertIsNotNone(due)
            self.assertEqual(game.request(7000, struct.pack("<I", 7023))[0], 7001)
            # The purchase neither restarts nor stops the timer.
            self.assertEqual(ctx.store.state(character_id, cooling.SKILL_POINT_DUE), due)
            # It ends with the points above the maximum: no point, no fresh timer.
            self.assertTrue(self.quiet_for(game, 1.0))
            owner = types.SimpleNamespace(character_id=character_id)
            self.assertEqual(player.figures(ctx, owner)["skill_points"], 10)
            self.assertIsNone(ctx.store.state(character_id, cooling.SKILL_POINT_DUE))
            game.close()


if __name__ == "__main__":
    unittest.main()
