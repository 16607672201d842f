"""The channel SDK's payment server, on its own HTTP port and below the settings' "PayServer" path:
pay init ("lumopay/sdkps"), make deal ("lumopay/sdkmd", cards "lumopay/sdkmpd"), check deal
("lumopay/sdkckd") and the SMS billing report ("lumopay/cmgbrepor"). Every request is a POST to
"?sign=S&v=V" whose body is the Base64 DES text of the canonical parameter text under the key derived
from the sign (6 characters from index 11 of the lower-case MD5 of S, then the settings' suffix).
The sign is checked against the decrypted parameters without "chid", "devid" and "appid": pay init
and check deal sign with the order key (the build's payment key, LUMO_PAY_KEY in the environment,
empty by default), make deal and the report with the settings' signing key.

Nothing is paid with money: a web type's page (GET "lumopay/page") carries two links, and the paid
one settles the game server's order as `heroserver pay --order ID` does. No decrypted body, key or
card text is logged."""
import base64
import binascii
import hashlib
import html
import json
import decimal
import logging
import os
import re
import secrets
import threading
import time
import urllib.parse

from . import report
from .httpserver import QuietHandler, ThreadedHttpServer
from .store import Store

log = logging.getLogger("heroserver.lumopay")

UNSIGNED = ("chid", "devid", "appid")
WEB_TYPES = ("4182paywap", "tenpaywap", "mo9paywap", "pppaywap")
CARD_FORMAT = 1013
BAD_SIGN = "1001"
UNKNOWN_TOKEN = "1002"
UNKNOWN_ORDER = "1003"
WRONG_FEE = "1005"
SMS_NUMBER = "10655000"

PAY_TYPES = [
    {"code": "4182paywap", "name": "渠道钱包"},
    {"code": "tenpaywap", "name": "网页支付"},
    {"code": "upmp", "name": "银行卡"},
    {"code": "alipaywap", "name": "钱包支付"},
    {"code": "chinaunicom", "name": "联通短信", "fmin": "1", "fmax": "30", "exp": "30", "csl": "10010",
     "ctl": "请按页面提示发送短信，短信费用由运营商收取。"},
    {"code": "JUNNET", "name": "一卡通", "cnl": "卡号8到20位数字", "cpl": "密码6到20位数字",
     "ctl": "请使用面额不低于订单金额的一卡通。"},
    {"code": "giftcard", "name": "充值卡", "cfl": "10元,20元,50元,100元", "cnl": "卡号8到20位数字",
     "cpl": "密码6到20位数字", "ctl": "请选择与卡面一致的面额，面额不足将支付失败。"},
]


def md5_hex(text):
    return hashlib.md5(text.encode("utf-8")).hexdigest()


def canonical(params):
    """Keys ascending by code point, key=value joined by "&", nothing escaped."""
    return "&".join(k + "=" + params[k] for k in sorted(params))


def body_key(sign, suffix):
    return md5_hex(sign).lower()[11:17] + suffix


def split_pairs(text):
    """Each pair split at its first "=" only (a card's JSON or a wallet text may hold more)."""
    fields = {}
    for part in text.split("&"):
        if part:
            name, _, value = part.partition("=")
            fields[name] = value
    return fields


def fee_matches(fee, price):
    """True when the fee text (money with at most two decimals) is exactly the whole-unit price."""
    if price is None or not re.fullmatch(r"\d{1,9}(\.\d{1,2})?", str(fee)):
        return False
    return decimal.Decimal(fee) == decimal.Decimal(price)


def card_ok(card, order_fee):
    """A card request the stand-in accepts: number 8-20 digits, password 6-20, face value no lower
    than the order's."""
    try:
        fee = float(card.get("cardfee", ""))
        need = float(order_fee or 0)
    except (TypeError, ValueError):
        return False
    return (re.fullmatch(r"\d{8,20}", str(card.get("cardnum", ""))) is not None and
            re.fullmatch(r"\d{6,20}", str(card.get("cardpwd", ""))) is not None and fee >= need > 0)


