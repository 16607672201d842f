"""The update check's answer and the downloads with ranges, served only from the update folder."""
import hashlib
import json
import os
import tempfile
import unittest
import urllib.error
import urllib.request

from tests.support import RunningServers


def get(url, headers=None):
    req = urllib.request.Request(url, headers=headers or {})
    try:
        with urllib.request.urlopen(req, timeout=5) as r:
            return r.status, dict(r.headers), r.read()
    except urllib.error.HTTPError as e:
        return e.code, dict(e.headers), e.read()


class UpdateTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        with open(os.path.join(self.dir, "res_hash"), "wb") as f:
            f.write(b"list-v2")
        os.makedirs(os.path.join(self.dir, "Resources"))
        self.data = bytes(range(256)) * 80
        with open(os.path.join(self.dir, "Resources", "a.pkg"), "wb") as f:
            f.write(self.data)
        with open(os.path.join(os.path.dirname(self.dir), "outside.txt"), "wb") as f:
            f.write(b"secret")

    def tearDown(self):
        os.remove(os.path.join(os.path.dirname(self.dir), "outside.txt"))
        self.tmp.cleanup()

    def test_answer_and_ranges(self):
        with RunningServers(update_dir=self.dir) as s:
            base = "http://127.0.0.1:%d/" % s.port("http")
            code, _, body = get(base + "update?Size=0&CheckSum=&ResVersion=0.0&MainChannel=6")
            answer = json.loads(body)
            self.assertEqual((200, 0, 1, base + "res/"),
                             (code, answer["app"]["status"], answer["res"]["status"], answer["res"]["update_url"]))
            current = hashlib.md5(b"list-v2").hexdigest()
            answer = json.loads(get(base + "update?CheckSum=" + current)[2])
            self.assertEqual({"status": 0}, answer["res"])

            code, _, body = get(base + "res/Resources/a.pkg")
            self.assertEqual((200, self.data), (code, body))
            code, headers, body = get(base + "res/Resources/a.pkg", {"RANGE": "bytes=15000-"})
            self.assertEqual((206, self.data[15000:]), (code, body))
            self.assertEqual("bytes 15000-20479/20480", headers["Content-Range"])
            self.assertIn(("/res/Resources/a.pkg", "bytes=15000-"), s.service.requests)

    def test_a_required_version_is_offered_as_required(self):
        with RunningServers(update_dir=self.dir, res_status=2) as s:
            base = "http://127.0.0.1:%d/" % s.port("http")
            answer = json.loads(get(base + "update?CheckSum=")[2])
            self.assertEqual({"status": 2, "update_url": base + "res/"}, answer["res"])
            current = hashlib.md5(b"list-v2").hexdigest()
            self.assertEqual({"status": 0}, json.loads(get(base + "update?CheckSum=" + current)[2])["res"])

    def test_a_trickled_file_arrives_whole_and_the_list_at_once(self):
        with RunningServers(update_dir=self.dir, res_trickle=20000) as s:
            base = "http://127.0.0.1:%d/" % s.port("http")
            code, headers, body = get(base + "res/Resources/a.pkg")
            self.assertEqual((200, str(len(self.data)), self.data), (code, headers["Content-Length"], body))
            self.assertEqual((200, b"list-v2"), get(base + "res/res_hash")[::2])

    def test_notice_page(self):
        with RunningServers(update_dir=self.dir) as s:
            code, headers, body = get("http://127.0.0.1:%d/notice?game=10001" % s.port("http"))
            self.assertEqual(200, code)
            self.assertTrue(headers["Content-Type"].startswith("text/plain"))
            self.assertIn(b"close this notice", body)

    def test_nothing_outside_the_folder(self):
        with RunningServers(update_dir=self.dir) as s:
            base = "http://127.0.0.1:%d/" % s.port("http")
            for path in ("res/../outside.txt", "res/%2E%2E/outside.txt", "res/Resources/../../outside.txt",
                         "res//etc/passwd", "res/Resources", "nothing"):
                self.assertEqual(404, get(base + path)[0], path)
            self.assertEqual(416, get(base + "res/Resources/a.pkg", {"Range": "bytes=99999-"})[0])


if __name__ == "__main__":
    unittest.main()
