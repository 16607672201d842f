"""The daily sign-in messages of types 9101/9102 byte by byte: 9140 at entry while today is unsigned,
the month's entries, signing the next day (and no other), the award in the backpack, a VIP day signed
below its level keeping its share for later, and the refusals."""
import asyncio
import calendar
import struct
import tempfile
import unittest

from heroserver import codec, daysign, errors
from heroserver.player import FIGURES, figures, item_record
from tests.support import RunningServers
from tests.test_commands import run_command
from tests.test_road import enter
from tests.test_task_guide import game_data


def month(days_state, signed_today):
    year, mon, day = daysign.today()
    n = calendar.monthrange(year, mon)[1]
    entries = b"".join(daysign.entry(d, days_state.get(d, 0)) for d in range(1, n + 1))
    return struct.pack("<6I", 9104, errors.OK, mon, year, day, n) + entries + struct.pack("<I", signed_today)


class DaySignTest(unittest.TestCase):
    def test_entry_month_sign_and_refusals(self):
        with RunningServers() as servers:
            _, _, game = enter(servers, "sign_a", "pw", "Sia", register=True, keep_game=True)
            game.send(313)
            _order, bodies = game_data(game)
            self.assertEqual(bodies[9140], struct.pack("<II", 9140, 1))
            self.assertEqual(game.request(9101, struct.pack("<I", 9103)), (9102, month({}, 0)))

            goods, count, vip = daysign.award(1)
            self.assertTrue(goods)
            self.assertEqual(vip, 0)
            # Day 2 is not next; day 1 is.
            self.assertEqual(game.request(9101, struct.pack("<II", 9105, 2)),
                             (9102, struct.pack("<II", 9106, errors.ACTIVITY_CLOSED)))
            t, body = game.request(9101, struct.pack("<II", 9105, 1))
            self.assertEqual(t, 9102)
            self.assertEqual(body[:20], struct.pack("<5I", 9106, errors.OK, daysign.SILVER, 1000, 60))
            self.assertEqual(body[20:], struct.pack("<I", 1) + daysign.entry(1, 2) + struct.pack("<I", 1) +
                             item_record(1, goods, count) + struct.pack("<I", 1))
            self.assertEqual(game.request(9101, struct.pack("<I", 9103)), (9102, month({1: 2}, 1)))
            # Today is signed: neither the next day nor day 1 again.
            for day in (2, 1):
                self.assertEqual(game.request(9101, struct.pack("<II", 9105, day)),
                                 (9102, struct.pack("<II", 9106, errors.TAKEN_ALREADY)))
            game.close()

            _, _, again = enter(servers, "sign_a", "pw", keep_game=True)
            again.send(313)
            _order, bodies = game_data(again)
            self.assertNotIn(9140, bodies)
            again.close()

    def test_vip_day_keeps_its_share(self):
        with RunningServers() as servers:
            character_id, _, game = enter(servers, "sign_b", "pw", "Vic", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            store = servers.servers.context.store

            def on_server(fn):
                async def run():
                    fn()
                asyncio.run_coroutine_threadsafe(run(), servers.loop).result(5)

            # Days 1 to 4 signed before today; day 5 doubles from VIP level 1.
            stored = {"month": "%04d-%02d" % daysign.today()[:2], "days": {str(d): 2 for d in range(1, 5)},
                      "signed_on": 0}
            on_server(lambda: store.set_state(character_id, daysign.SIGNS, stored))
            goods, count, vip = daysign.award(5)
            self.assertEqual(vip, 1)
            t, body = game.request(9101, struct.pack("<II", 9105, 5))
            self.assertEqual(body[24:64], daysign.entry(5, 1))
            self.assertEqual(body[68:92], item_record(1, goods, count))
            # Below the level the share cannot be claimed; at it, the count again and state 2.
            self.assertEqual(game.request(9101, struct.pack("<II", 9105, 5)),
                             (9102, struct.pack("<II", 9106, errors.TAKEN_ALREADY)))

            def raise_vip():
                f = figures(servers.servers.context, Session(character_id))
                f["vip"] = 1
                store.set_state(character_id, FIGURES, f)
            on_server(raise_vip)
            t, body = game.request(9101, struct.pack("<II", 9105, 5))
            self.assertEqual(body[24:64], daysign.entry(5, 2))
            self.assertEqual(body[68:92], item_record(1, goods, 2 * count))
            game.close()

    def test_a_paid_order_raises_the_level_a_vip_share_waits_for(self):
        with tempfile.TemporaryDirectory() as data_dir, RunningServers(data_dir=data_dir) as servers:
            character_id, _, game = enter(servers, "sign_c", "pw", "Pay", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            store = servers.servers.context.store

            def on_server(fn):
                async def run():
                    fn()
                asyncio.run_coroutine_threadsafe(run(), servers.loop).result(5)

            stored = {"month": "%04d-%02d" % daysign.today()[:2], "days": {str(d): 2 for d in range(1, 5)},
                      "signed_on": 0}
            on_server(lambda: store.set_state(character_id, daysign.SIGNS, stored))
            goods, count, vip = daysign.award(5)
            t, body = game.request(9101, struct.pack("<II", 9105, 5))
            self.assertEqual(body[24:64], daysign.entry(5, 1))
            # The recharge screen's order, settled by the operator: the VIP level rises (911 type 18).
            t, body = game.request(899, struct.pack("<IIII", 4021, 6, 1, 4))
            self.assertEqual(struct.unpack_from("<II", body), (4022, errors.OK))
            order_id = codec.Reader(body).text(8, 200)
            self.assertEqual(run_command(data_dir, "pay", "--order", order_id), 0)

            async def take_up():
                from heroserver import commands
                commands.apply_pending(servers.servers.context)
            asyncio.run_coroutine_threadsafe(take_up(), servers.loop).result(5)
            pushed = [game.receive() for _ in range(3)]
            self.assertIn((900, struct.pack("<III", 911, 18, vip)), pushed)
            t, body = game.request(9101, struct.pack("<II", 9105, 5))
            self.assertEqual(struct.unpack_from("<II", body), (9106, errors.OK))
            self.assertEqual(body[24:64], daysign.entry(5, 2))
            self.assertEqual(body[68:92], item_record(1, goods, 2 * count))
            game.close()


class Session:
    def __init__(self, character_id):
        self.character_id = character_id


if __name__ == "__main__":
    unittest.main()