class PaymentService:
    def __init__(self, settings, data_dir, pay_key="", store=None):
        self.sign_key = settings["SignKey"]
        self.suffix = settings["BodyKeySuffix"]
        self.iv = settings["IVBytes"]
        self.pay_key = pay_key
        self.base_url = settings["PayServer"] if settings["PayServer"].endswith("/") else settings["PayServer"] + "/"
        base = urllib.parse.urlsplit(self.base_url).path or "/"
        self.base = base if base.endswith("/") else base + "/"
        os.makedirs(data_dir, mode=0o700, exist_ok=True)
        self.store = store or Store(os.path.join(data_dir, "players.sqlite"))
        self.path = os.path.join(data_dir, "payments.jsonl")
        self._lock = threading.Lock()
        self._deals = {}  # token -> {"dealseq", "fee", "subject", "state"}
        self.posts = {self.base + "lumopay/" + name: name for name in ("sdkps", "sdkmd", "sdkmpd", "sdkckd", "cmgbrepor")}
        self.gets = {self.base + "lumopay/page": "page", self.base + "lumopay/settle": "settle"}

    @staticmethod
    def price_of(product):
        """The price of the recharge offer an order was given for, or None when it is not offered."""
        from heroserver import recharge
        found = recharge.offer(product)
        return None if found is None else found["price"]

    @classmethod
    def from_config(cls, config, data_dir):
        if not getattr(config, "lumo_settings", ""):
            return None
        try:
            settings = report.load_settings(config.lumo_settings)
            for key, size in (("SignKey", 20), ("BodyKeySuffix", 3)):
                if not isinstance(settings.get(key), str) or len(settings[key]) != size:
                    raise ValueError("settings without " + key)
            if not isinstance(settings.get("PayServer"), str):
                raise ValueError("settings without PayServer")
        except (OSError, ValueError) as e:
            log.warning("payment server off: settings file %s: %s", config.lumo_settings, e)
            return None
        return cls(settings, data_dir, getattr(config, "pay_key", "") or os.environ.get("LUMO_PAY_KEY", ""))

    def handles(self, method, path):
        return path in (self.posts if method == "POST" else self.gets)

    # --- the signed requests --------------------------------------------------------------------

    def decode(self, query, body):
        """(sign, version, plain text) of a request, or None when it does not decrypt."""
        q = dict(urllib.parse.parse_qsl(query, keep_blank_values=True))
        sign = q.get("sign", "")
        if not sign or len(body) > 4 * report.BUFFER_BYTES:
            return None
        key = body_key(sign, self.suffix)
        try:
            data = base64.b64decode(body.strip(), validate=True)
            text = report.des_cbc(data, key, self.iv, False).decode("utf-8")
        except (binascii.Error, ValueError, report.BadReport, UnicodeDecodeError):
            return None
        return sign, q.get("v", ""), text

    def page_base(self, host):
        """The address below which the web pages lie: the request's own host (the port a test picked),
        else the settings' base."""
        if host and re.fullmatch(r"[A-Za-z0-9.\-]+(:\d{1,5})?", host):
            return "http://" + host + self.base
        return self.base_url

    def answer_post(self, path, query, body, host=""):
        """(status, JSON body bytes) of one signed POST."""
        name = self.posts[path]
        decoded = self.decode(query, body)
        if decoded is None:
            log.warning("payment server: %s refused: the body does not decrypt", name)
            return 200, self._json({"result": {"code": BAD_SIGN}})
        sign, _version, text = decoded
        if name == "cmgbrepor":
            if md5_hex(text + self.sign_key).upper() != sign:
                log.warning("payment server: report refused: bad sign")
                return 200, self._json({"result": {"code": BAD_SIGN}})
            fields = split_pairs(text)
            self._record({"report": "cmgb", "paytype": fields.get("paytype", ""),
                          "resultCode": fields.get("resultCode", ""), "billingIndex": fields.get("billingIndex", "")})
            return 200, self._json({"result": {"code": "0"}})
        fields = split_pairs(text)
        signed = {k: v for k, v in fields.items() if k not in UNSIGNED}
        key = self.sign_key if name in ("sdkmd", "sdkmpd") else self.pay_key
        if md5_hex(canonical(signed) + key) != sign:
            log.warning("payment server: %s refused: bad sign", name)
            return 200, self._json({"result": {"code": BAD_SIGN}})
        with self._lock:
            reply = getattr(self, "_" + name)(fields, self.page_base(host))
        log.info("payment server: %s answered code %s", name, reply["result"]["code"])
        return 200, self._json(reply)

    def _sdkps(self, f, base):
        dealseq = f.get("dealseq", "")
        found = self.store.order(dealseq)
        if found is None or found["paid"]:
            return {"result": {"code": UNKNOWN_ORDER}}
        # The game server gave the order for one offer: it is settled at that offer's price only.
        if not fee_matches(f.get("fee", ""), self.price_of(found["product"])):
            log.warning("payment server: pay init for order %s refused: fee %r is not the offer's price",
                        dealseq, f.get("fee", ""))
            return {"result": {"code": WRONG_FEE}}
        token = secrets.token_hex(16)
        self._deals[token] = {"dealseq": dealseq, "fee": f.get("fee", ""), "subject": f.get("subject", ""),
                              "state": "open"}
        return {"result": {"code": "0"}, "token": token, "oid": dealseq, "subject": f.get("subject", ""),
                "fee": f.get("fee", ""), "gname": "英雄", "gsvc": "客服电话:400-000-0000（本地支付模拟，不收取任何费用）",
                "ptype": PAY_TYPES}

    def _sdkmd(self, f, base):
        deal = self._deals.get(f.get("token", ""))
        if deal is None:
            return {"result": {"code": UNKNOWN_TOKEN}}
        kind = f.get("paytype", "")
        token = f.get("token", "")
        if kind == "chinaunicom":
            respdata = "number=%s&text=HERO%s" % (SMS_NUMBER, deal["dealseq"][:12])
        elif kind == "alipaysafe":
            respdata = 'partner="heroserver"&out_trade_no="%s"&total_fee="%s"&subject="%s"' % (
                deal["dealseq"], deal["fee"], deal["subject"])
        elif kind == "upmp":
            respdata = str(int(time.time())) + "%06d" % secrets.randbelow(10 ** 6)
        elif kind in WEB_TYPES:
            respdata = base + "lumopay/page?token=" + token
        else:
            return {"result": {"code": "1004"}, "paytype": kind}
        return {"result": {"code": "0"}, "paytype": kind, "respdata": respdata}

    def _sdkmpd(self, f, base):
        deal = self._deals.get(f.get("token", ""))
        if deal is None:
            return {"result": {"code": UNKNOWN_TOKEN}}
        try:
            card = json.loads(f.get("reqdata", ""))
        except ValueError:
            card = None
        if not isinstance(card, dict) or not card_ok(card, deal["fee"]):
            return {"result": {"code": str(CARD_FORMAT)}, "paytype": f.get("paytype", "")}
        # A prepaid card is checked later by its issuer: the stand-in accepts the deal and settles nothing.
        self._record({"deal": "card", "dealseq": deal["dealseq"], "paytype": f.get("paytype", "")})
        return {"result": {"code": "0"}, "paytype": f.get("paytype", "")}

    def _sdkckd(self, f, base):
        found = self.store.order(f.get("dealseq", ""))
        if found is None:
            return {"result": {"code": UNKNOWN_ORDER}}
        return {"result": {"code": "0"}, "dealseq": found["order_id"], "status": "paid" if found["paid"] else "unpaid"}

    # --- the web page ---------------------------------------------------------------------------

    def answer_get(self, path, query, host=""):
        """(status, HTML bytes) of the web payment page or one of its links."""
        q = dict(urllib.parse.parse_qsl(query, keep_blank_values=True))
        with self._lock:
            deal = self._deals.get(q.get("token", ""))
            if deal is None:
                return 404, self._page("订单不存在", "请关闭此页面。")
            if self.gets[path] == "page":
                link = self.page_base(host) + "lumopay/settle?token=" + urllib.parse.quote(q["token"]) + "&result="
                body = ('<p>订单 %s</p><p>金额 %s 元</p><p><a href="%s">确认支付（模拟）</a></p>'
                        '<p><a href="%s">支付失败（模拟）</a></p>' % (
                            html.escape(deal["dealseq"]), html.escape(deal["fee"]), link + "paid", link + "failed"))
                return 200, self._html("本地支付页面", body)
            if deal["state"] != "open":
                return 200, self._page("订单已处理", "请关闭此页面。")
            if q.get("result") == "paid":
                found = self.store.order(deal["dealseq"])
                if found is None or found["paid"]:
                    return 200, self._page("订单已处理", "请关闭此页面。")
                deal["state"] = "paid"
                # The running game servers settle it, as the operator's `pay --order` does.
                self.store.add_request("pay", {"order": deal["dealseq"]})
                self._record({"deal": "web", "dealseq": deal["dealseq"], "result": "paid"})
                log.info("payment server: order %s paid through its page", deal["dealseq"])
                return 200, self._page("支付成功", "请关闭此页面返回游戏。")
            deal["state"] = "failed"
            self._record({"deal": "web", "dealseq": deal["dealseq"], "result": "failed"})
            return 200, self._page("支付失败", "请关闭此页面。")

    def _page(self, title, text):
        return self._html(title, "<p>%s</p>" % html.escape(text))

    @staticmethod
    def _html(title, body):
        return ("<html><head><meta charset=\"utf-8\"><title>%s</title></head><body><h1>%s</h1>%s</body></html>" % (
            html.escape(title), html.escape(title), body)).encode("utf-8")

    def _record(self, entry):
        entry = dict(entry, time=int(time.time()))
        with open(self.path, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry, ensure_ascii=False) + "\n")

    @staticmethod
    def _json(value):
        return json.dumps(value, ensure_ascii=False).encode("utf-8")


def serve(handler, service, method, url, body=b""):
    """Answers a payment route on either listener (the payment port, or the update server's when the
    settings put the payment server below it); False when the path is not one."""
    if service is None or not service.handles(method, url.path):
        return False
    host = handler.headers.get("Host", "")
    if method == "GET":
        code, page = service.answer_get(url.path, url.query, host)
        handler.send(code, page, "text/html; charset=utf-8")
    else:
        code, reply = service.answer_post(url.path, url.query, body, host)
        handler.send(code, reply, "application/json")
    return True


def make_handler(service):
    class Handler(QuietHandler):
        log = log
        label = "pay http"

        def do_GET(self):
            if not serve(self, service, "GET", urllib.parse.urlsplit(self.path)):
                self.send(404, b"not found\n", "text/plain")

        def do_POST(self):
            body = self.read_body()
            if body is not None and not serve(self, service, "POST", urllib.parse.urlsplit(self.path), body):
                self.send(404, b"not found\n", "text/plain")

    return Handler


class PaymentServer(ThreadedHttpServer):
    def __init__(self, service, host, port):
        super().__init__(make_handler(service), host, port, "pay-http")
