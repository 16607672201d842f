"""The store, recharge and exchange messages byte by byte: a store's offers and tips, a purchase
(money taken, goods into the backpack, the offer marked bought, once), a paid refresh with its
restarted free-refresh timer, the offers and VIP levels, a payment order settled once by the
operator's pay subcommand, and exchange codes taken once per character with their mail."""
import asyncio
import struct
import tempfile
import unittest

from heroserver import codec, errors, recharge, reward, storegoods
from heroserver.player import item_record
from tests.support import RunningServers, open_functions
from tests.test_commands import run_command
from tests.test_road import enter
from tests.test_task_guide import game_data


def tip(text):
    return text.encode("utf-8").ljust(120, b"\0")


def offer(offer_id, store_type, goods, amount, money, price, bought=0):
    return struct.pack("<QIIIIIIIIII", offer_id, 0, 0, store_type, 0, bought, goods, amount, 0, money, price)


def cooling(cooling_type, seconds):
    return bytes(16) + struct.pack("<IIi", cooling_type, 0, seconds) + bytes(8)


class StoreTest(unittest.TestCase):
    def test_list_buy_and_refresh(self):
        with RunningServers() as servers:
            character_id, _, game = enter(servers, "store_a", "pw", "Sal", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            open_functions(servers, character_id)
            tips = storegoods.tips(1)
            self.assertEqual(len(tips), 3)
            first = [offer((1 << 32) | 1, 1, 4001, 5, 100, 200), offer((1 << 32) | 2, 1, 4002, 3, 100, 300),
                     offer((1 << 32) | 3, 1, 4201, 1, 101, 20), offer((1 << 32) | 4, 1, 5001, 1, 100, 800)]
            listed = (11002, struct.pack("<IIII", 11004, errors.OK, 0, 3) + b"".join(tip(t) for t in tips) +
                      struct.pack("<I", 4) + b"".join(first))
            self.assertEqual(game.request(11001, struct.pack("<II", 11003, 1)), listed)
            # Asked again, the same offers.
            self.assertEqual(game.request(11001, struct.pack("<II", 11003, 1)), listed)
            for bad in (0, 5):
                self.assertEqual(game.request(11001, struct.pack("<II", 11003, bad)),
                                 (11002, struct.pack("<II", 11004, errors.BAD_INPUT)))

            # Silver 1000 - 200; the goods go into the backpack; the offer is bought once.
            self.assertEqual(game.request(11001, struct.pack("<III", 11005, 1, 0)),
                             (11002, struct.pack("<IIIIII", 11006, errors.OK, 1, 100, 800, 1) +
                              offer((1 << 32) | 1, 1, 4001, 5, 100, 200, bought=1) + struct.pack("<I", 1) +
                              item_record(1, 4001, 5)))
            for position, code in ((0, errors.TAKEN_ALREADY), (4, errors.BAD_INPUT)):
                self.assertEqual(game.request(11001, struct.pack("<III", 11005, 1, position)),
                                 (11002, struct.pack("<II", 11006, code)))
            # The 300-silver offer leaves 500, short of the 800 one.
            self.assertEqual(game.request(11001, struct.pack("<III", 11005, 1, 1))[1][:20],
                             struct.pack("<IIIII", 11006, errors.OK, 1, 100, 500))
            self.assertEqual(game.request(11001, struct.pack("<III", 11005, 1, 3)),
                             (11002, struct.pack("<II", 11006, errors.NOT_ENOUGH_SILVER)))

            # A paid refresh: 20 of the 100 gold, the next offers of the pool, the timer restarted.
            game.send(11001, struct.pack("<II", 11007, 1))
            t, body = game.receive()
            fresh = [offer((1 << 32) | 5, 1, 5002, 1, 100, 600), offer((1 << 32) | 6, 1, 4101, 1, 101, 30),
                     offer((1 << 32) | 7, 1, 4102, 1, 101, 30), offer((1 << 32) | 8, 1, 4103, 1, 101, 30)]
            self.assertEqual((t, body), (11002, struct.pack("<IIIIII", 11008, errors.OK, 1, 101, 80, 4) +
                                         b"".join(fresh)))
            self.assertEqual(game.receive(), (10002, struct.pack("<II", 10005, 1) + cooling(2, 10800)))
            self.assertEqual(game.request(11001, struct.pack("<II", 11003, 1))[1][-4 * 48:], b"".join(fresh))
            # Store 2 has no free refresh: no timer follows its reply.
            game.send(11001, struct.pack("<II", 11007, 2))
            self.assertEqual(game.receive()[1][:20], struct.pack("<IIIII", 11008, errors.OK, 2, 101, 60))
            self.assertEqual(game.request(11001, struct.pack("<II", 11007, 4))[1][:20],
                             struct.pack("<IIIII", 11008, errors.OK, 4, 101, 40))
            self.assertEqual(game.receive(), (10002, struct.pack("<II", 10005, 1) + cooling(9, 10800)))
            game.request(11001, struct.pack("<II", 11007, 3))
            game.request(11001, struct.pack("<II", 11007, 3))
            self.assertEqual(game.request(11001, struct.pack("<II", 11007, 3)),
                             (11002, struct.pack("<II", 11008, errors.NOT_ENOUGH_GOLD)))
            game.close()


class SampleTablesTest(unittest.TestCase):
    def test_offers_and_codes_name_goods_of_the_goods_table(self):
        from heroserver import tables
        known = {tables.u32(e, "obj_id") for e in tables.rows("obj.xml")}
        for store_type in storegoods.STORE_TYPES:
            offers = storegoods.pool(store_type)
            self.assertGreaterEqual(len(offers), storegoods.SHOWN, store_type)
            self.assertTrue(storegoods.tips(store_type), store_type)
            for o in offers:
                self.assertIn(o["goods"], known)
                self.assertIn(o["money"], storegoods.MONEY)
        for e in tables.rows("exchange_code.xml"):
            self.assertIn(reward.code_rewards(e.get("code"))["goods"], known)
            self.assertLess(len(e.get("code").encode("utf-8")), 64)


class RechargeTest(unittest.TestCase):
    def test_offers_vip_levels_and_a_payment_paid_once(self):
        with tempfile.TemporaryDirectory() as data_dir, RunningServers(data_dir=data_dir) as servers:
            def take_up():
                async def run():
                    from heroserver import commands
                    commands.apply_pending(servers.servers.context)
                asyncio.run_coroutine_threadsafe(run(), servers.loop).result(5)

            character_id, _, game = enter(servers, "pay_a", "pw", "Pia", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            offers = recharge.offers()
            self.assertEqual([o["id"] for o in offers], [1, 2, 3, 4, 5])
            info = struct.pack("<IIIIII", 9204, errors.OK, 0, 0, 100, 5) + b"".join(
                recharge.offer_record(o) for o in offers)
            self.assertEqual(game.request(9201, struct.pack("<I", 9203)), (9202, info))
            record = recharge.offer_record(offers[2])
            self.assertEqual(len(record), 404)
            self.assertEqual(struct.unpack_from("<I", record, 0)[0], 3)
            self.assertEqual(codec.Reader(record).text(4, 64), "980 Gold")
            self.assertEqual(struct.unpack_from("<II", record, 68), (980, 98))
            self.assertEqual(struct.unpack_from("<I", record, 336)[0], 1)
            # The offer's picture closes the record, in its last 64 bytes.
            self.assertEqual(codec.Reader(record).text(340, 64), "recharge_icon_2.png")
            t, body = game.request(9201, struct.pack("<I", 9205))
            self.assertEqual(len(body), 12 + 2 * 2108)
            self.assertEqual(struct.unpack_from("<IIIII", body), (9206, errors.OK, 2, 1, 0))
            self.assertEqual(struct.unpack_from("<II", body, 12 + 2108), (2, 1))

            # An order for an offer that is not listed is refused; a listed one gets a fresh id.
            self.assertEqual(game.request(899, struct.pack("<IIII", 4021, 6, 1, 99)),
                             (900, struct.pack("<II", 4022, errors.BAD_INPUT) + bytes(200)))
            t, body = game.request(899, struct.pack("<IIII", 4021, 6, 1, 4))
            self.assertEqual(struct.unpack_from("<II", body), (4022, errors.OK))
            self.assertEqual(len(body), 208)
            order_id = codec.Reader(body).text(8, 200)
            self.assertEqual(len(order_id), 32)
            self.assertNotEqual(codec.Reader(game.request(899, struct.pack("<IIII", 4021, 6, 1, 4))[1]).text(8, 200),
                                order_id)

            self.assertEqual(run_command(data_dir, "pay", "--order", "nope"), 2)
            self.assertEqual(run_command(data_dir, "pay", "--order", order_id), 0)
            take_up()
            # 100 + 1980 gold; 198 of VIP progress passes level 1's 100, the top level.
            self.assertEqual(game.receive(), (900, struct.pack("<III", 911, 12, 2080)))
            self.assertEqual(game.receive(), (900, struct.pack("<III", 911, 18, 1)))
            self.assertEqual(game.receive(), (9202, struct.pack("<IIIIII", 9204, errors.OK, 1, 198, 0, 5) +
                                              b"".join(recharge.offer_record(o) for o in offers)))
            # The month card now quotes the daily gold of VIP level 1.
            self.assertEqual(game.request(9001, struct.pack("<I", 9109)),
                             (9002, struct.pack("<IIIIII", 9110, errors.OK, 0, 0, 120, 1) + struct.pack("<II", 4001, 1)))
            # Paid once: the subcommand refuses it and the function does nothing.
            self.assertEqual(run_command(data_dir, "pay", "--order", order_id), 2)
            self.assertFalse(recharge.pay(servers.servers.context, order_id))

            # The month card's offer (30 of money, no gold) runs the card 30 days: today's award is
            # the daily gold of VIP level 1 and one herb, taken once.
            card = codec.Reader(game.request(899, struct.pack("<IIII", 4021, 6, 1, 5))[1]).text(8, 200)
            self.assertTrue(recharge.pay(servers.servers.context, card))
            take_up()
            self.assertEqual(game.receive(), (900, struct.pack("<III", 911, 12, 2080)))
            self.assertEqual(game.receive(), (9202, struct.pack("<IIIIII", 9204, errors.OK, 1, 228, 0, 5) +
                                              b"".join(recharge.offer_record(o) for o in offers)))
            self.assertEqual(game.request(9001, struct.pack("<I", 9109)),
                             (9002, struct.pack("<IIIIII", 9110, errors.OK, 30, 0, 120, 1) + struct.pack("<II", 4001, 1)))
            t, body = game.request(9001, struct.pack("<I", 9111))
            self.assertEqual(struct.unpack_from("<IIIIII", body), (9112, errors.OK, 1, 1000, 2200, 1))
            self.assertEqual(struct.unpack_from("<I", body, 24 + 8)[0], 4001)
            self.assertEqual(game.request(9001, struct.pack("<I", 9111)),
                             (9002, struct.pack("<II", 9112, errors.TAKEN_ALREADY)))
            self.assertEqual(struct.unpack_from("<IIII", game.request(9001, struct.pack("<I", 9109))[1], 8)[:2], (30, 1))
            game.close()

    def test_vip_state_follows_the_table(self):
        self.assertEqual(recharge.vip_state(0), (0, 100))
        self.assertEqual(recharge.vip_state(99), (0, 1))
        self.assertEqual(recharge.vip_state(100), (1, 0))


class ExchangeTest(unittest.TestCase):
    def test_each_code_once_per_character_with_its_mail(self):
        with RunningServers() as servers:
            character_id, _, game = enter(servers, "code_a", "pw", "Cora", register=True, keep_game=True)
            game.send(313)
            game_data(game)

            def exchange(code):
                return struct.pack("<IIII", 1902, 10001, 6, 3) + code.encode("utf-8").ljust(64, b"\0")

            self.assertEqual(game.request(1900, exchange("NOPE")),
                             (1901, struct.pack("<II", 1903, errors.EXCHANGE_UNKNOWN)))
            game.send(1900, exchange("HEROSTONES"))
            self.assertEqual(game.receive(), (1901, struct.pack("<II", 1903, errors.EXCHANGE_DONE)))
            t, body = game.receive()
            self.assertEqual(t, 2401)
            self.assertEqual(struct.unpack_from("<I", body)[0], 2407)
            r = codec.Reader(body)
            self.assertEqual(r.text(4 + 24, 32), "System")
            self.assertEqual(r.text(4 + 56, 64), "Hero stones")
            self.assertEqual(body[4 + 392:], struct.pack("<III", 1, 4101, 3))
            self.assertEqual(game.request(1900, exchange("HEROSTONES")),
                             (1901, struct.pack("<II", 1903, errors.EXCHANGE_USED)))
            game.close()

            # Another character may take the code too.
            _, _, other = enter(servers, "code_b", "pw", "Dov", register=True, keep_game=True)
            other.send(313)
            game_data(other)
            self.assertEqual(other.request(1900, exchange("HEROSTONES"))[1],
                             struct.pack("<II", 1903, errors.EXCHANGE_DONE))
            other.close()


if __name__ == "__main__":
    unittest.main()
