"""The mail messages of types 2400/2401 byte by byte: the operator's "mail" subcommand (refused for
texts past their fields, unknown goods, amounts of 0, a bad expiry), the new mail reaching its
connected owner as 2407, the content with its read time on the first reading only, the attachments
taken once and the mail gone after them, and the compact list at entry without expired mails."""
import asyncio
import struct
import tempfile
import unittest

from heroserver import codec, commands, errors, mail, player
from tests.game_case import GameCase
from tests.test_commands import run_command
from tests.test_road import enter
from tests.test_task_guide import game_data

FIRST = mail.FIRST_MAIL_ID


def pairs(*goods):
    return struct.pack("<I", len(goods)) + b"".join(struct.pack("<II", g, n) for g, n in goods)


class MailTest(GameCase):
    ACCOUNT, NAME = "mail_a", "Mae"

    def server_settings(self):
        self.dir = tempfile.TemporaryDirectory()
        return {"data_dir": self.dir.name}

    def tearDown(self):
        super().tearDown()
        self.dir.cleanup()

    def on_server(self, fn, *args, **kwargs):
        async def run():
            return fn(*args, **kwargs)
        return asyncio.run_coroutine_threadsafe(run(), self.servers.loop).result(5)

    def take_up(self):
        self.on_server(commands.apply_pending, self.ctx)

    def ask(self, op, mail_id):
        return self.game.request(2400, struct.pack("<IQ", op, mail_id))

    def test_the_subcommand_refuses_what_does_not_fit(self):
        for argv in ((), ("--goods", "4001"), ("--goods", "999:1"), ("--goods", "4001:0"),
                     ("--expires-in", "0"), ("--text", "x" * 256)):
            self.assertEqual(run_command(self.dir.name, "mail", "--to", "Mae", "--title", "Hi", *argv), 2 if argv else 0,
                             argv)
        self.assertEqual(run_command(self.dir.name, "mail", "--to", "Mae", "--title", "t" * 64), 2)
        self.assertEqual(run_command(self.dir.name, "mail", "--to", "Nobody", "--title", "Hi"), 0)
        self.take_up()
        # Only the one good mail (the first, to Mae) was stored.
        self.assertEqual(list(mail._mails(self.ctx, self.character_id)["mails"]), [str(FIRST)])

    def test_a_new_mail_its_content_and_its_attachments(self):
        self.assertEqual(self.bodies[2415], struct.pack("<II", 2415, 0))
        self.assertEqual(run_command(self.dir.name, "mail", "--to", "Mae", "--title", "Gift", "--text", "For you",
                                     "--goods", "4001:2", "4101:5", "--expires-in", "600"), 0)
        self.take_up()
        t, body = self.game.receive()
        sent = struct.unpack_from("<I", body, 380)[0]
        self.assertEqual((t, body), (2401, struct.pack("<IQ", 2407, FIRST) + bytes(16) + codec.text("System", 32) +
                                     codec.text("Gift", 64) + codec.text("For you", 256) +
                                     struct.pack("<IIII", sent, sent + 600, 0, 0) + pairs((4001, 2), (4101, 5))))
        stored = mail._mails(self.ctx, self.character_id)["mails"][str(FIRST)]
        self.assertEqual(stored["expires"], sent + 600)

        # The first reading sets the read time; a second only gives the content.
        content = (2401, struct.pack("<IQ", 2416, FIRST) + codec.text("For you", 256) + pairs((4001, 2), (4101, 5)))
        self.assertEqual(self.ask(2406, FIRST), content)
        t, body = self.game.receive()
        self.assertEqual(t, 2401)
        self.assertEqual(body[:12], struct.pack("<IQ", 2417, FIRST))
        self.assertGreaterEqual(struct.unpack_from("<I", body, 12)[0], sent)
        self.assertEqual(self.ask(2406, FIRST), content)
        self.assertEqual(self.ask(2406, FIRST + 1), (2401, struct.pack("<II", 2418, errors.NOT_FOUND)))

        f = player.figures(self.ctx, self.owner)
        t, body = self.ask(2404, FIRST)
        herb, _, _ = player.add_goods(self.ctx, self.owner, 4001, 0)
        stone, _, _ = player.add_goods(self.ctx, self.owner, 4101, 0)
        self.assertEqual((t, body), (2401, struct.pack("<III", 2405, errors.OK, 2) + player.item_record(herb, 4001, 2) +
                                     player.item_record(stone, 4101, 5) +
                                     struct.pack("<IIII", f["exp"], f["gold"], f["silver"], f["strength"])))
        self.assertEqual(self.game.receive(), (2401, struct.pack("<IQ", 2413, FIRST)))
        self.assertEqual(self.ask(2404, FIRST), (2401, struct.pack("<II", 2405, errors.NOT_FOUND)))

    def test_a_mail_without_goods_stays_and_expired_mails_leave_the_list(self):
        now = mail._now()
        kept = self.on_server(mail.deliver, self.ctx, "Mae", "Note", "", [], now=now)
        self.on_server(mail.deliver, self.ctx, "Mae", "Old", "", [(4001, 1)], expires_in=10, now=now - 100)
        self.assertEqual(self.game.receive()[1][:12], struct.pack("<IQ", 2407, kept))
        self.assertEqual(self.game.receive()[1][:12], struct.pack("<IQ", 2407, kept + 1))
        stored = mail._mails(self.ctx, self.character_id)["mails"][str(kept)]
        self.assertEqual(stored["expires"], now + int(self.ctx.config.mail_expiry_seconds))
        self.assertEqual(self.ask(2404, kept), (2401, struct.pack("<II", 2405, errors.TAKEN_ALREADY)))
        self.game.close()

        _, _, self.game = enter(self.servers, "mail_a", "pw", None, keep_game=True)
        self.game.send(313)
        _order, bodies = game_data(self.game)
        self.assertEqual(bodies[2415], struct.pack("<IIQII", 2415, 1, kept, 0, 0) + codec.text("System", 32) +
                         codec.text("Note", 64) + struct.pack("<IIII", now, stored["expires"], 0, 0))


if __name__ == "__main__":
    unittest.main()
