"""A game ticket (305) enters the game server once (311) and only while it is fresh: a replay after
its link ended, or a ticket shown too late, is refused and its link closed; the server keeps none
that entered."""
import struct
import time
import unittest

from heroserver import codec
from tests.support import Client, RunningServers, login_body
from tests.test_road import enter


class TicketTest(unittest.TestCase):
    def road_to_ticket(self, servers, account):
        login = Client(servers.port("login"))
        login.request(302, struct.pack("<II", 10001, 6))
        r = codec.Reader(login.request(300, login_body(account, "pw"))[1])
        account_id, key = r.u32(208), r.u64(4)
        body = login.request(304, codec.text(account, 128) + struct.pack("<HHHHI", 0, 1, 1, 0, account_id))[1]
        login.close()
        return account_id, key, codec.Reader(body).u32(0)

    def test_a_ticket_enters_once(self):
        with RunningServers() as servers:
            character_id, _, game = enter(servers, "ticket_a", "pw", "Tik", register=True, keep_game=True)
            ctx = servers.servers.context
            self.assertEqual(ctx.tickets, {})
            self.assertEqual(ctx.selected, {})
            game.close()

    def test_a_ticket_replayed_or_late_is_refused(self):
        with RunningServers(ticket_seconds=5.0) as servers:
            character_id, _, game = enter(servers, "ticket_b", "pw", "Tib", register=True, keep_game=True)
            game.close()
            account_id, key, ticket = self.road_to_ticket(servers, "ticket_b")
            char = Client(servers.port("character"))
            self.assertEqual(char.request(307, struct.pack("<II", account_id, ticket))[0], 308)
            self.assertEqual(char.request(309, struct.pack("<Q", character_id))[0], 310)
            char.close()
            greeting = struct.pack("<IIQQ", account_id, ticket, key, character_id)
            first = Client(servers.port("game"))
            self.assertEqual(first.request(311, greeting)[0], 312)
            first.close()
            replay = Client(servers.port("game"))
            replay.send(311, greeting)
            self.assertTrue(replay.closed())
            replay.close()
            # A ticket not shown within its time is gone.
            account_id, key, ticket = self.road_to_ticket(servers, "ticket_b")
            time.sleep(5.5)
            late = Client(servers.port("character"))
            late.send(307, struct.pack("<II", account_id, ticket))
            self.assertTrue(late.closed())
            late.close()


if __name__ == "__main__":
    unittest.main()
