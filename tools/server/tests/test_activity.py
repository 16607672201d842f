"""The activity messages of types 9001/9002, byte by byte: the list of one activity per kind, the
online page before and after its award is taken (a second take refused), the charge page's three
goals, the hero draw (free: the featured hero with its skills, told to every player in a broadcast
line; then paid: an item, told to nobody), the news'
go numbers and the elite rows over the elite dungeon's nodes."""
import struct
import types
import unittest

from heroserver import activity, codec, errors, hero, rune
from tests.support import RunningServers
from tests.test_road import enter
from tests.test_task_guide import game_data



def texts(*values):
    return b"".join(codec.text(v, 64) for v in values)


def item(item_id, goods, count):
    return struct.pack("<QIIII", item_id, goods, 0, 0, count)


class ActivityTest(unittest.TestCase):
    def test_list_pages_awards_and_draws(self):
        with RunningServers() as servers:
            # Another player in the game first: its link also carries the map's news of Ada.
            _, _, other = enter(servers, "activity_b", "pw", "Bo", register=True, keep_game=True)
            other.send(313)
            game_data(other)
            character_id, _, game = enter(servers, "activity_a", "pw", "Ada", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            listed = struct.pack("<III", 9108, errors.OK, 9) + b"".join(
                struct.pack("<III", k, k, 1) + codec.text("act_list_%d.png" % k, 64) + struct.pack("<I", 0)
                for k in range(1, 10))
            self.assertEqual(game.request(9001, struct.pack("<I", 9107)), (9002, listed))

            def online_page(states):
                return (9002, struct.pack("<III", 9124, errors.OK, 1) + texts("Online awards", "act_page_5.png", "act_dscp_5.png") +
                        struct.pack("<III", 0, 0, 1) + struct.pack("<IIII", 1, 0, 4001, 1) + bytes(16) +
                        struct.pack("<I", len(states)) + b"".join(struct.pack("<II", *s) for s in states))
            self.assertEqual(game.request(9001, struct.pack("<II", 9123, 5)), online_page([]))
            self.assertEqual(game.request(9001, struct.pack("<III", 9125, 5, 1)),
                             (9002, struct.pack("<IIIIIIII", 9126, errors.OK, 1, 1, 60, 100, 1000, 1) + item(1, 4001, 1)))
            self.assertEqual(game.request(9001, struct.pack("<II", 9123, 5)), online_page([(1, 1)]))
            for body, op, code in ((struct.pack("<III", 9125, 5, 1), 9126, errors.TAKEN_ALREADY),
                                   (struct.pack("<III", 9129, 4, 1), 9130, errors.ACTIVITY_CLOSED),
                                   (struct.pack("<I", 9111), 9112, errors.ACTIVITY_CLOSED)):
                self.assertEqual(game.request(9001, body), (9002, struct.pack("<II", op, code)))

            # The target at 524, after the 512-byte description.
            charge = b"".join(struct.pack("<III", c, c, 0) + codec.text("Recharge %d gold" % g, 512) +
                              struct.pack("<III", g, 4001, c) + bytes(16) for c, g in ((1, 100), (2, 500), (3, 1000)))
            self.assertEqual(game.request(9001, struct.pack("<II", 9127, 4)),
                             (9002, struct.pack("<III", 9128, errors.OK, 1) + texts("Charge awards", "act_page_4.png", "act_dscp_4.png") +
                              struct.pack("<III", 0, 0, 3) + charge + struct.pack("<I", 0)))

            # The sage: skills 1001 to 1004 and the passive 1006 all in skill.xml; class 1 opens all but
            # Whirlwind.
            self.assertEqual(game.request(9001, struct.pack("<II", 9131, 7)),
                             (9002, struct.pack("<II", 9132, errors.OK) + texts("Hero draw", "act_page_7.png", "act_dscp_7.png") +
                              struct.pack("<IIIIII", 0, 0, 100401, 0, 20, 1)))
            sage = hero.FIRST_HERO_ID + 3
            # Its combat value counts its level and its four skills at level 1.
            record = struct.pack("<QIQIIIIIII", sage, 100401, character_id, 1, 1, 1, 0, 5 + 4 * 5,
                                 hero.FULL_GAUGE, hero.FULL_GAUGE)
            # Entry ids follow the three skills the starting heroes know.
            skills = b"".join(struct.pack(hero.SKILL_FMT, hero.FIRST_ENTRY_ID + 3 + i, character_id, sage, k, 1)
                              for i, k in enumerate((1001, 1003, 1004, 1006)))
            # The runes of its open slots 0 and 1 come with it (the starting heroes' six before them),
            # so the client knows them, and recomputes the sage with its skills, before the next login.
            runes = b"".join(rune.record(sage, slot, {"id": rune.FIRST_RUNE_ID + 6 + slot, "rune": 1, "offer": 0})
                             for slot in (0, 1))
            self.assertEqual(game.request(9001, struct.pack("<III", 9133, 7, 0)),
                             (9002, struct.pack("<IIIIII", 9134, errors.OK, 0, 60, 100, 1000) +
                              struct.pack("<IIIII", 1, 100401, 1, 0, 0) + struct.pack("<II", 0, 1) + record +
                              struct.pack("<I", 4) + skills + struct.pack("<I", 2) + runes))
            # The featured hero drawn: a broadcast line to the drawer and to every other player in the game.
            line = (203, struct.pack("<II", 5, 20000220) + b"Ada#Sage\0")
            self.assertEqual(game.receive(), line)
            heard = other.receive()
            while heard[0] != 203:
                heard = other.receive()
            self.assertEqual(heard, line)
            tail = struct.pack("<IIIII", 0, 0, 0, 4001, 1) + struct.pack("<I", 1)
            self.assertEqual(game.request(9001, struct.pack("<III", 9133, 7, 0)),
                             (9002, struct.pack("<IIIIII", 9134, errors.OK, 0, 60, 80, 1000) + tail + item(1, 4001, 2) +
                              struct.pack("<III", 0, 0, 0)))

            t, body = game.request(9001, struct.pack("<II", 9141, 8))
            r = codec.Reader(body)
            self.assertEqual((t, r.u32(0), r.u32(4), r.text(8, 64), r.u32(72)), (9002, 9142, errors.OK, "act_page_8.png", 6))
            # The go numbers: none, Midas, strength, the sign-in, the caverns of time, the hero trial.
            self.assertEqual([r.u32(76 + 632 * i + 604) for i in range(6)], [0, 48, 59, 26, 54, 55])
            self.assertEqual([(r.u32(76 + 632 * i + 616), r.u32(76 + 632 * i + 620)) for i in range(6)],
                             [(0, 86400), (0, 86400), (28800, 72000), (28800, 72000), (0, 86400), (0, 86400)])
            self.assertEqual(r.text(76 + 632 * 4 + 4, 100), "The caverns of time")
            t, body = game.request(9001, struct.pack("<II", 9143, 9))
            r = codec.Reader(body)
            details = r.u32(208)
            self.assertGreaterEqual(details, 1)
            self.assertGreaterEqual(r.u32(212 + 4), 20000)
            # The node as the client reads it: decimal text at 172 of the player record.
            self.assertEqual(r.text(212 + 172, 120), str(r.u32(212 + 4)))
            self.assertEqual(r.text(212 + 112, 60), "Brann")
            rows_at = 212 + 292 * details + 4
            self.assertEqual((r.u32(rows_at - 4), r.u32(rows_at + 244), r.u32(rows_at + 248)), (details, 1, 1))
            game.close()
            other.close()

    def test_month_card_quotes_the_daily_gold_of_the_vip_table(self):
        # vip.xml: level 0 gives 100 gold a day, level 1 gives 120; the daily goods are one herb.
        self.assertEqual([activity.month_card_gold(lv) for lv in (0, 1, 2)], [100, 120, 0])
        with RunningServers() as servers:
            _, _, game = enter(servers, "month_a", "pw", "Mona", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            self.assertEqual(game.request(9001, struct.pack("<I", 9109)),
                             (9002, struct.pack("<IIIIII", 9110, errors.OK, 0, 0, 100, 1) + struct.pack("<II", 4001, 1)))
            self.assertEqual(game.request(9001, struct.pack("<I", 9121)),
                             (9002, struct.pack("<III", 9122, errors.OK, 2) +
                              struct.pack("<IIIII", 0, 100, 1, 4001, 1) + struct.pack("<IIIII", 1, 120, 1, 4001, 1)))
            game.close()


if __name__ == "__main__":
    unittest.main()
