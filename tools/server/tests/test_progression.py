"""A new character played up to level 10 through the shipped tables only, as the client's requests
would: talk, fight the first two chapters, claim the tasks they finish, sweep and buy strength. Each
function opens (904) at the level function_open.xml gives it, in level order, and no level opens
one early; the player earns the guard stones a recruit costs and recruits, combines the book of the
pages the den drops, and the lottery, the expedition and the arena answer once open."""
import struct
import unittest

from unittest import mock

from heroserver import battle, codec, errors, hero, player
from tests.support import RunningServers
from tests.test_road import enter
from tests.test_task_guide import game_data

FIRST_CHAPTERS = [10001, 10002, 10003, 10004, 10005, 10101, 10102, 10103, 10104, 10105]


def exchange(game, msg_type, body=b""):
    """Every frame the request brings, up to the heartbeat's answer sent behind it."""
    game.send(msg_type, body)
    game.send(202)
    frames = []
    while True:
        t, reply = game.receive()
        if t == 202:
            return frames
        frames.append((t, reply))


def new_player(servers, account, name):
    """A new character in the game with its game data read: (store context, its session, the game
    connection)."""
    character_id, _, game = enter(servers, account, "pw", name, register=True, keep_game=True)
    game.send(313)
    game_data(game)
    return servers.servers.context, type("Session", (), {"character_id": character_id})(), game


def ops(frames):
    return [(t, codec.Reader(b).u32(0)) for t, b in frames]


class ProgressionTest(unittest.TestCase):
    def test_play_to_level_ten_opens_every_function_at_its_level(self):
        opening = dict(player.function_levels())
        with RunningServers() as servers:
            ctx, me, game = new_player(servers, "prog_a", "Pia")
            heroes = [hero.FIRST_HERO_ID + i for i in range(3)] + [0, 0]
            opened = []

            def level():
                return player.figures(ctx, me)["level"]

            def note(frames):
                for t, body in frames:
                    if (t, codec.Reader(body).u32(0)) == (900, 904):
                        func = codec.Reader(body).u32(4)
                        self.assertEqual(opening[func], level(), "function %d opened at level %d" % (func, level()))
                        opened.append(func)
                return frames

            def claim_finished(frames):
                for t, body in list(frames):
                    if t == 750 and codec.Reader(body).u32(0) == 751:
                        count = codec.Reader(body).u32(4)
                        for i in range(count):
                            task_id, state = struct.unpack_from("<Q", body, 8 + 36 * i)[0], \
                                struct.unpack_from("<I", body, 8 + 36 * i + 32)[0]
                            if state == 3:
                                award = note(exchange(game, 749, struct.pack("<II", 780, task_id)))
                                self.assertEqual(ops(award)[0], (750, 781))
                                self.assertEqual(codec.Reader(award[0][1]).u32(4), errors.OK, task_id)
                                claim_finished(award)

            # A won result comes as long after its start as the fight lasts (10 s here).
            now = [1000.0]
            clock = mock.patch.object(battle, "clock", lambda: now[0])
            clock.start()
            self.addCleanup(clock.stop)

            def fight(node):
                start = note(exchange(game, 8000, struct.pack("<II", 8010, node) + struct.pack("<5Q", *heroes)))
                if codec.Reader(start[0][1]).u32(4) != errors.OK:
                    return False
                now[0] += 10
                won = note(exchange(game, 8000, struct.pack("<IIII", 8012, 1, node, 3)))
                self.assertEqual(codec.Reader(won[0][1]).u32(4), errors.OK, node)
                claim_finished(won)
                return True

            def sweep(node, count):
                frames = note(exchange(game, 8000, struct.pack("<III", 8015, node, count)))
                claim_finished(frames)
                return codec.Reader(frames[0][1]).u32(4) == errors.OK

            def buy_strength():
                frames = exchange(game, 899, struct.pack("<I", 4004))
                return codec.Reader(frames[0][1]).u32(4) == errors.OK

            # Each sweep uses one sweep ticket (goods 105).
            player.add_goods(ctx, me, 105, 200)
            # The level-1 task is finished from the start; the elder's talk finishes the first one.
            first = note(exchange(game, 749, struct.pack("<II", 780, 101)))
            self.assertEqual(codec.Reader(first[0][1]).u32(4), errors.OK)
            claim_finished(exchange(game, 700, struct.pack("<I", 1)))
            self.assertEqual(level(), 2)
            for node in FIRST_CHAPTERS:
                if node == 10101:
                    # The second chapter wants level 5: the pack leader's sweeps bring it.
                    while level() < 5:
                        self.assertTrue(sweep(10005, 1) or (buy_strength() and sweep(10005, 1)))
                self.assertTrue(fight(node) or (buy_strength() and fight(node)), node)
            while level() < 10:
                self.assertTrue(sweep(10105, 1) or (buy_strength() and sweep(10105, 1)),
                                player.figures(ctx, me))

            self.assertEqual(sorted(opened), sorted(f for f, lv in opening.items() if 1 < lv <= 10))
            record = exchange(game, 313)[0][1]
            switches = struct.unpack_from("<Q", record, 4 + 172)[0]
            self.assertEqual(switches, player.switches_at(10))

            # The guard stones of the pack leader's drops and task: the recruit the hero reveal shows.
            stones = sum(c for g, c in player.backpack(ctx, me)["items"].values() if g == 4103)
            while stones < 10:
                self.assertTrue(sweep(10005, 1) or (buy_strength() and sweep(10005, 1)), stones)
                stones = sum(c for g, c in player.backpack(ctx, me)["items"].values() if g == 4103)
            recruit = exchange(game, 7000, struct.pack("<II", 7011, 100301))
            self.assertEqual(ops(recruit)[0], (7001, 7012))
            self.assertEqual(codec.Reader(recruit[0][1]).u32(4), errors.OK)

            # Three pages make the book: the den's third node, a road node passed once, brings the first;
            # the pack leader's sweeps the rest.
            self.assertFalse(sweep(10003, 1))
            while sum(c for g, c in player.backpack(ctx, me)["items"].values() if g == 6101) < 3:
                self.assertTrue(sweep(10005, 1) or (buy_strength() and sweep(10005, 1)))
            combined = exchange(game, 5999, struct.pack("<II", 6009, 6001))
            self.assertEqual((ops(combined)[0], codec.Reader(combined[0][1]).u32(4)), ((6000, 6010), errors.OK))

            self.assertEqual(codec.Reader(exchange(game, 4100, struct.pack("<II", 4102, 0))[0][1]).u32(4), errors.OK)
            expedition = exchange(game, 19001, struct.pack("<III", 19005, 1, 1) + struct.pack("<5Q", *heroes))
            self.assertEqual(codec.Reader(expedition[0][1]).u32(4), errors.OK)
            self.assertEqual(codec.Reader(exchange(game, 14001, struct.pack("<I", 14003))[0][1]).u32(4), errors.OK)
            game.close()


if __name__ == "__main__":
    unittest.main()
