"""The role card's and the role centre's requests on the game server: a new character's record carries
the default look's avatar of its gender until a look is chosen, the look change to the start hero of
two stars and its refusal for a hero the player lacks (the client's 2147483647 included),
and the role centre's five entries kept exactly as the client cut them (a character on the 119-byte
boundary left whole), its one-time reward, and its contact data never written to the log."""
import logging
import os
import struct
import tempfile
import types
import unittest

from heroserver import codec, errors, hero, player
from heroserver.store import Store
from tests.support import RunningServers
from tests.test_road import enter
from tests.test_task_guide import game_data


class RoleTest(unittest.TestCase):
    def test_look_change_and_role_centre(self):
        with RunningServers() as servers:
            _, _, game = enter(servers, "role_a", "pw", "Ivy", register=True, keep_game=True)
            game.send(313)
            _, bodies = game_data(game)
            # No look chosen: the default look's picture, the Wanderer's of gender 1.
            self.assertEqual(codec.Reader(bodies[901]).text(4 + 48, 52), "avatar_100101.png")

            def ask(body):
                return game.request(899, body)

            archer = hero.FIRST_HERO_ID + 2
            reply = ask(struct.pack("<IQ", 4012, archer))
            self.assertEqual(struct.unpack_from("<II", reply[1]), (4013, errors.OK))
            self.assertEqual(codec.Reader(reply[1]).text(16, 40), "avatar_100201.png")
            for lacking in (0, 2147483647, archer + 100):
                self.assertEqual(struct.unpack_from("<II", ask(struct.pack("<IQ", 4012, lacking))[1]),
                                 (4013, errors.NOT_FOUND))

            # What the client sends: at most 119 bytes, cut before a character the limit would split.
            entries = ["Ivy", "b" * 118, "mail@example.org", "c" * 117 + "\u00e9", "555 0100"]
            fields = b"".join(codec.text(t, 120) for t in entries)
            logger = logging.getLogger("heroserver")
            with self.assertLogs(logger, logging.DEBUG) as logged:
                logger.debug("role centre saved")
                self.assertEqual(ask(struct.pack("<I", 17005) + fields),
                                 (900, struct.pack("<II", 17006, errors.OK) + fields + struct.pack("<I", 0)))
                self.assertEqual(ask(struct.pack("<I", 17003)),
                                 (900, struct.pack("<II", 17004, errors.OK) + fields + struct.pack("<I", 0)))
            for line in logged.output:
                for entry in entries:
                    self.assertNotIn(entry, line)
            taken = ask(struct.pack("<I", 17007))
            self.assertEqual(struct.unpack_from("<III", taken[1]), (17008, errors.OK, 1))
            self.assertEqual(struct.unpack_from("<I", ask(struct.pack("<I", 17003))[1], 4 + 4 + 600), (1,))
            game.close()

            # The chosen look stays in the next login's record.
            _, _, again = enter(servers, "role_a", "pw", keep_game=True)
            again.send(313)
            _, bodies = game_data(again)
            self.assertEqual(codec.Reader(bodies[901]).text(4 + 48, 52), "avatar_100201.png")
            again.close()

    def test_a_record_without_a_chosen_look_carries_the_default_look_of_its_gender(self):
        with tempfile.TemporaryDirectory() as data:
            store = Store(os.path.join(data, "players.sqlite"))
            ctx = types.SimpleNamespace(store=store)
            for gender, picture in ((1, "avatar_100101.png"), (2, "avatar_100001.png")):
                with self.subTest(gender=gender):
                    session = types.SimpleNamespace(character_id=store.create_character(1, 1, "Look%d" % gender, gender),
                                                    account_id=1)
                    self.assertEqual(codec.Reader(player.character_record(ctx, session)).text(48, 52), picture)
            store.close()


if __name__ == "__main__":
    unittest.main()
