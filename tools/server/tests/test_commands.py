"""The operator subcommands: a request written through the player store by the server program's
subcommand, taken up by the running server: a broadcast reaches every connected client as a 203 of
mode 5, an unlock sets the bit in the named character's switches (kept for its next login) and
pushes 904 to it; a bad bit or an unknown name changes nothing."""
import asyncio
import struct
import tempfile
import unittest

from heroserver import __main__ as program
from heroserver import commands
from tests.support import RunningServers
from tests.test_road import enter
from tests.test_task_guide import game_data


def run_command(data_dir, *argv):
    try:
        program.main(["--data-dir", data_dir, "--log-level", "ERROR"] + list(argv))
    except SystemExit as e:
        return e.code
    return None


class CommandsTest(unittest.TestCase):
    def test_broadcast_and_unlock_reach_the_running_server(self):
        with tempfile.TemporaryDirectory() as data_dir, RunningServers(data_dir=data_dir) as servers:
            def take_up():
                asyncio.run_coroutine_threadsafe(self._apply(servers), servers.loop).result(5)

            _, _, game = enter(servers, "op_a", "pw", "Una", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            self.assertEqual(run_command(data_dir, "broadcast", "Rare draw by Una #1"), 0)
            take_up()
            t, body = game.receive()
            self.assertEqual(t, 203)
            self.assertEqual(struct.unpack_from("<II", body), (5, commands.BROADCAST_TEXT_ID))
            self.assertEqual(body[8:], b"Rare draw by Una  1\0")

            for argv in (("unlock", "--to", "Una", "0"), ("unlock", "--to", "Una", "65"), ("broadcast", "")):
                self.assertEqual(run_command(data_dir, *argv), 2, argv)
            self.assertEqual(run_command(data_dir, "unlock", "--to", "Nobody", "3"), 0)
            self.assertEqual(run_command(data_dir, "unlock", "--to", "Una", "11"), 0)
            take_up()
            t, body = game.receive()
            self.assertEqual((t, body), (900, struct.pack("<II", 904, 11)))
            game.close()

            _, _, game = enter(servers, "op_a", "pw", None, keep_game=True)
            game.send(313)
            _, bodies = game_data(game)
            switches = struct.unpack_from("<Q", bodies[901], 4 + 172)[0]
            # Bit 11 joins the task list's 256 and the heroes' 1, open from the start.
            self.assertEqual(switches, 256 | 1 | 1 << 10)
            game.close()

    @staticmethod
    async def _apply(servers):
        commands.apply_pending(servers.servers.context)


if __name__ == "__main__":
    unittest.main()
