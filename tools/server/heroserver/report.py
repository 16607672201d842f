"""The channel SDK's two usage-report servers: GET <base>report.php?crypt=... below the passport report
base and below the statistics base of the SDK's settings file (lumo_sdk.plist). "crypt" is
percent-decoded, Base64-decoded and DES-decrypted with that base's key and the settings' IV (padding
checked); each report is appended as one JSON line to reports.jsonl in the data folder. A bad one
gets a 400. No decrypted text is logged.

Also writes a settings file with fresh random keys for a local run:
    python3 -m heroserver.report --write-settings PATH --base http://127.0.0.1:17080/
"""
import argparse
import base64
import binascii
import json
import logging
import os
import plistlib
import secrets
import string
import threading
import time
import urllib.parse

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, modes

try:  # cryptography 43 and later keep the old ciphers apart
    from cryptography.hazmat.decrepit.ciphers.algorithms import TripleDES
except ImportError:  # Debian 12's 38.0.4
    from cryptography.hazmat.primitives.ciphers.algorithms import TripleDES

log = logging.getLogger("heroserver.report")

BUFFER_BYTES = 1024  # the SDK's cipher buffer: no longer report is ever sent


class BadReport(ValueError):
    pass


def des_cbc(data, key, iv, encrypt):
    """DES-CBC with PKCS#7, the SDK's one cipher: TripleDES with K|K|K is single DES under K."""
    k = key.encode("utf-8")[:8] if isinstance(key, str) else key[:8]
    if len(k) != 8 or len(iv) != 8:
        raise BadReport("key or IV of the wrong size")
    cipher = Cipher(TripleDES(k * 3), modes.CBC(iv))
    if encrypt:
        padder = padding.PKCS7(64).padder()
        body = padder.update(data) + padder.finalize()
        enc = cipher.encryptor()
        return enc.update(body) + enc.finalize()
    if not data or len(data) % 8:
        raise BadReport("cipher text is not whole blocks")
    dec = cipher.decryptor()
    body = dec.update(data) + dec.finalize()
    unpadder = padding.PKCS7(64).unpadder()
    try:
        return unpadder.update(body) + unpadder.finalize()
    except ValueError as e:
        raise BadReport("padding") from e


def load_settings(path):
    """The settings dictionary, with the IV as bytes; raises ValueError for a file that does not hold."""
    with open(path, "rb") as f:
        values = plistlib.load(f)
    for key in ("ReportKey", "StatisticsKey", "IV", "PassportReportServer", "StatisticsServer"):
        if not isinstance(values.get(key), str):
            raise ValueError("settings without " + key)
    values["IVBytes"] = binascii.unhexlify(values["IV"])
    if len(values["IVBytes"]) != 8:
        raise ValueError("IV is not 8 bytes")
    return values


def write_settings(path, base):
    """A settings file with fresh random keys, made once (0600) and never overwritten."""
    alnum = string.ascii_letters + string.digits

    def pick(n, alphabet=alnum):
        return "".join(secrets.choice(alphabet) for _ in range(n))

    base = base if base.endswith("/") else base + "/"
    values = {
        "DataKey": pick(8), "ReportKey": pick(9), "StatisticsKey": pick(9), "SignKey": pick(20),
        "BodyKeySuffix": pick(3), "IV": secrets.token_hex(8),
        "UserServer": base + "user/", "PayServer": base + "pay/", "SDKServer": base,
        "MessageServer": base, "PassportReportServer": base + "passport/",
        "StatisticsServer": base + "statistics/", "SupportNumber": "400-000-0000",
        "LinkHosts": ["127.0.0.1"],
    }
    os.makedirs(os.path.dirname(os.path.abspath(path)), mode=0o700, exist_ok=True)
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW, 0o600)
    with os.fdopen(fd, "wb") as f:
        plistlib.dump(values, f)
    return values


def decode_crypt(raw_query, key, iv):
    """The report text of a raw query "crypt=..."; BadReport for anything else."""
    fields = [p for p in raw_query.split("&") if p]
    crypts = [p[len("crypt="):] for p in fields if p.startswith("crypt=")]
    if len(crypts) != 1 or len(fields) != 1:
        raise BadReport("no single crypt parameter")
    # Percent-decoding only: a "+" stays a Base64 "+".
    text = urllib.parse.unquote(crypts[0], errors="strict")
    try:
        data = base64.b64decode(text, validate=True)
    except (binascii.Error, ValueError) as e:
        raise BadReport("not Base64") from e
    if len(data) > BUFFER_BYTES:
        raise BadReport("longer than the SDK sends")
    try:
        return des_cbc(data, key, iv, False).decode("utf-8")
    except UnicodeDecodeError as e:
        raise BadReport("not UTF-8") from e


def parse_report(text):
    fields = {}
    for part in text.split("&"):
        name, _, value = part.partition("=")
        if not name:
            raise BadReport("a field without a name")
        fields[name] = value
    if fields.get("programme") != "4182sdk" or "report" not in fields:
        raise BadReport("not a report")
    return fields


class ReportService:
    def __init__(self, settings, data_dir):
        self.settings = settings
        self.path = os.path.join(data_dir, "reports.jsonl")
        self._lock = threading.Lock()
        self.routes = {}
        for name, base_key, key_key in (("passport", "PassportReportServer", "ReportKey"),
                                        ("statistics", "StatisticsServer", "StatisticsKey")):
            base = urllib.parse.urlsplit(settings[base_key]).path or "/"
            base = base if base.endswith("/") else base + "/"
            self.routes[base + "report.php"] = (name, settings[key_key])

    @classmethod
    def from_config(cls, config, data_dir):
        if not getattr(config, "lumo_settings", ""):
            return None
        try:
            return cls(load_settings(config.lumo_settings), data_dir)
        except (OSError, ValueError, plistlib.InvalidFileException) as e:
            log.warning("report servers off: settings file %s: %s", config.lumo_settings, e)
            return None

    def handles(self, path):
        return path in self.routes

    def answer(self, path, raw_query):
        """(status, body) for one report request."""
        name, key = self.routes[path]
        try:
            fields = parse_report(decode_crypt(raw_query, key, self.settings["IVBytes"]))
        except BadReport as e:
            log.warning("%s report refused: %s", name, e)
            return 400, b"bad report\n"
        line = json.dumps({"server": name, "time": int(time.time()), "report": fields}, ensure_ascii=False)
        with self._lock:
            os.makedirs(os.path.dirname(self.path), exist_ok=True)
            with open(self.path, "a", encoding="utf-8") as f:
                f.write(line + "\n")
        log.info("%s report %s stored", name, fields.get("report", "?"))
        return 200, b"ok\n"


def main(argv=None):
    p = argparse.ArgumentParser(prog="heroserver.report")
    p.add_argument("--write-settings", required=True, help="where to make the settings file (kept when present)")
    p.add_argument("--base", default="http://127.0.0.1:17080/", help="the embedded HTTP server's base address")
    args = p.parse_args(argv)
    if os.path.lexists(args.write_settings):
        return 0
    write_settings(args.write_settings, args.base)
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
