"""The channel SDK's report servers: the one DES function against the openssl command, reports
decrypted to the exact text and stored as JSON lines, bad ones answered 400 without their text in
the log."""
import base64
import json
import os
import subprocess
import tempfile
import unittest
import urllib.error
import urllib.parse
import urllib.request

from heroserver import report
from heroserver.server import Config
from heroserver.update import UpdateServer, UpdateService


def get(url):
    try:
        with urllib.request.urlopen(url, timeout=5) as r:
            return r.status, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.read()


def openssl_des(data, key, iv_hex):
    out = subprocess.run(["openssl", "enc", "-des-cbc", "-K", key.encode()[:8].hex(), "-iv", iv_hex,
                          "-provider", "legacy", "-provider", "default"], input=data, capture_output=True,
                         check=True)
    return out.stdout


class DesTest(unittest.TestCase):
    def test_matches_the_openssl_command(self):
        iv = bytes(range(1, 9))
        for data in (b"", b"abcdefg", b"12345678", "登录中".encode(), b"x" * 1023):
            with self.subTest(size=len(data)):
                ours = report.des_cbc(data, "rpt9Chars", iv, True)
                self.assertEqual(openssl_des(data, "rpt9Chars", iv.hex()), ours)
                self.assertEqual(data, report.des_cbc(ours, "rpt9Chars", iv, False))

    def test_padding_is_checked(self):
        iv = bytes(8)
        good = report.des_cbc(b"report", "k" * 8, iv, True)
        for bad in (good[:-1], b"", report.des_cbc(b"report", "other!!!", iv, True)):
            with self.subTest(bad=bad):
                try:
                    clear = report.des_cbc(bad, "k" * 8, iv, False)
                except report.BadReport:
                    continue
                self.assertNotEqual(b"report", clear)


class ReportServerTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.data = os.path.join(self.tmp.name, "data")
        self.settings_path = os.path.join(self.tmp.name, "config", "lumo_sdk.plist")
        self.settings = report.write_settings(self.settings_path, "http://127.0.0.1:1/")
        config = Config(http_port=0, data_dir=self.data, lumo_settings=self.settings_path)
        self.http = UpdateServer(UpdateService(config), "127.0.0.1", 0)
        self.http.start()
        self.base = "http://127.0.0.1:%d/" % self.http.port

    def tearDown(self):
        self.http.stop()
        self.tmp.cleanup()

    def crypt(self, text, key):
        data = report.des_cbc(text.encode(), key, bytes.fromhex(self.settings["IV"]), True)
        return urllib.parse.quote(base64.b64encode(data).decode(), safe="-._~")

    def stored(self):
        path = os.path.join(self.data, "reports.jsonl")
        if not os.path.exists(path):
            return []
        with open(path, encoding="utf-8") as f:
            return [json.loads(line) for line in f]

    def test_settings_file_is_private_and_made_once(self):
        self.assertEqual(0o600, os.stat(self.settings_path).st_mode & 0o777)
        self.assertEqual(0, report.main(["--write-settings", self.settings_path]))
        self.assertEqual(self.settings["ReportKey"], report.load_settings(self.settings_path)["ReportKey"])
        self.assertEqual(20, len(self.settings["SignKey"]))

    def test_both_servers_decrypt_to_the_exact_text(self):
        start = "programme=4182sdk&appid=org.heroclient.client&clientVer=1.7.3&report=start&result=0&telcom=,wifi"
        login = "appid=a&devicetype=iphone&programme=4182sdk&report=login&result=0&uid=u+1/2=3"
        code, _ = get(self.base + "passport/report.php?crypt=" + self.crypt(start, self.settings["ReportKey"]))
        self.assertEqual(200, code)
        code, _ = get(self.base + "statistics/report.php?crypt=" + self.crypt(login, self.settings["StatisticsKey"]))
        self.assertEqual(200, code)
        got = self.stored()
        self.assertEqual(["passport", "statistics"], [r["server"] for r in got])
        self.assertEqual(start, "&".join("%s=%s" % kv for kv in got[0]["report"].items()))
        self.assertEqual("u+1/2=3", got[1]["report"]["uid"])
        self.assertEqual("login", got[1]["report"]["report"])

    def test_bad_reports_get_400_and_their_text_is_not_logged(self):
        secret_text = "programme=4182sdk&report=start&secret=hunter2"
        cases = {
            "other server's key": "passport/report.php?crypt=" + self.crypt(secret_text, self.settings["StatisticsKey"]),
            "not base64": "passport/report.php?crypt=%21%21%21",
            "no crypt": "statistics/report.php?x=1",
            "two crypts": "statistics/report.php?crypt=AAAA&crypt=BBBB",
            "not a report": "statistics/report.php?crypt=" + self.crypt("hello=1", self.settings["StatisticsKey"]),
            "too long": "statistics/report.php?crypt=" + urllib.parse.quote(base64.b64encode(b"x" * 2048).decode()),
        }
        with self.assertLogs("heroserver.report", level="INFO") as logs:
            for name, path in cases.items():
                with self.subTest(name):
                    self.assertEqual(400, get(self.base + path)[0])
            get(self.base + "passport/report.php?crypt=" + self.crypt(secret_text, self.settings["ReportKey"]))
        self.assertFalse(any("hunter2" in line for line in logs.output))
        self.assertEqual(1, len(self.stored()))

    def test_without_settings_the_paths_are_not_served(self):
        config = Config(http_port=0, data_dir=self.data)
        http = UpdateServer(UpdateService(config), "127.0.0.1", 0)
        http.start()
        try:
            code, _ = get("http://127.0.0.1:%d/passport/report.php?crypt=AAAA" % http.port)
            self.assertEqual(404, code)
        finally:
            http.stop()


if __name__ == "__main__":
    unittest.main()
