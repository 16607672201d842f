"""The sample resource set and the embedded server agree: "Server.xml" names the server's default
centre and update addresses, the banned words the server checks names with are the client's, and
the build tree's bundle (EM_BUNDLE_DIR, set by CTest) is offered the newer version the server
serves, whose files come with ranges."""
import hashlib
import json
import os
import unittest
import urllib.parse
import xml.etree.ElementTree as ElementTree

from heroserver.names import NameFilter
from heroserver.server import BIND_HOST, Config
from tests.support import RunningServers
from tests.test_update import get

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "resources")


class SampleSetTest(unittest.TestCase):
    def test_server_xml_names_the_default_ports(self):
        root = ElementTree.parse(os.path.join(RESOURCES, "Server.xml")).getroot()
        defaults = Config()
        centre = root.find("CenterServer")
        self.assertEqual(BIND_HOST, centre.get("Addr"))
        self.assertEqual(defaults.centre_port, int(centre.get("Port")))
        for element, path in (("UpdateServer", "/update"), ("PayServer", "/pay")):
            url = urllib.parse.urlsplit(root.find(element).get("Addr"))
            self.assertEqual((BIND_HOST, defaults.http_port, path), (url.hostname, url.port, url.path), element)

    def test_the_name_filter_file_refuses_its_words(self):
        names = NameFilter.from_file(os.path.join(RESOURCES, "config", "NameFilter.txt"))
        with open(os.path.join(RESOURCES, "config", "NameFilter.txt"), encoding="utf-8") as f:
            words = [w.strip() for w in f if w.strip()]
        self.assertTrue(words)
        for word in words:
            self.assertFalse(names.check("x" + word.lower() + "y"), word)
        self.assertTrue(names.check("Wanderer"))

    def test_language_texts_are_unique_and_sorted_by_id(self):
        # Every screen adds its texts to the one file; merged additions must keep it in order.
        root = ElementTree.parse(os.path.join(RESOURCES, "Language.xml")).getroot()
        ids = [int(s.get("ID")) for s in root]
        self.assertTrue(ids)
        self.assertEqual(sorted(set(ids)), ids)
        self.assertTrue(all(s.get("VALUE") is not None for s in root))

    def test_each_map_refusal_has_its_own_text(self):
        # The enter-map reply's results 2, 3 and 4 and any other show texts 20000018 to 20000021.
        from heroserver import map as maps
        root = ElementTree.parse(os.path.join(RESOURCES, "Language.xml")).getroot()
        texts = {int(s.get("ID")): s.get("VALUE") for s in root}
        shown = [texts.get(20000016 + result) for result in (2, 3, 4, 5)]
        self.assertTrue(all(shown), shown)
        self.assertEqual(len(set(shown)), len(shown))
        self.assertIn("level", texts[20000016 + maps.ENTER_LEVEL_TOO_LOW])
        self.assertIn("no such map", texts[20000016 + maps.ENTER_UNKNOWN_MAP])

    def test_the_shipped_bundle_is_offered_the_served_version_once(self):
        bundle = os.environ.get("EM_BUNDLE_DIR")
        if not bundle:
            self.skipTest("EM_BUNDLE_DIR names the build tree's bundle (CTest sets it)")
        update_dir = bundle + "-update"

        def read(path):
            with open(path, "rb") as f:
                return f.read()

        shipped = read(os.path.join(bundle, "Resource", "res_hash"))
        served = read(os.path.join(update_dir, "res_hash"))
        package = read(os.path.join(update_dir, "config.pkg"))
        with RunningServers(update_dir=update_dir) as s:
            base = "http://127.0.0.1:%d/" % s.port("http")
            answer = json.loads(get(base + "update?Size=0&CheckSum=" + hashlib.md5(shipped).hexdigest())[2])
            self.assertEqual({"status": 1, "update_url": base + "res/"}, answer["res"])
            code, _, body = get(answer["res"]["update_url"] + "res_hash")
            self.assertEqual((200, served), (code, body))
            half = len(package) // 2
            code, _, body = get(answer["res"]["update_url"] + "config.pkg", {"RANGE": "bytes=%d-" % half})
            self.assertEqual((206, package[half:]), (code, body))
            # Once installed, the served list is the local one: nothing more is offered.
            answer = json.loads(get(base + "update?Size=0&CheckSum=" + hashlib.md5(served).hexdigest())[2])
            self.assertEqual({"status": 0}, answer["res"])


if __name__ == "__main__":
    unittest.main()
