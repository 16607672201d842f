"""The dungeon, activity dungeon and expedition messages of types 8000/8001 and 19001/19002, byte by
byte: the progress, formations, opponents and figures after the login; a dungeon fight from the sample
tables (node 10001: waves 1 and 2 of monster 1, cost 6, 30 experience, 100 silver, goods 4002) with its
drops, result, sweep, reset and purchase; an activity fight and its 50,020-byte result frame; an
expedition fight, its end, the award node and taking the award; and the refusals."""
import struct
import unittest

from heroserver import codec, errors
from tests.support import RunningServers
from tests.test_road import enter
from tests.test_task_guide import game_data

HERO_A, HERO_B = 0x100000005, 7


def heroes_body():
    return struct.pack("<5Q", HERO_A, 0, HERO_B, 0, 0)


def fighter(fighter_id, cfg_id, camp, wave, level, grade):
    """Level at 8, wave-end recoveries at 48 and 52 (a tenth of life and mana), life steal at 104 and
    heal bonus at 120 (both 0)."""
    hp = 100 + 40 * level
    return (struct.pack("<QIIIIIIIII", fighter_id, level, cfg_id, camp, wave, hp, hp, 0, 100, grade) + bytes(4) +
            struct.pack("<II", hp // 10, 10) + bytes(12) +
            struct.pack("<IIii", 10 + 3 * level, 8 + 2 * level, 5 + level, 4 + level) + bytes(8) +
            struct.pack("<II", 100, 100) + bytes(4) + struct.pack("<i", 0) + bytes(12) + struct.pack("<I", 0) +
            bytes(20))


def participant(fighter_id, camp):
    return struct.pack("<QI", fighter_id, camp) + bytes(32)


def slot(formation_type, hero):
    return bytes(16) + struct.pack("<IIQ", formation_type, 0, hero) + bytes(8)


def progress(node, stars, today, kind=0):
    return struct.pack("<9I", today, 0, 0, 0, kind, node, 0, stars, 0)


def item(item_id, goods, count):
    return struct.pack("<QIIII", item_id, goods, 0, 0, count)


# Node 1's enemies: wave 1 holds monster 1 twice, wave 2 three times (fighter ids wave << 32 | place).
ENEMIES = [((1 << 32) | 1, 0), ((1 << 32) | 2, 0), ((2 << 32) | 1, 1), ((2 << 32) | 2, 1), ((2 << 32) | 3, 1)]


def start_body(code, formation_type, enemies):
    parts = [participant(HERO_A, 1), participant(HERO_B, 1)] + [participant(e, 2) for e, _w in enemies]
    records = [fighter(HERO_A, 0, 1, 0, 1, 1), fighter(HERO_B, 0, 1, 0, 1, 1)]
    records += [fighter(e, 200101, 2, w, 1, 1) for e, w in enemies]
    return (struct.pack("<IIII", code, errors.OK, 1, len(parts)) + b"".join(parts) +
            struct.pack("<I", len(records)) + b"".join(records) +
            struct.pack("<I", 2) + slot(formation_type, HERO_A) + slot(formation_type, HERO_B))


class BattleTest(unittest.TestCase):
    def test_dungeon_fight_result_sweep_reset_and_purchase(self):
        with RunningServers() as servers:
            _, _, game = enter(servers, "battle_a", "pw", "Bea", register=True, keep_game=True)
            game.send(313)
            _, bodies = game_data(game)
            self.assertEqual(bodies[8005], struct.pack("<III", 8005, errors.OK, 0))
            self.assertEqual(bodies[8009], struct.pack("<II", 8009, 0))
            self.assertEqual(bodies[19013], struct.pack("<III", 19013, 0, 0))

            # Not passed yet: no sweep.
            self.assertEqual(game.request(8000, struct.pack("<III", 8015, 10001, 1)),
                             (8001, struct.pack("<II", 8016, errors.BAD_INPUT)))
            # A won result without its fight is refused.
            self.assertEqual(game.request(8000, struct.pack("<IIII", 8012, 1, 10001, 3)),
                             (8001, struct.pack("<II", 8013, errors.BAD_INPUT)))

            game.send(8000, struct.pack("<II", 8010, 10001) + heroes_body())
            self.assertEqual(game.receive(), (8001, start_body(8011, 1, ENEMIES) + struct.pack("<I", 54)))
            self.assertEqual(game.receive()[0], 10002)  # the strength timer restarts behind the reply
            for i, (enemy, _wave) in enumerate(ENEMIES):
                goods = [4002] if i == len(ENEMIES) - 1 else []
                self.assertEqual(game.receive(), (8001, struct.pack("<IQI", 8014, enemy, len(goods)) +
                                                  b"".join(struct.pack("<II", g, 1) for g in goods)))

            reply = struct.pack("<III", 8013, errors.OK, 1) + progress(10001, 2, 1) + struct.pack(
                "<IIIIIII", 0, 1, 30, 54, 0, 1100, 2) + struct.pack("<I", 2) + struct.pack("<Q", HERO_A) + bytes(40) + \
                struct.pack("<Q", HERO_B) + bytes(40) + struct.pack("<I", 1) + item(1, 4002, 1) + struct.pack("<I", 100)
            self.assertEqual(game.request(8000, struct.pack("<IIII", 8012, 1, 10001, 2)), (8001, reply))
            # The node's dungeon task (task 3) finishes with the win.
            task_entry = struct.pack("<QI5II", 3, 3, 0, 0, 0, 0, 0, 3)
            self.assertEqual(game.receive(), (750, struct.pack("<II", 751, 1) + task_entry))

            # Two sweeps: 12 strength, 60 experience, 200 silver, two of goods 4002; the 90 experience
            # make level 2 (80 needed), which opens the heroes, the backpack and the settings.
            game.send(8000, struct.pack("<III", 8015, 10001, 2))
            sweeps = b"".join(struct.pack("<IIII", n, 1, 4002, 1) for n in (1, 2))
            reply = (struct.pack("<III", 8016, errors.OK, 2) + sweeps + struct.pack("<I", 0) + struct.pack("<I", 2) +
                     struct.pack("<II", 30, 100) * 2 + struct.pack("<I", 1) + item(1, 4002, 3) +
                     struct.pack("<6I", 10, 1300, 100, 2, 42, 0) + struct.pack("<I", 1) + progress(10001, 2, 3))
            self.assertEqual(game.receive(), (8001, reply))
            self.assertEqual(game.receive()[0], 10002)
            self.assertEqual([game.receive() for _ in range(3)], [(900, struct.pack("<II", 904, f)) for f in (1, 2, 8)])

            self.assertEqual(game.request(8000, struct.pack("<II", 8006, 10001)),
                             (8001, struct.pack("<IIII", 8007, errors.OK, 80, 1) + progress(10001, 2, 0)))
            self.assertEqual(game.request(8000, struct.pack("<I", 8029)),
                             (8001, struct.pack("<IIII", 8030, errors.OK, 70, 1) + item(2, 105, 1)))

            # The list after a new login carries the node, the formation its places.
            game.close()
            _, _, game = enter(servers, "battle_a", "pw", keep_game=True)
            game.send(313)
            _, bodies = game_data(game)
            self.assertEqual(bodies[8005], struct.pack("<III", 8005, errors.OK, 1) + progress(10001, 2, 0))
            self.assertEqual(bodies[8009], struct.pack("<II", 8009, 2) + slot(1, HERO_A) + slot(1, HERO_B))
            game.close()

    def test_refusals(self):
        with RunningServers() as servers:
            _, _, game = enter(servers, "battle_b", "pw", "Cid", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            cases = [(struct.pack("<II", 8010, 99) + heroes_body(), 8011, errors.NOT_FOUND),
                     (struct.pack("<II", 8010, 10001) + bytes(40), 8011, errors.BAD_INPUT),
                     (struct.pack("<II", 8017, 300), 8018, errors.BAD_INPUT),
                     (struct.pack("<IIII", 8021, 101, 1, 0), 8022, errors.BAD_INPUT),
                     (struct.pack("<IIII", 8019, 101, 9, 0), 8020, errors.BAD_INPUT)]
            for body, op, result in cases:
                self.assertEqual(game.request(8000, body), (8001, struct.pack("<II", op, result)), op)
            for body, op in ((struct.pack("<III", 19005, 2, 1) + heroes_body(), 19006),
                             (struct.pack("<IIII", 19007, 1, 1, 3), 19008),
                             (struct.pack("<III", 19009, 2, 1), 19010), (struct.pack("<II", 19011, 2), 19012)):
                self.assertEqual(game.request(19001, body), (19002, struct.pack("<II", op, errors.BAD_INPUT)), op)
            game.close()

    def test_activity_fight_and_its_long_result(self):
        with RunningServers() as servers:
            _, _, game = enter(servers, "battle_c", "pw", "Dov", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            t, body = game.request(8000, struct.pack("<II", 8017, 100))
            difficulty = lambda d, node, level: (struct.pack("<III", 0, d, node) + codec.text("Difficulty %d" % d, 120) +
                                                 codec.text("activity_difficulty_%d.png" % d, 120) +
                                                 struct.pack("<6I", 0, 0, level, 0, 0, 0))
            record = lambda i: (struct.pack("<III", i, 1, 2) + difficulty(1, 20111, 1) + difficulty(2, 20112, 5) +
                                struct.pack("<II", 3, 0) + codec.text("activity_%d.png" % i, 120))
            self.assertEqual((t, body), (8001, struct.pack("<III", 8018, errors.OK, 2) + record(101) + record(102)))

            game.send(8000, struct.pack("<III", 8019, 101, 1) + heroes_body())
            # The fight starts the dungeon's cool-down: type 8, 600 s.
            cooling = bytes(16) + struct.pack("<IIi", 8, 101, 600) + bytes(8)
            self.assertEqual(game.receive(), (8001, start_body(8020, 101, ENEMIES) + struct.pack("<I", 1) + cooling +
                                              struct.pack("<I", 54)))
            self.assertEqual(game.receive()[0], 10002)
            # The client's result upload: 50,012 bytes of body in one frame.
            game.send(8000, struct.pack("<III", 8021, 101, 1) + bytes(50000))
            reply = (struct.pack("<10I", 8022, errors.OK, 0, 1, 30, 54, 0, 1100, 1, 0) + struct.pack("<I", 1) +
                     item(1, 4002, 1) + struct.pack("<I", 100))
            self.assertEqual(game.receive(), (8001, reply))
            game.close()

    def test_expedition_fight_award_and_figures(self):
        with RunningServers() as servers:
            _, _, game = enter(servers, "battle_d", "pw", "Eli", register=True, keep_game=True)
            game.send(313)
            _, bodies = game_data(game)

            def opponent(d, state, hp=10000, node=1):
                # The difficulty screen's form: hero id, class, star, health.
                heroes = b"".join(struct.pack("<IIII", (100001, 100101, 100201)[i], d, d, hp if i == 0 else 10000)
                                  for i in range(d))
                return (struct.pack("<5I", node, d, 100 * d, 10 * d, d) + codec.text("expedition_avatar_%d.png" % d, 64) +
                        codec.text("Warden %d-%d" % (node, d), 64) + struct.pack("<II", state, d) + heroes)

            # Three difficulties of each fight node, nodes 1, 3 and 5.
            self.assertEqual(bodies[19004], struct.pack("<III", 19004, errors.OK, 9) +
                             b"".join(opponent(d, 0, node=n) for n in (1, 3, 5) for d in (1, 2, 3)))
            game.send(19001, struct.pack("<III", 19005, 1, 1) + heroes_body())
            enemy = ((1 << 8 | 1) << 32) | 1
            self.assertEqual(game.receive(), (19002, start_body(19006, 3, [(enemy, 0)]) +
                                              struct.pack("<IIII", 60, 1, 1, 1)))
            # Another difficulty waits while this one is fought; the award node waits for the win.
            self.assertEqual(game.request(19001, struct.pack("<III", 19005, 1, 2) + heroes_body()),
                             (19002, struct.pack("<II", 19006, errors.BAD_INPUT)))
            self.assertEqual(game.request(19001, struct.pack("<III", 19009, 2, 1)),
                             (19002, struct.pack("<II", 19010, errors.BAD_INPUT)))
            # Won with 3 stars: one own hero state, the opponent's fighter left at 30 % and 5 % mana.
            result = (struct.pack("<5I", 19007, 1, 1, 3, 1) + struct.pack("<QII", HERO_A, 8000, 100) +
                      struct.pack("<III", 1, 3000, 500))
            self.assertEqual(game.request(19001, result),
                             (19002, struct.pack("<5I", 19008, errors.OK, 0, 1, 0) +
                              struct.pack("<6I", 1, 1, 2, 1, 0, 1) + struct.pack("<II", 3000, 500)))
            self.assertEqual(game.request(19001, struct.pack("<III", 19009, 2, 1)),
                             (19002, struct.pack("<II", 19010, errors.OK) + struct.pack("<9I", 1, 4001, 1, 4002, 0, 0, 4101, 4102, 4103) +
                              struct.pack("<6I", 5, 100, 1000, 0, 60, 0) + struct.pack("<I", 2)))
            self.assertEqual(game.request(19001, struct.pack("<II", 19011, 2)),
                             (19002, struct.pack("<II", 19012, errors.OK) + struct.pack("<6I", 4001, 1, 100, 100, 0, 0) +
                              struct.pack("<6I", 5, 100, 1100, 10, 60, 1) + item(1, 4001, 1)))
            self.assertEqual(game.request(19001, struct.pack("<II", 19011, 2)),
                             (19002, struct.pack("<II", 19012, errors.BAD_INPUT)))
            game.close()
            _, _, game = enter(servers, "battle_d", "pw", keep_game=True)
            game.send(313)
            _, bodies = game_data(game)
            self.assertEqual(bodies[19004][12:12 + len(opponent(1, 2, 3000))], opponent(1, 2, 3000))
            # The furthest node passed is the award node; one award taken.
            self.assertEqual(bodies[19013], struct.pack("<III", 19013, 2, 1))
            game.close()


if __name__ == "__main__":
    unittest.main()
