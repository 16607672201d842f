"""The hero list of the login: 7003 right after the backpack's 6002 and before any other hero message,
a new character's two starting heroes and its two-star hero as 48-byte records, kept with the
character across logins."""
import struct
import unittest

from heroserver import hero
from tests.support import RunningServers
from tests.test_road import enter
from tests.test_task_guide import game_data


class HeroListTest(unittest.TestCase):
    def test_new_character_gets_its_heroes_after_its_items(self):
        starting = hero.starting_heroes()
        self.assertEqual([cfg for cfg, _, _ in starting], [100001, 100101])
        self.assertTrue(all(star == 1 and cls == 1 for _, star, cls in starting))
        with RunningServers() as servers:
            character_id, _, game = enter(servers, "hero_a", "pw", "Ivy", register=True, keep_game=True)
            game.send(313)
            order, bodies = game_data(game)
            self.assertLess(order.index((6000, 6002)), order.index((7001, 7003)))
            self.assertEqual([op for t, op in order if t == 7001][0], 7003)
            body = bodies[7003]
            self.assertEqual(struct.unpack_from("<II", body), (7003, 3))
            self.assertEqual(len(body), 8 + 3 * 48)
            first = struct.unpack_from("<QIQIIIIIII", body, 8)
            self.assertEqual(first[1:7], (100001, character_id, 1, 1, 1, 0))
            self.assertEqual(struct.unpack_from("<QIQIII", body, 8 + 2 * 48)[1:6], (100201, character_id, 2, 1, 1))
            ids = [struct.unpack_from("<Q", body, 8 + 48 * i)[0] for i in range(3)]
            game.close()
            # The same heroes at the next login.
            _, _, game = enter(servers, "hero_a", "pw", None, keep_game=True)
            game.send(313)
            _, again = game_data(game)
            self.assertEqual([struct.unpack_from("<Q", again[7003], 8 + 48 * i)[0] for i in range(3)], ids)
            game.close()
        self.assertEqual(len(set(ids)), 3)
        self.assertNotIn(0, ids)


if __name__ == "__main__":
    unittest.main()
