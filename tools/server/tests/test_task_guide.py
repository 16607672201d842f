"""Tasks, NPC talk and the saved guide, byte by byte: the game data after 313 in its order, a talk
task finished by talking to its NPC (npc.xml's talk text and options) and then awarded from "task_cfg.xml", talk options checked
against the last talk, and guide steps saved and given back at the next login."""
import os
import struct
import tempfile
import types
import unittest
from unittest import mock

from heroserver import character, codec, errors, task
from heroserver.player import figures, item_record, set_figures, switches_at
from heroserver.store import Store
from tests.support import RunningServers
from tests.test_road import enter


def entry(task_id, state):
    return struct.pack("<QI5II", task_id, task_id, 0, 0, 0, 0, 0, state)


def game_data(client):
    """(type, operation) of every frame up to the map's 1003, and the bodies by operation."""
    order, bodies = [], {}
    while True:
        t, body = client.receive()
        op = codec.Reader(body).u32(0)
        order.append((t, op))
        bodies[op] = body
        if (t, op) == (1000, 1003):
            return order, bodies


def heartbeat(client):
    """The next frame is the heartbeat's answer: nothing came back before it."""
    client.send(202)
    return client.receive()[0] == 202


class TaskGuideTest(unittest.TestCase):
    def test_talk_task_award_and_saved_guide(self):
        with RunningServers() as servers:
            _, _, game = enter(servers, "task_a", "pw", "Dana", register=True, keep_game=True)
            game.send(313)
            order, bodies = game_data(game)
            self.assertEqual(order, [(900, 901), (6000, 6002), (7001, 7003), (7001, 7008), (7001, 7010),
                                     (13002, 13004), (12002, 12004), (4101, 4106), (10002, 10004), (750, 751),
                                     (18002, 18003), (900, 4019), (8001, 8005), (8001, 8009), (19002, 19004),
                                     (19002, 19013), (9102, 9140), (2401, 2415), (1000, 1002), (1000, 1003)])
            # The table's tasks in progress, but the level-1 task, finished at once.
            rest = [(t, 1) for t in (102, 103, 104, 105, 106, 107)]
            self.assertEqual(bodies[751], struct.pack("<II", 751, 11) + entry(1, 1) + entry(2, 1) + entry(3, 1) +
                             entry(4, 1) + entry(101, 3) + b"".join(entry(t, s) for t, s in rest))
            self.assertEqual(bodies[18003], struct.pack("<II", 18003, 0))

            # Not finished yet.
            self.assertEqual(game.request(749, struct.pack("<II", 780, 1)),
                             (750, struct.pack("<II", 781, errors.ACTIVITY_CLOSED)))
            self.assertEqual(game.request(700, struct.pack("<I", 1)),
                             (702, b"The roads beyond Greenvale are open to the brave. Look at the world before you "
                                   b"choose one.\0" + struct.pack("<I", 3001) +
                                   b"Show me the world\0world_map\0Farewell\0close\0"))
            self.assertEqual(game.receive(), (750, struct.pack("<II", 751, 1) + entry(1, 3)))
            # "close" asks nothing; another NPC's option and one this talk did not offer are dropped.
            game.send(701, struct.pack("<I", 3001) + codec.text("close", 64))
            game.send(701, struct.pack("<I", 3002) + codec.text("close", 64))
            game.send(701, struct.pack("<I", 3001) + codec.text("open_window:17", 64))
            self.assertTrue(heartbeat(game))
            self.assertEqual(game.request(701, struct.pack("<I", 3001) + codec.text("world_map", 64)),
                             (1201, struct.pack("<I", 1204)))
            # The guide's option opens the dungeon screen (controller type 17).
            self.assertEqual(codec.Reader(game.request(700, struct.pack("<I", 2))[1]).text(0, 20), "Well met, traveller.")
            self.assertEqual(game.request(701, struct.pack("<I", 1) + codec.text("open_window:17", 64)),
                             (1201, struct.pack("<II", 1202, 17) + b'{"data":[]}\0'))

            self.assertEqual(game.request(749, struct.pack("<II", 780, 1)),
                             (750, struct.pack("<IIIIIIIII", 781, errors.OK, 1, 1, 50, 60, 100, 1100, 1) +
                              item_record(1, 4301, 2)))
            self.assertEqual(game.receive(), (750, struct.pack("<II", 752, 1)))

            saved = bytes(16) + struct.pack("<iii", 11, 2, 1)
            self.assertEqual(game.request(18001, struct.pack("<IIII", 18004, 11, 2, 1)),
                             (18002, struct.pack("<III", 18005, errors.OK, 1) + saved))
            game.close()

            _, _, again = enter(servers, "task_a", "pw", keep_game=True)
            again.send(313)
            _, bodies = game_data(again)
            self.assertEqual(bodies[751], struct.pack("<II", 751, 10) + entry(2, 1) + entry(3, 1) + entry(4, 1) +
                             entry(101, 3) + b"".join(entry(t, 1) for t in (102, 103, 104, 105, 106, 107)))
            self.assertEqual(bodies[18003], struct.pack("<II", 18003, 1) + saved)
            again.close()


class KeeperTalkTest(unittest.TestCase):
    def test_a_talk_opens_a_function_screen_only_once_the_level_opened_it(self):
        with RunningServers() as servers:
            _, _, game = enter(servers, "task_k", "pw", "Kade", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            # Map NPC 4 is the arena keeper (npc 2), whom the level-ten guide walks to.
            talk = game.request(700, struct.pack("<I", 4))
            self.assertEqual(talk[0], 702)
            self.assertIn(struct.pack("<I", 2) + b"Show me the arena\0open_window:32\0Farewell\0close\0", talk[1])
            # At level 1 the arena is shut: a toast naming the level it opens at (function_open.xml's
            # 8), no screen.
            self.assertEqual(game.request(701, struct.pack("<I", 2) + codec.text("open_window:32", 64)),
                             (203, struct.pack("<II", 1, character.OPENS_AT_LEVEL_TEXT) + b"8\0"))
            ctx = servers.servers.context
            session = next(s for s in ctx.sessions if s.character_id is not None)
            f = figures(ctx, session)
            f["switches"] = switches_at(8)
            set_figures(ctx, session, f)
            self.assertEqual(game.request(701, struct.pack("<I", 2) + codec.text("open_window:32", 64)),
                             (1201, struct.pack("<II", 1202, 32) + b'{"data":[]}\0'))
            game.close()


class LevelTaskTest(unittest.TestCase):
    def test_a_level_task_finishes_once_when_the_level_is_reached(self):
        level_task = {"task_type": task.LEVEL_TASK, "target_data": 0, "exp": 0, "gold": 0, "silver": 0, "obj": 0,
                      "obj_num": 0, "num": 3}
        with tempfile.TemporaryDirectory() as data, mock.patch.object(task, "table", return_value={900: level_task}):
            store = Store(os.path.join(data, "players.sqlite"))
            ctx = types.SimpleNamespace(store=store)
            session = types.SimpleNamespace(character_id=5)
            set_figures(ctx, session, {"level": 2})
            self.assertEqual(task.level_reached(ctx, session), [])
            set_figures(ctx, session, {"level": 3})
            self.assertEqual(task.level_reached(ctx, session), [(750, struct.pack("<II", 751, 1) + entry(900, 3))])
            self.assertEqual(task.level_reached(ctx, session), [])
            self.assertEqual(task.task_list(ctx, session), [(750, struct.pack("<II", 751, 1) + entry(900, 3))])
            store.close()


if __name__ == "__main__":
    unittest.main()
