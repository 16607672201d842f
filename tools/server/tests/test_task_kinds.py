"""The counted tasks finish by play: every task kind of "task_cfg.xml" is one the server finishes,
and the acts of each counted kind (a dungeon win, a gold exchange, a strength purchase, a hero's
skill rise) advance the entry's progress in a 751 until it finishes, once."""
import struct
import unittest
from unittest import mock

from heroserver import battle, codec, errors, hero, player, task
from heroserver.tables import rows, u32
from tests.support import RunningServers, open_functions
from tests.test_progression import exchange, new_player

FINISHED_BY_PLAY = {task.TALK_TASK, task.LEVEL_TASK, task.COPY_NODE_TASK, task.WIN_TASK, task.EXCHANGE_TASK,
                    task.STRENGTH_TASK, task.TRAINING_TASK}


def entries(frames):
    """{task id: (progress, state)} of every 751 among the frames."""
    found = {}
    for t, body in frames:
        if t == task.TASK_MESSAGE and codec.Reader(body).u32(0) == 751:
            for i in range(codec.Reader(body).u32(4)):
                task_id, _tid, progress, _a, _b, _c, _d, state = struct.unpack_from("<QI5II", body, 8 + 36 * i)
                found[task_id] = (progress, state)
    return found


class TaskKindsTest(unittest.TestCase):
    def test_every_kind_in_the_table_is_one_play_finishes(self):
        kinds = {u32(r, "task_type") for r in rows("task_cfg.xml") if u32(r, "task_id")}
        self.assertLessEqual(kinds, FINISHED_BY_PLAY)

    def test_counted_tasks_advance_and_finish_by_their_acts(self):
        with RunningServers() as servers:
            ctx, me, game = new_player(servers, "kinds_a", "Kia")
            open_functions(servers, me.character_id)

            # A gold exchange: "Touch of Gold" (kind 6, once).
            self.assertEqual(entries(exchange(game, 899, struct.pack("<I", 4008))), {106: (1, task.FINISHED)})
            # Two strength purchases: "Second Wind" counts 1 of 2, then finishes; a third counts nothing.
            self.assertEqual(entries(exchange(game, 899, struct.pack("<I", 4004))), {107: (1, task.IN_PROGRESS)})
            self.assertEqual(entries(exchange(game, 899, struct.pack("<I", 4004))), {107: (2, task.FINISHED)})
            self.assertEqual(entries(exchange(game, 899, struct.pack("<I", 4004))), {})

            # A skill rise the server takes: "Train Your Heroes"; a refused one counted nothing before it.
            wanderer = hero.FIRST_HERO_ID + 1
            refused = exchange(game, 7000, struct.pack("<IQI", 7019, wanderer, 1001))
            self.assertEqual(entries(refused), {})
            f = player.figures(ctx, me)
            player.set_figures(ctx, me, dict(f, skill_points=3, silver=1000))
            hero.set_hero(ctx, me, wanderer, dict(hero.hero(ctx, me, wanderer), level=3))
            self.assertEqual(entries(exchange(game, 7000, struct.pack("<IQI", 7019, wanderer, 1001))),
                             {105: (1, task.FINISHED)})

            # Dungeon wins: each counts for "Road to Power" (any node, 10 wins); the third node's win
            # finishes "Into the Den".
            now = [1000.0]
            clock = mock.patch.object(battle, "clock", lambda: now[0])
            clock.start()
            self.addCleanup(clock.stop)
            heroes = [hero.FIRST_HERO_ID + i for i in range(3)] + [0, 0]

            def won(node):
                start = exchange(game, 8000, struct.pack("<II", 8010, node) + struct.pack("<5Q", *heroes))
                self.assertEqual(codec.Reader(start[0][1]).u32(4), errors.OK, node)
                now[0] += 10
                frames = exchange(game, 8000, struct.pack("<IIII", 8012, 1, node, 3))
                self.assertEqual(codec.Reader(frames[0][1]).u32(4), errors.OK, node)
                return entries(frames)

            self.assertEqual(won(10001)[102], (1, task.IN_PROGRESS))
            self.assertEqual(won(10002)[102], (2, task.IN_PROGRESS))
            third = won(10003)
            self.assertEqual((third[102], third[103]), ((3, task.IN_PROGRESS), (1, task.FINISHED)))
            # The count is kept: the next login's list shows it.
            listed = entries(task.task_list(ctx, me))
            self.assertEqual((listed[102], listed[103], listed[106]),
                             ((3, task.IN_PROGRESS), (1, task.FINISHED), (1, task.FINISHED)))
            game.close()


if __name__ == "__main__":
    unittest.main()
