"""A test case on a new character: the embedded servers on free ports, the road walked to the game
server under the case's account and name, the data after 313 read; the servers' context and an
owner of the character for the store's lookups."""
import types
import unittest

from tests.support import RunningServers
from tests.test_road import enter
from tests.test_task_guide import game_data


class GameCase(unittest.TestCase):
    ACCOUNT, NAME = "case_a", "Cas"

    def server_settings(self):
        return {}

    def setUp(self):
        self.servers = RunningServers(**self.server_settings()).__enter__()
        self.character_id, _, self.game = enter(self.servers, self.ACCOUNT, "pw", self.NAME, register=True,
                                                keep_game=True)
        self.game.send(313)
        _order, self.bodies = game_data(self.game)
        self.ctx = self.servers.servers.context
        self.owner = types.SimpleNamespace(character_id=self.character_id)

    def tearDown(self):
        self.game.close()
        self.servers.__exit__(None, None, None)
