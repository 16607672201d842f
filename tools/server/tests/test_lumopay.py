"""The channel payment server: requests signed and encrypted as the SDK sends them, their signs
checked (the order key for pay init, the signing key for make deal), the types and "respdata" per
type, the card format's 1013, and the web page's paid link queueing the game server's payment."""
import asyncio
import base64
import hashlib
import json
import os
import struct
import tempfile
import unittest
import urllib.request

from heroserver import codec, commands, errors, lumopay, recharge, report
from heroserver.update import UpdateService

from tests.support import RunningServers
from tests.test_road import enter
from tests.test_task_guide import game_data

ORDER_KEY = "TestPayKey0123456789abcdefABCDEF"


def md5(text):
    return hashlib.md5(text.encode("utf-8")).hexdigest()


class PaymentServerTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.settings_path = os.path.join(self.tmp.name, "config", "lumo_sdk.plist")
        self.settings = report.write_settings(self.settings_path, "http://127.0.0.1:1/")
        self.running = RunningServers(data_dir=os.path.join(self.tmp.name, "data"), pay_key=ORDER_KEY)
        self.running.config.lumo_settings = self.settings_path
        self.running.service = UpdateService(self.running.config)
        self.running.__enter__()
        self.service = self.running.service.payments
        self.own = lumopay.PaymentServer(self.service, "127.0.0.1", 0)
        self.own.start()
        self.base = "http://127.0.0.1:%d/pay/lumopay/" % self.own.port
        self.service.store.add_order("order-1", 7, 1)

    def tearDown(self):
        self.own.stop()
        self.running.__exit__(None, None, None)
        self.tmp.cleanup()

    def post(self, endpoint, params, key, version, unsigned=None, sign=None):
        text = "&".join(k + "=" + params[k] for k in sorted(params))
        sign = sign or md5(text + key)
        full = dict(params, **(unsigned or {}))
        plain = "&".join(k + "=" + full[k] for k in sorted(full))
        body_key = md5(sign)[11:17] + self.settings["BodyKeySuffix"]
        iv = bytes.fromhex(self.settings["IV"])
        body = base64.b64encode(report.des_cbc(plain.encode("utf-8"), body_key, iv, True))
        url = "%s%s?sign=%s&v=%s" % (self.base, endpoint, sign, version)
        with urllib.request.urlopen(urllib.request.Request(url, data=body, method="POST"), timeout=5) as r:
            return json.loads(r.read())

    def init(self, dealseq="order-1", fee="6.00"):
        params = {"d": "iPhone", "v": "3.0", "paytype": "alipaywap", "dealseq": dealseq, "fee": fee,
                  "game": "123", "gamesvr": "", "subject": "60钻石", "uid": "u1", "urlScheme": "s",
                  "passport_id": ""}
        return self.post("sdkps", params, ORDER_KEY, "1", unsigned={"chid": "c", "devid": "d", "appid": "a"})

    def deal(self, token, paytype, endpoint="sdkmd", **more):
        params = dict({"token": token, "paytype": paytype, "appScheme": "s"}, **more)
        return self.post(endpoint, params, self.settings["SignKey"], "2")

    def test_pay_init_checks_its_sign_and_lists_the_types(self):
        reply = self.init()
        self.assertEqual("0", reply["result"]["code"])
        self.assertEqual("order-1", reply["oid"])
        codes = [t["code"] for t in reply["ptype"]]
        for code in ("4182paywap", "tenpaywap", "upmp", "alipaywap", "JUNNET", "giftcard"):
            self.assertIn(code, codes)
        self.assertEqual(1, codes.count("chinaunicom"))
        self.assertEqual("10元,20元,50元,100元", next(t for t in reply["ptype"] if t["code"] == "giftcard")["cfl"])
        # Signed with the signing key instead of the order key, or for an unknown order: refused.
        params = {"dealseq": "order-1", "fee": "6.00"}
        self.assertEqual(lumopay.BAD_SIGN, self.post("sdkps", params, self.settings["SignKey"], "1")["result"]["code"])
        self.assertEqual(lumopay.UNKNOWN_ORDER, self.init("order-2")["result"]["code"])

    def test_an_order_is_settled_only_at_its_offers_price(self):
        # Order 1 is for offer 1, priced 6.
        for fee, code in (("6.00", "0"), ("6", "0"), ("6.0", "0"), ("0.01", lumopay.WRONG_FEE),
                          ("60.00", lumopay.WRONG_FEE), ("6.001", lumopay.WRONG_FEE), ("", lumopay.WRONG_FEE),
                          ("-6", lumopay.WRONG_FEE), ("6e0", lumopay.WRONG_FEE)):
            self.assertEqual(code, self.init(fee=fee)["result"]["code"], fee)
        self.service.store.add_order("order-9", 7, 999)
        self.assertEqual(lumopay.WRONG_FEE, self.init("order-9")["result"]["code"])

    def test_no_log_carries_a_deal_token_or_a_key(self):
        # The pay routes on both listeners that serve them: the payment port and the update server's
        # (where the settings put the payment server below it, as the roads' do).
        update = "http://127.0.0.1:%d/pay/lumopay/" % self.running.config.http_port
        listeners = (("pay http", self.base), ("http", update))
        for label, base in listeners:
            self.base = base
            with self.assertLogs("heroserver", level="INFO") as logs:
                token = self.init()["token"]
                page = self.deal(token, "tenpaywap")["respdata"]
                with urllib.request.urlopen(page, timeout=5) as r:
                    self.assertEqual(200, r.status)
                with urllib.request.urlopen(page.replace("/page?", "/settle?") + "&result=failed", timeout=5) as r:
                    self.assertEqual(200, r.status)
            self.assertTrue(any(label + " " in line and "/lumopay/settle?" in line for line in logs.output), label)
            for secret in (token, ORDER_KEY, self.settings["SignKey"], self.settings["DataKey"]):
                self.assertFalse(any(secret in line for line in logs.output), (label, logs.output))

    def test_respdata_by_type(self):
        token = self.init()["token"]
        sms = self.deal(token, "chinaunicom")
        self.assertEqual("0", sms["result"]["code"])
        number, _, text = sms["respdata"].partition("&")
        self.assertEqual(lumopay.SMS_NUMBER, number.partition("=")[2])
        self.assertTrue(text.partition("=")[2])
        self.assertIn("order-1", self.deal(token, "alipaysafe")["respdata"])
        self.assertTrue(self.deal(token, "upmp")["respdata"].isdigit())
        page = self.deal(token, "tenpaywap")["respdata"]
        self.assertTrue(page.startswith("http://127.0.0.1:%d/pay/lumopay/page?token=" % self.own.port), page)
        self.assertEqual(lumopay.UNKNOWN_TOKEN, self.deal("nope", "upmp")["result"]["code"])
        # A make deal signed with the order key is not the SDK's.
        params = {"token": token, "paytype": "upmp"}
        self.assertEqual(lumopay.BAD_SIGN, self.post("sdkmd", params, ORDER_KEY, "2")["result"]["code"])

    def test_card_format(self):
        token = self.init()["token"]
        cases = [({"cardfee": "10.00", "cardnum": "12345678", "cardpwd": "123456"}, "0"),
                 ({"cardfee": "10.00", "cardnum": "1234", "cardpwd": "123456"}, "1013"),
                 ({"cardfee": "5.00", "cardnum": "12345678", "cardpwd": "123456"}, "1013")]
        for card, code in cases:
            reqdata = json.dumps(card, indent=4)
            reply = self.deal(token, "giftcard", "sdkmpd", reqdata=reqdata)
            self.assertEqual(code, reply["result"]["code"], card)
        self.assertEqual("1013", self.deal(token, "JUNNET", "sdkmpd", reqdata="not json")["result"]["code"])

    def test_the_paid_link_queues_the_payment_once(self):
        token = self.init()["token"]
        page_url = self.deal(token, "4182paywap")["respdata"]
        with urllib.request.urlopen(page_url, timeout=5) as r:
            page = r.read().decode("utf-8")
        self.assertIn("result=paid", page)
        self.assertIn("result=failed", page)
        settle = page_url.replace("/page?", "/settle?") + "&result=paid"
        for _ in range(2):
            with urllib.request.urlopen(settle, timeout=5) as r:
                r.read()
        self.assertEqual([("pay", {"order": "order-1"})], self.service.store.take_requests())
        check = self.post("sdkckd", {"dealseq": "order-1", "game": "123"}, ORDER_KEY, "1")
        self.assertEqual("unpaid", check["status"])
        self.service.store.mark_paid("order-1")
        check = self.post("sdkckd", {"dealseq": "order-1", "game": "123"}, ORDER_KEY, "1")
        self.assertEqual("paid", check["status"])

    def test_a_replayed_paid_notice_credits_the_game_servers_order_once(self):
        def take_up():
            async def run():
                commands.apply_pending(self.running.servers.context)
            asyncio.run_coroutine_threadsafe(run(), self.running.loop).result(5)

        _, _, game = enter(self.running, "pay_r", "pw", "Rea", register=True, keep_game=True)
        game.send(313)
        game_data(game)
        t, body = game.request(899, struct.pack("<IIII", 4021, 6, 1, 1))
        self.assertEqual((t, struct.unpack_from("<II", body)), (900, (4022, errors.OK)))
        order_id = codec.Reader(body).text(8, 200)
        page_url = self.deal(self.init(order_id, "6.00")["token"], "tenpaywap")["respdata"]
        settle = page_url.replace("/page?", "/settle?") + "&result=paid"
        with urllib.request.urlopen(settle, timeout=5) as r:
            self.assertIn("支付成功", r.read().decode("utf-8"))
        take_up()
        # 100 gold and the 60 gold offer's 60; 6 yuan of VIP progress.
        self.assertEqual(game.receive(), (900, struct.pack("<III", 911, 12, 160)))
        offers = b"".join(recharge.offer_record(o) for o in recharge.offers())
        self.assertEqual(game.receive(), (9202, struct.pack("<IIIIII", 9204, errors.OK, 0, 6, 94, 5) + offers))

        # The notice again, after the game server has settled it, and a new pay init for the paid
        # order: nothing is queued and nothing more is credited.
        with urllib.request.urlopen(settle, timeout=5) as r:
            self.assertIn("订单已处理", r.read().decode("utf-8"))
        self.assertEqual(lumopay.UNKNOWN_ORDER, self.init(order_id, "6.00")["result"]["code"])
        self.assertEqual([], self.service.store.take_requests())
        take_up()
        self.assertEqual(game.request(9201, struct.pack("<I", 9203)),
                         (9202, struct.pack("<IIIIII", 9204, errors.OK, 0, 6, 94, 5) + offers))
        game.close()

    def test_the_billing_report_is_signed_upper_case_and_recorded(self):
        text = "token=t&paytype=cmgbsdk&resultCode=0&billingIndex=1&message=ok"
        sign = md5(text + self.settings["SignKey"]).upper()
        body_key = md5(sign)[11:17] + self.settings["BodyKeySuffix"]
        iv = bytes.fromhex(self.settings["IV"])
        body = base64.b64encode(report.des_cbc(text.encode(), body_key, iv, True))
        url = "%scmgbrepor?sign=%s&v=1" % (self.base, sign)
        with urllib.request.urlopen(urllib.request.Request(url, data=body, method="POST"), timeout=5) as r:
            self.assertEqual("0", json.loads(r.read())["result"]["code"])
        with open(os.path.join(self.tmp.name, "data", "payments.jsonl"), encoding="utf-8") as f:
            self.assertIn("cmgbsdk", f.read())


if __name__ == "__main__":
    unittest.main()
