"""The sample resource set and the embedded server agree: "Server.xml" names the server's default
centre and update addresses, and the banned words the server checks names with are the client's."""
import os
import unittest
import urllib.parse
import xml.etree.ElementTree as ElementTree

from heroserver.names import NameFilter
from heroserver.server import BIND_HOST, Config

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


if __name__ == "__main__":
    unittest.main()
