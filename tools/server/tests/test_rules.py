"""The server's rules against what the screens quote and show: every refusal code has a text of its
own in the shipped language table; the character record carries the talent points; the prices the
price-and-times answer quotes are the prices the purchases take; the talent purchase limit, the
elite node's three attempts a day, its resets and the sweep tickets hold, each refusing its first
excess."""
import glob
import os
import re
import struct
import unittest
from unittest import mock
import xml.etree.ElementTree as ET

from heroserver import battle, codec, errors, hero, player, talent
from heroserver.tables import base_uint
from tests.game_case import GameCase
from tests.support import open_functions
from tests.test_road import enter
from tests.test_task_guide import game_data

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
SERVER = os.path.join(ROOT, "tools", "server", "heroserver")
ELITE = 20111
NORMAL = 10001
# The normal node that opens the elite node.
ELITE_OPENER = 10005


def language():
    return {int(s.get("ID")): s.get("VALUE") for s in ET.parse(os.path.join(ROOT, "resources", "Language.xml")).getroot()}


def client_sources():
    for pattern in ("**/*.cpp", "**/*.h"):
        for path in glob.glob(os.path.join(ROOT, "Classes", pattern), recursive=True):
            with open(path, encoding="utf-8", errors="replace") as f:
                yield f.read()


class RefusalTextsTest(unittest.TestCase):
    def test_every_code_the_server_sends_has_its_own_text(self):
        used = set()
        for path in glob.glob(os.path.join(SERVER, "*.py")):
            with open(path, encoding="utf-8") as f:
                used |= set(re.findall(r"\berrors\.([A-Z][A-Z_]+)\b", f.read()))
        codes = errors.refusals()
        self.assertFalse(used - set(codes) - {"OK", "EXCHANGE_DONE", "EXCHANGE_UNKNOWN", "EXCHANGE_USED"},
                         "result names the server sends without a code")
        self.assertTrue(used & set(codes))

        texts = language()
        sources = "\n".join(client_sources())
        # Codes the client itself shows through the error toast (or, for 17, the same refusal's toast)
        # share their text with the server; every other text id of a server code belongs to it alone.
        shared = {int(c) for c in re.findall(r"ShowErrorCode\((\d+)\)", sources)}
        named = set(re.findall(r"ShowErrorCode\((k\w+)\)", sources))
        shared |= {int(v) for k, v in re.findall(r"\b(k\w+)\s*=\s*(\d+)", sources) if k in named}
        shared |= {errors.NAME_REFUSED}
        self.assertTrue({15001, 15004, 80003, 82001, 91003} <= shared)
        client_ids = {int(i) for i in re.findall(r"\b(200\d{5})\b", sources)}
        seen = {}
        for name, code in sorted(codes.items()):
            with self.subTest(name=name, code=code):
                text = texts.get(20000000 + code)
                self.assertTrue(text, "no language text %d" % (20000000 + code))
                self.assertNotIn("%", text)
                self.assertNotIn(text, seen, "the text of %s" % seen.get(text))
                seen[text] = name
                if code not in shared:
                    self.assertNotIn(20000000 + code, client_ids, "a text the client shows for its own purpose")
        # The texts the old low codes showed are the client's: the server list label and the map toast.
        for code in codes.values():
            self.assertNotIn(texts.get(20000000 + code), (texts[20000001], texts[20000018]))

    def test_exchange_answers_are_texts(self):
        texts = language()
        for text_id in (errors.EXCHANGE_DONE, errors.EXCHANGE_UNKNOWN, errors.EXCHANGE_USED):
            self.assertIn(text_id, texts)


