"""The chat messages of type 1100, answered as 1101 byte by byte: a line reaches every connected
client with the sender's name as the server knows it, a private line only its sender and target, the
system channel is refused and a bare 20-byte request dropped."""
import struct
import unittest

from heroserver import chat, codec
from tests.support import RunningServers
from tests.test_road import enter
from tests.test_task_guide import game_data, heartbeat


def request(sender, target, channel, text):
    return struct.pack("<QQI", sender, target, channel) + text + b"\0"


def joined(servers, account, name):
    character_id, _, game = enter(servers, account, "pw", name, register=True, keep_game=True)
    game.send(313)
    game_data(game)
    return character_id, game


def drain(client):
    """Reads past what the others' map entries pushed, up to the heartbeat's answer."""
    client.send(202)
    while client.receive()[0] != 202:
        pass


def chat_frame(client):
    """The next frame that is not a map push (the others' arrivals and leaves)."""
    while True:
        frame = client.receive()
        if frame[0] != 1000:
            return frame


def line(character_id, name, channel, text):
    return (struct.pack("<QIIII", character_id, 0, 0, 0, channel) + codec.text(name, 32) + bytes(40) + text +
            b"\0")


class ChatTest(unittest.TestCase):
    def test_lines_reach_everyone_private_lines_their_target(self):
        with RunningServers() as servers:
            a_id, a = joined(servers, "chat_a", "Ann")
            b_id, b = joined(servers, "chat_b", "Bob")
            _c_id, c = joined(servers, "chat_c", "Cid")
            for link in (a, b, c):
                drain(link)
            # The request names another sender: the line still carries A's own id and name.
            a.send(1100, request(b_id, 0, 0, b"hello"))
            expected = (1101, line(a_id, "Ann", 0, b"hello"))
            self.assertEqual(expected, chat_frame(a))
            self.assertEqual(expected, chat_frame(b))
            self.assertEqual(expected, chat_frame(c))

            a.send(1100, request(a_id, b_id, 3, b"psst"))
            expected = (1101, line(a_id, "Ann", 3, b"psst"))
            self.assertEqual(expected, chat_frame(a))
            self.assertEqual(expected, chat_frame(b))
            self.assertTrue(heartbeat(c))

            # Channel 4 from a client, a bare block and a body too short: nothing goes out.
            for body in (request(a_id, 0, chat.SYSTEM, b"x"), struct.pack("<QQI", a_id, 0, 1), b"\1\2"):
                a.send(1100, body)
            self.assertTrue(heartbeat(a))
            self.assertTrue(heartbeat(b))

            # A closed link is forgotten: the next line still reaches the others.
            c.close()
            b.send(1100, request(b_id, 0, 1, b"bye"))
            expected = (1101, line(b_id, "Bob", 1, b"bye"))
            self.assertEqual(expected, chat_frame(b))
            self.assertEqual(expected, chat_frame(a))
            for link in (a, b):
                link.close()


if __name__ == "__main__":
    unittest.main()