class RulesTest(GameCase):
    ACCOUNT, NAME = "rules_a", "Ru"

    def answer(self, msg_type, body, reply_type):
        """The reply of the request (its code plus 1), read past the pushes before it."""
        op = struct.unpack_from("<I", body)[0]
        self.game.send(msg_type, body)
        for _ in range(40):
            t, reply = self.game.receive()
            if t == reply_type and codec.Reader(reply).u32(0) == op + 1:
                return reply
        self.fail("no answer to %d" % op)

    def result(self, msg_type, body, reply_type):
        return codec.Reader(self.answer(msg_type, body, reply_type)).u32(4)

    def quote(self, kind):
        """A, B and C of the price-and-times answer of the kind."""
        reply = self.answer(899, struct.pack("<II", 4014, kind), 900)
        self.assertEqual(struct.unpack_from("<III", reply, 4), (errors.OK, kind, 0))
        return struct.unpack_from("<III", reply, 16)

    def figures(self):
        return player.figures(self.ctx, self.owner)

    def set_figures(self, **values):
        f = self.figures()
        f.update(values)
        player.set_figures(self.ctx, self.owner, f)

    def character_record(self):
        self.game.close()
        _, _, self.game = enter(self.servers, "rules_a", "pw", keep_game=True)
        self.game.send(313)
        _order, bodies = game_data(self.game)
        return bodies[901][4:]

    def test_a_refusal_is_logged_with_its_code(self):
        with self.assertLogs("heroserver", "INFO") as logged:
            self.assertEqual(self.result(7000, struct.pack("<IQ", 7013, 99), 7001), errors.NOT_FOUND)
        self.assertIn("operation 7013 of type 7000 refused with code %d" % errors.NOT_FOUND, "\n".join(logged.output))

    def test_character_record_carries_the_talent_points(self):
        # Byte 156 of the record: the points the talent screen spends.
        record = self.bodies[901][4:]
        self.assertEqual(len(record), 192)
        self.assertEqual(struct.unpack_from("<I", record, 156)[0], talent.START_POINTS)
        self.assertEqual(self.result(12001, struct.pack("<III", 12007, 1, 2), 12002), errors.OK)
        self.assertEqual(struct.unpack_from("<I", self.character_record(), 156)[0], talent.START_POINTS - 2)

    def test_talent_point_quote_purchase_and_limit(self):
        price, bought, limit = self.quote(2)
        # A level-1 player may buy buy_num 5 points; each at the row holding its position.
        self.assertEqual((price, bought, limit), (talent.point_price(0), 0, 5))
        gold = 1000
        self.set_figures(gold=gold)
        reply = self.answer(12001, struct.pack("<II", 12009, 1), 12002)
        self.assertEqual(struct.unpack_from("<IIIIII", reply), (12010, errors.OK, gold - price, talent.START_POINTS + 1,
                                                                1, talent.point_price(1)))
        self.assertEqual(self.quote(2), (talent.point_price(1), 1, 5))
        # Four more reach the limit; the first excess is refused and takes nothing.
        self.assertEqual(self.result(12001, struct.pack("<II", 12009, 5), 12002), errors.TALENT_BUY_LIMIT)
        self.assertEqual(self.result(12001, struct.pack("<II", 12009, 4), 12002), errors.OK)
        gold = self.figures()["gold"]
        self.assertEqual(self.result(12001, struct.pack("<II", 12009, 1), 12002), errors.TALENT_BUY_LIMIT)
        self.assertEqual(self.figures()["gold"], gold)
        # With gold short of the next price, the gold refusal.
        stored = talent.state(self.ctx, self.owner)
        stored["bought"] = 0
        self.ctx.store.set_state(self.character_id, talent.TALENTS, stored)
        self.set_figures(gold=talent.point_price(0) - 1)
        self.assertEqual(self.result(12001, struct.pack("<II", 12009, 1), 12002), errors.NOT_ENOUGH_GOLD)

    def test_skill_point_quote_is_the_purchase(self):
        open_functions(self.servers, self.character_id)
        price, _b, amount = self.quote(3)
        self.set_figures(gold=500, skill_points=0)
        reply = self.answer(7000, struct.pack("<I", 7023), 7001)
        self.assertEqual(struct.unpack_from("<IIII", reply), (7024, errors.OK, 500 - price, amount))

    def test_daily_purchases_count_afresh_each_day(self):
        from heroserver import character
        self.set_figures(gold=5000)
        for op, reply, limit, kind in ((4004, 4005, character.strength_buys(0), "strength_buys"),
                                       (4008, 4009, character.MIDAS_EXCHANGES, "midas")):
            with self.subTest(op=op):
                for _ in range(limit):
                    self.assertEqual(self.result(899, struct.pack("<I", op), 900), errors.OK)
                self.assertEqual(self.result(899, struct.pack("<I", op), 900), errors.DAILY_LIMIT)
                # The next day the purchases of the day start again.
                self.ctx.store.set_state(self.character_id, kind, {"day": "2000-01-01", "count": limit})
                self.assertEqual(self.result(899, struct.pack("<I", op), 900), errors.OK)
                self.assertEqual(player.daily_count(self.ctx, self.owner, kind), 1)

    def test_strength_purchases_a_day_follow_the_vip_level(self):
        """vip.xml's buy_strength, as the purchase quote and its limit take it: a VIP-0 player can finish
        the task of buying strength twice a day, and VIP 1 gives the one more purchase its text names."""
        from heroserver import character
        from heroserver.tables import rows, u32
        twice = next(u32(r, "num") for r in rows("task_cfg.xml") if r.get("name") == "Second Wind")
        self.assertGreaterEqual(character.strength_buys(0), twice)
        self.assertEqual(character.strength_buys(1), character.strength_buys(0) + 1)
        for vip in (0, 1):
            self.set_figures(vip=vip, gold=5000)
            reply = self.answer(899, struct.pack("<I", 4002), 900)
            self.assertEqual(struct.unpack_from("<I", reply, 16)[0], character.strength_buys(vip))

    def test_arena_challenges_and_purchases_start_again_each_day(self):
        from heroserver import arena
        info = self.answer(14001, struct.pack("<I", 14003), 14002)
        self.assertEqual(struct.unpack_from("<IIII", info, len(info) - 16), (arena.CHALLENGES, 0, 0, arena.PURCHASE_LIMIT))
        stored = self.ctx.store.state(self.character_id, arena.ARENA)
        stored.update(challenges=0, bought=arena.PURCHASE_LIMIT)
        self.ctx.store.set_state(self.character_id, arena.ARENA, stored)
        self.assertEqual(self.result(14001, struct.pack("<I", 14005), 14002), errors.DAILY_LIMIT)
        stored["day"] = "2000-01-01"
        self.ctx.store.set_state(self.character_id, arena.ARENA, stored)
        info = self.answer(14001, struct.pack("<I", 14003), 14002)
        self.assertEqual(struct.unpack_from("<IIII", info, len(info) - 16), (arena.CHALLENGES, 0, 0, arena.PURCHASE_LIMIT))

    def test_activity_dungeon_level_attempts_and_cool_down(self):
        from heroserver import activitycopy
        self.set_figures(strength=200)
        heroes = struct.pack("<5Q", hero.FIRST_HERO_ID, 0, 0, 0, 0)

        def fight(difficulty):
            return self.result(8000, struct.pack("<III", 8019, 101, difficulty) + heroes, 8001)

        def left():
            listed = self.answer(8000, struct.pack("<II", 8017, 100), 8001)
            record = 12 + len(activitycopy.activity_record(101))
            return struct.unpack_from("<I", listed, record - 8 - activitycopy.TEXT)[0]

        self.assertEqual(left(), activitycopy.ATTEMPTS)
        # Difficulty 2 asks for level 5.
        self.assertEqual(fight(2), errors.LEVEL_TOO_LOW)
        for n in range(activitycopy.ATTEMPTS):
            self.assertEqual(fight(1), errors.OK)
            self.assertEqual(left(), activitycopy.ATTEMPTS - n - 1)
            # The cool-down the start reply names holds the next fight (while attempts are left).
            self.assertEqual(fight(1), errors.ACTIVITY_COOLING if n < activitycopy.ATTEMPTS - 1 else errors.NO_ATTEMPTS)
            stored = self.ctx.store.state(self.character_id, activitycopy.FIGHTS)
            stored["101"]["cool_until"] = 0
            self.ctx.store.set_state(self.character_id, activitycopy.FIGHTS, stored)
        strength = self.figures()["strength"]
        self.assertEqual(fight(1), errors.NO_ATTEMPTS)
        self.assertEqual(self.figures()["strength"], strength)

    def win(self, node_id):
        heroes = struct.pack("<5Q", hero.FIRST_HERO_ID, 0, 0, 0, 0)
        # The result comes as long after the start as a lone first hero takes to win the node's waves.
        now = [1000.0]
        with mock.patch.object(battle, "clock", lambda: now[0]):
            result = self.result(8000, struct.pack("<II", 8010, node_id) + heroes, 8001)
            if result != errors.OK:
                return result
            now[0] += 60.0
            return self.result(8000, struct.pack("<IIII", 8012, 2, node_id, 3), 8001)

    def open_elite(self):
        """The first chapter won and the elite chapter's level reached, as a player opens the elite node."""
        for node_id in range(NORMAL, ELITE_OPENER + 1):
            self.assertEqual(self.win(node_id), errors.OK, node_id)
        self.set_figures(level=max(self.figures()["level"], 5), strength=200)

    def test_a_node_not_open_is_refused_and_pays_nothing(self):
        """Fights, sweeps and resets of a node the dungeon map shows closed: refused with the code of
        what closes it; neither strength, gold, goods nor progress move."""
        self.set_figures(strength=200, gold=500)
        player.add_goods(self.ctx, self.owner, battle.BUY_GOODS, 5)
        self.assertEqual(self.win(NORMAL), errors.OK)
        heroes = struct.pack("<5Q", hero.FIRST_HERO_ID, 0, 0, 0, 0)
        fight = lambda node: struct.pack("<II", 8010, node) + heroes
        sweep = lambda node: struct.pack("<III", 8015, node, 1)
        reset = lambda node: struct.pack("<II", 8006, node)
        cases = [(fight(10205), errors.NODE_LOCKED), (sweep(10205), errors.NODE_LOCKED),
                 (fight(10003), errors.NODE_LOCKED), (fight(ELITE), errors.NODE_LOCKED),
                 (sweep(ELITE), errors.NODE_LOCKED), (reset(ELITE), errors.NODE_LOCKED),
                 (fight(20112), errors.NODE_LOCKED)]
        before = (self.figures(), player.backpack(self.ctx, self.owner),
                  self.ctx.store.state(self.character_id, battle.PROGRESS))
        for body, code in cases:
            with self.subTest(op=struct.unpack_from("<II", body)):
                self.assertEqual(self.result(8000, body, 8001), code)
                # No fight was started: its claim pays nothing.
                node = struct.unpack_from("<I", body, 4)[0]
                self.assertEqual(self.result(8000, struct.pack("<IIII", 8012, 2, node, 3), 8001), errors.NO_FIGHT)
        self.assertEqual((self.figures(), player.backpack(self.ctx, self.owner),
                          self.ctx.store.state(self.character_id, battle.PROGRESS)), before)
        # The next node is open; a passed main node stays open, a passed road node closes (the map
        # greys it), for a fight as for a sweep, and neither costs anything.
        self.assertEqual(self.win(10002), errors.OK)
        self.assertEqual(self.win(10002), errors.OK)
        before = (self.figures(), self.ctx.store.state(self.character_id, battle.PROGRESS))
        self.assertEqual(self.win(NORMAL), errors.NODE_PASSED)
        self.assertEqual(self.result(8000, sweep(NORMAL), 8001), errors.NODE_PASSED)
        self.assertEqual((self.figures(), self.ctx.store.state(self.character_id, battle.PROGRESS)), before)

    def test_a_chapter_opens_at_its_level(self):
        self.set_figures(strength=200)
        for node_id in range(NORMAL, ELITE_OPENER + 1):
            self.assertEqual(self.win(node_id), errors.OK, node_id)
        # The second chapter and the elite one want level 5.
        self.set_figures(level=4, strength=200)
        self.assertEqual(self.win(10101), errors.FUNCTION_LOCKED)
        self.assertEqual(self.win(ELITE), errors.FUNCTION_LOCKED)
        self.set_figures(level=5)
        self.assertEqual(self.win(10101), errors.OK)
        self.assertEqual(self.win(ELITE), errors.OK)
        # A chapter whose first node is passed stays open below its level.
        self.set_figures(level=4)
        self.assertEqual(self.win(10102), errors.OK)

    def test_elite_attempts_resets_and_their_quote(self):
        self.open_elite()
        self.set_figures(gold=500)
        # Attempts are still left: no reset to buy.
        self.assertEqual(self.result(8000, struct.pack("<II", 8006, ELITE), 8001), errors.ATTEMPTS_LEFT)
        for _ in range(battle.ELITE_ATTEMPTS):
            self.assertEqual(self.win(ELITE), errors.OK)
        # The fourth fight of the day is refused and costs no strength.
        strength = self.figures()["strength"]
        self.assertEqual(self.win(ELITE), errors.NO_ATTEMPTS)
        self.assertEqual(self.figures()["strength"], strength)
        # The reset costs what the dungeon's quote shows.
        for done in range(battle.RESETS_PER_DAY):
            price, bought, limit = self.quote(1)
            self.assertEqual((bought, limit), (done, battle.RESETS_PER_DAY))
            gold = self.figures()["gold"]
            reply = self.answer(8000, struct.pack("<II", 8006, ELITE), 8001)
            self.assertEqual(struct.unpack_from("<III", reply), (8007, errors.OK, gold - price))
            self.assertEqual(struct.unpack_from("<I", reply, 16)[0], 0)  # the node's count of the day
            for _ in range(battle.ELITE_ATTEMPTS):
                self.assertEqual(self.win(ELITE), errors.OK)
        self.assertEqual(self.quote(1)[1:], (battle.RESETS_PER_DAY, battle.RESETS_PER_DAY))
        self.assertEqual(self.result(8000, struct.pack("<II", 8006, ELITE), 8001), errors.DAILY_LIMIT)
        # The next day the count starts again.
        stored = self.ctx.store.state(self.character_id, battle.PROGRESS)
        stored[str(ELITE)]["day"] = "2000-01-01"
        self.ctx.store.set_state(self.character_id, battle.PROGRESS, stored)
        self.assertEqual(self.win(ELITE), errors.OK)

    def sweep(self, node_id, count):
        return self.answer(8000, struct.pack("<III", 8015, node_id, count), 8001)

    def tickets(self):
        return sum(c for g, c in player.backpack(self.ctx, self.owner)["items"].values() if g == battle.BUY_GOODS)

    def test_sweeps_use_a_ticket_each(self):
        self.set_figures(strength=200, gold=100)
        # A main node: a passed road node is swept no more than it is fought.
        main = 10002
        self.assertEqual(self.win(NORMAL), errors.OK)
        self.assertEqual(self.win(main), errors.OK)
        self.assertEqual(codec.Reader(self.sweep(main, 1)).u32(4), errors.NO_SWEEP_TICKET)
        # The purchase takes BUY_MOP_PER_PRICE gold for BUY_MOP_PER_NUM tickets, as the panel asks.
        price, count = base_uint("BUY_MOP_PER_PRICE"), base_uint("BUY_MOP_PER_NUM")
        self.assertTrue(price and count)
        for n in range(1, 4):
            reply = self.answer(8000, struct.pack("<I", 8029), 8001)
            self.assertEqual(struct.unpack_from("<III", reply), (8030, errors.OK, 100 - n * price))
        self.assertEqual(self.tickets(), 3 * count)
        # Ten asked with three tickets: three sweeps, the tickets used up.
        strength = self.figures()["strength"]
        reply = self.sweep(main, 10)
        self.assertEqual(struct.unpack_from("<III", reply), (8016, errors.OK, 3 * count))
        self.assertEqual(self.tickets(), 0)
        self.assertEqual(self.figures()["strength"], strength - 3 * count * 6)
        self.assertEqual(codec.Reader(self.sweep(main, 1)).u32(4), errors.NO_SWEEP_TICKET)

    def test_elite_sweeps_count_against_the_attempts(self):
        self.open_elite()
        self.set_figures(gold=100)
        self.assertEqual(self.win(ELITE), errors.OK)
        player.add_goods(self.ctx, self.owner, battle.BUY_GOODS, 5)
        # One fight made: two attempts left for the three asked.
        self.assertEqual(struct.unpack_from("<III", self.sweep(ELITE, 3)), (8016, errors.OK, 2))
        self.assertEqual(self.tickets(), 3)
        self.assertEqual(codec.Reader(self.sweep(ELITE, 1)).u32(4), errors.NO_ATTEMPTS)
        self.assertEqual(self.tickets(), 3)


if __name__ == "__main__":
    unittest.main()
