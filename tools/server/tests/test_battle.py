"""The dungeon, activity dungeon and expedition messages of types 8000/8001 and 19001/19002, byte by
byte: the progress, formations, opponents and figures after the login; a dungeon fight from the sample
tables (node 10001: waves 1 and 2 of monster 1, cost 6, 30 experience, 100 silver, goods 4002) with its
drops, result, sweep, reset and purchase; an activity fight and its 50,020-byte result frame; an
expedition fight, its end, the award node and taking the award; and the refusals."""
import struct
import unittest

from heroserver import activitycopy, battle, codec, errors, fighters
from tests.support import RunningServers, open_functions
from tests.test_road import enter
from tests.test_task_guide import game_data
from tests import fighter_records as fr
from unittest import mock

# The new character's first hero (100001) and its two-star 100201.
HERO_A, HERO_B = fr.FIRST, fr.THIRD
OWN = [(HERO_A, 100001), (HERO_B, 100201)]


def heroes_body():
    return struct.pack("<5Q", HERO_A, 0, HERO_B, 0, 0)


def slot(formation_type, hero):
    return bytes(16) + struct.pack("<IIQ", formation_type, 0, hero) + bytes(8)


def progress(node, stars, today, kind=0):
    return struct.pack("<9I", today, 0, 0, 0, kind, node, 0, stars, 0)


def item(item_id, goods, count):
    return struct.pack("<QIIII", item_id, goods, 0, 0, count)


# Node 1's enemies: wave 1 holds monster 1 twice, wave 2 three times; fighter ids (0x8000 + wave
# number) << 32 | place, high words no hero id has.
ENEMIES = [((0x8001 << 32) | 1, 0), ((0x8001 << 32) | 2, 0), ((0x8002 << 32) | 1, 1), ((0x8002 << 32) | 2, 1),
           ((0x8002 << 32) | 3, 1)]


def check_start(case, body, code, formation_type, enemies):
    """A start reply of the two heroes against the monsters; the bytes behind the formation places."""
    case.assertEqual(struct.unpack_from("<III", body), (code, errors.OK, 1))
    start = fr.read_start(body)
    fr.check_fighters(case, start, OWN, [(wave, 200101) for _fid, wave in enemies])
    case.assertEqual([f["id"] for f in start["fighters"][2:]], [fid for fid, _w in enemies])
    case.assertEqual(start["slots"], [HERO_A, HERO_B])
    return start["rest"]


def drain(game):
    """Reads the pushes that follow the last reply: up to the heartbeat's answer."""
    game.send(202)
    frames = []
    while True:
        frame = game.receive()
        if frame[0] == 202:
            return frames
        frames.append(frame)


def hero_results(body, at, count):
    """(database id, level, experience) of the 48-byte hero records of a result."""
    return [(struct.unpack_from("<Q", body, at + 48 * i)[0],) + struct.unpack_from("<II", body, at + 48 * i + 28)
            for i in range(count)]


class BattleTest(unittest.TestCase):
    def test_dungeon_fight_result_sweep_reset_and_purchase(self):
        with RunningServers() as servers:
            _, _, game = enter(servers, "battle_a", "pw", "Bea", register=True, keep_game=True)
            game.send(313)
            _, bodies = game_data(game)
            self.assertEqual(bodies[8005], struct.pack("<III", 8005, errors.OK, 0))
            self.assertEqual(bodies[8009], struct.pack("<II", 8009, 0))
            self.assertEqual(bodies[19013], struct.pack("<III", 19013, 0, 0))

            # Not passed yet: no sweep.
            self.assertEqual(game.request(8000, struct.pack("<III", 8015, 10001, 1)),
                             (8001, struct.pack("<II", 8016, errors.NOT_CLEARED)))
            # A won result without its fight is refused.
            self.assertEqual(game.request(8000, struct.pack("<IIII", 8012, 1, 10001, 3)),
                             (8001, struct.pack("<II", 8013, errors.NO_FIGHT)))

            # A hero the player does not own starts nothing and costs nothing.
            stranger = struct.pack("<5Q", HERO_A, 0, 7, 0, 0)
            self.assertEqual(game.request(8000, struct.pack("<II", 8010, 10001) + stranger),
                             (8001, struct.pack("<II", 8011, errors.BAD_INPUT)))
            now = [1000.0]
            clock = mock.patch.object(battle, "clock", lambda: now[0])
            clock.start()
            self.addCleanup(clock.stop)
            game.send(8000, struct.pack("<II", 8010, 10001) + heroes_body())
            t, body = game.receive()
            self.assertEqual((t, check_start(self, body, 8011, 1, ENEMIES)), (8001, struct.pack("<I", 54)))
            self.assertEqual(game.receive()[0], 10002)  # the strength timer restarts behind the reply
            for i, (enemy, _wave) in enumerate(ENEMIES):
                goods = [4002] if i == 0 else []
                self.assertEqual(game.receive(), (8001, struct.pack("<IQI", 8014, enemy, len(goods)) +
                                                  b"".join(struct.pack("<II", g, 1) for g in goods)))

            # Two waves: a result three seconds after the start no fight of the party can give; it spends
            # the claim.
            now[0] += 3.0
            self.assertEqual(game.request(8000, struct.pack("<IIII", 8012, 1, 10001, 2)),
                             (8001, struct.pack("<II", 8013, errors.CLAIM_REFUSED)))
            game.send(8000, struct.pack("<II", 8010, 10001) + heroes_body())
            for _ in range(2 + len(ENEMIES)):
                game.receive()
            now[0] += 20.0
            # Both fights count among the day's: they count as they start.
            head = struct.pack("<III", 8013, errors.OK, 1) + progress(10001, 2, 2) + struct.pack(
                "<IIIIIII", 0, 1, 30, 48, 0, 1100, 2) + struct.pack("<I", 2)
            tail = struct.pack("<I", 1) + item(1, 4002, 1) + struct.pack("<I", 100)
            t, body = game.request(8000, struct.pack("<IIII", 8012, 1, 10001, 2))
            self.assertEqual((t, body[:len(head)], body[len(head) + 96:]), (8001, head, tail))
            # Each hero of the fight gained the node's 30 experience, kept for the next login.
            self.assertEqual(hero_results(body, len(head), 2), [(HERO_A, 1, 30), (HERO_B, 1, 30)])
            # The node's dungeon task (task 3) finishes with the win.
            task_entry = struct.pack("<QI5II", 3, 3, 0, 0, 0, 0, 0, 3)
            self.assertEqual(game.receive(), (750, struct.pack("<II", 751, 1) + task_entry))
            # The win counts 1 of "Road to Power"'s ten.
            self.assertEqual(game.receive(),
                             (750, struct.pack("<II", 751, 1) + struct.pack("<QI5II", 102, 102, 1, 0, 0, 0, 0, 1)))
            # Paid once: the same claim again is refused, as a result without its fight.
            self.assertEqual(game.request(8000, struct.pack("<IIII", 8012, 1, 10001, 3)),
                             (8001, struct.pack("<II", 8013, errors.NO_FIGHT)))

            # The passed road node is closed: neither fought nor swept again.
            self.assertEqual(game.request(8000, struct.pack("<II", 8010, 10001) + heroes_body()),
                             (8001, struct.pack("<II", 8011, errors.NODE_PASSED)))
            self.assertEqual(game.request(8000, struct.pack("<III", 8015, 10001, 1)),
                             (8001, struct.pack("<II", 8016, errors.NODE_PASSED)))
            # The main node after it (one wave, 35 experience, 120 silver, goods 4102, 4001 and 5003) is
            # won and swept again and again.
            game.send(8000, struct.pack("<II", 8010, 10002) + heroes_body())
            for _ in range(2 + 3):
                game.receive()
            now[0] += 20.0
            t, body = game.request(8000, struct.pack("<IIII", 8012, 1, 10002, 3))
            self.assertEqual(struct.unpack_from("<III", body), (8013, errors.OK, 1))
            drain(game)

            # No sweep without a ticket; two purchases bring one ticket each for 10 gold.
            self.assertEqual(game.request(8000, struct.pack("<III", 8015, 10002, 2)),
                             (8001, struct.pack("<II", 8016, errors.NO_SWEEP_TICKET)))
            self.assertEqual(game.request(8000, struct.pack("<I", 8029)),
                             (8001, struct.pack("<IIII", 8030, errors.OK, 90, 1) + item(5, 105, 1)))
            self.assertEqual(game.request(8000, struct.pack("<I", 8029)),
                             (8001, struct.pack("<IIII", 8030, errors.OK, 80, 1) + item(5, 105, 2)))

            # Two sweeps: two tickets, 12 strength, 70 experience, 240 silver, two of each goods; the 135
            # experience make level 2 (80 needed), which fills the strength to the level's 62 (no
            # recovery timer follows) and opens the heroes, the backpack and the settings.
            game.send(8000, struct.pack("<III", 8015, 10002, 2))
            goods = (4102, 4001, 5003)
            sweeps = b"".join(struct.pack("<II", n, 3) + b"".join(struct.pack("<II", g, 1) for g in goods) for n in (1, 2))
            reply = (struct.pack("<III", 8016, errors.OK, 2) + sweeps + struct.pack("<I", 0) + struct.pack("<I", 2) +
                     struct.pack("<II", 35, 120) * 2 + struct.pack("<I", 4) + item(5, 105, 0) +
                     item(2, 4102, 3) + item(3, 4001, 3) + item(4, 5003, 3) +
                     struct.pack("<6I", 55, 1460, 80, 2, 62, 0) + struct.pack("<I", 1) + progress(10002, 3, 3))
            self.assertEqual(game.receive(), (8001, reply))
            self.assertEqual([game.receive() for _ in range(2)], [(900, struct.pack("<II", 904, f)) for f in (2, 8)])

            # A normal node has no daily bound to reset.
            self.assertEqual(game.request(8000, struct.pack("<II", 8006, 10001)),
                             (8001, struct.pack("<II", 8007, errors.BAD_INPUT)))

            # The list after a new login carries the node, the formation its places.
            game.close()
            _, _, game = enter(servers, "battle_a", "pw", keep_game=True)
            game.send(313)
            _, bodies = game_data(game)
            self.assertEqual(bodies[8005], struct.pack("<III", 8005, errors.OK, 2) + progress(10001, 2, 2) +
                             progress(10002, 3, 3))
            self.assertEqual(bodies[8009], struct.pack("<II", 8009, 2) + slot(1, HERO_A) + slot(1, HERO_B))
            game.close()

    def test_claims_judged_by_the_fight_started(self):
        """Claims of fights of the sample nodes (the new character's two heroes; a lone first hero):
        no win sooner than the party's blows could empty the waves after the walk-in and the layer's
        report, no bound on how late (a pause, a wait at NEXT); stars the fallen heroes could give; a
        loss's told enemy lives within what the party's blows could take in the time."""
        def fight(node, party=OWN):
            row = battle._node(node)
            enemies = battle.enemies_of(battle.u32(row, "start_wave"), battle.u32(row, "end_wave"))
            own = [(h, fighters.record(h, cfg, 1, 0, 1, 1 + (cfg == 100201), 1, fighters.skills_of(cfg, 1)))
                   for h, cfg in party]
            with mock.patch.object(battle, "clock", lambda: 100.0):
                return battle.started_fight([h for h, _cfg in party] + [0] * (5 - len(party)), own,
                                            battle.monster_fighters(enemies))
        two, lone, long_fight = fight(10002), fight(10002, OWN[:1]), fight(20112)
        fastest = battle.fastest_win(two)
        # The floor comes from the fight: a lone hero and more waves take longer, and none takes the
        # two seconds a wave the claims were once held to.
        self.assertLess(fastest, battle.fastest_win(lone))
        self.assertLess(fastest, battle.fastest_win(long_fight))
        self.assertGreater(fastest, 2.6 + battle.REPORT_DELAY_SECONDS)
        # The Iron Guard's one record skill, Ward, deals nothing; the Slash its fight order swings counts.
        guarded = fight(10002, OWN[:1] + [(fr.FIRST + 3, 100301)])
        self.assertLess(battle.fastest_win(guarded), battle.fastest_win(lone))
        at = lambda seconds: 100.0 + seconds
        cases = [("an honest win", two, 3, at(18.0), ""),
                 ("a win paused 180 s", two, 3, at(203.0), ""),
                 ("a win after an hour at NEXT", long_fight, 3, at(3600.0), ""),
                 ("a loss after a long pause", two, 0, at(1000.0), "", True),
                 ("two stars of two heroes", two, 2, at(18.0), ""),
                 ("at the fastest fight", two, 3, at(fastest), ""),
                 ("a claim 2.6 s in", two, 3, at(2.6),
                  "told 2.6 s after the start, the fight takes %.1f s at least" % fastest),
                 ("just before the fastest fight", two, 3, at(fastest - 0.1),
                  "told %.1f s after the start, the fight takes %.1f s at least" % (fastest - 0.1, fastest)),
                 ("the lone hero as fast as two", lone, 3, at(fastest + 0.5),
                  "told %.1f s after the start, the fight takes %.1f s at least"
                  % (fastest + 0.5, battle.fastest_win(lone))),
                 ("four stars", two, 4, at(18.0), "4 stars"),
                 ("a loss where none is told", two, 0, at(18.0), "0 stars"),
                 ("one star of two heroes", two, 1, at(18.0), "1 stars with 2 heroes"),
                 ("two stars of one hero", lone, 2, at(40.0), "2 stars with 1 heroes"),
                 ("a loss before the camps meet", two, 0, at(1.0),
                  "told 1.0 s after the start, the fight takes %.1f s at least"
                  % (battle.REPORT_DELAY_SECONDS + battle._walk_in(two["own"], battle._waves(two)[0],
                                                                    battle._skill_rows(), 1)), True)]
        for what, f, stars, now, why, *lost in cases:
            with self.subTest(what):
                self.assertEqual(battle.result_refusal(f, stars, now, lost_allowed=bool(lost)), why)

        # Told lives (ten-thousandths of each enemy's full life) of the node's one wave of three.
        full = [foe["full"] for foe in two["foes"]]
        dealt = lambda lives: sum(f - f * life // battle.FULL for f, life in zip(full, lives))
        cases = [("an honest loss", [5000, 10000, 0], False, 30.0, ""),
                 ("a loss leaving all but one", [0, 0, 100], False, 60.0, ""),
                 ("a loss that empties the wave", [0, 0, 0], False, 600.0, "a loss with every enemy fallen"),
                 ("a loss dealing more than the party can", [0, 0, 100], False, 3.0,
                  "%d life taken in 3.0 s" % dealt([0, 0, 100])),
                 ("an enemy healed above its life", [10000, 10000, 10000], False, 30.0, ""),
                 ("a win", [0, 0, 0], True, 30.0, "")]
        for what, lives, won, elapsed, why in cases:
            with self.subTest(what):
                self.assertEqual(battle.told_lives_refusal(two, lives, won, elapsed), why)
        wounded = dict(two, foes=[dict(two["foes"][0], life=two["foes"][0]["full"] // 2)] + two["foes"][1:])
        self.assertEqual(battle.told_lives_refusal(wounded, [10000, 10000, 10000], False, 30.0),
                         "an enemy told above its life at the start")
        # One left out of the claim keeps its life: the loss does not empty the wave.
        self.assertEqual(battle.told_lives_refusal(two, [0, 0], False, 60.0), "")

    def test_every_kind_refuses_a_claim_no_fight_could_give_and_pays_nothing(self):
        """Per guarded kind: a claim with no fight started, one told at once after the start, and one with
        more stars than a one-hero party keeps (the activity kinds claim no stars): each refused, and
        neither the figures nor the kind's own record move."""
        from heroserver import arena, expeditioncopy
        from heroserver.player import START, switches_at, today
        self.assertEqual(battle.GUARDED_KINDS, ("dungeon", "elite", "activity", "hero trial", "expedition", "arena"))
        now = [1000.0]
        clock = mock.patch.object(battle, "clock", lambda: now[0])
        clock.start()
        self.addCleanup(clock.stop)
        one = struct.pack("<5Q", HERO_A, 0, 0, 0, 0)
        rival = arena.rival_id(0)
        pack = struct.pack
        # (kind, message type, start, claim of N stars, the claim's reply code, stars a claim may carry)
        kinds = (
            ("dungeon", 8000, pack("<II", 8010, 10002) + one, lambda n: pack("<IIII", 8012, 1, 10002, n), 8013, True),
            ("elite", 8000, pack("<II", 8010, 20111) + one, lambda n: pack("<IIII", 8012, 2, 20111, n), 8013, True),
            ("activity", 8000, pack("<III", 8019, 101, 1) + one, lambda n: pack("<IIII", 8021, 101, 1, 0), 8022, False),
            ("hero trial", 8000, pack("<III", 8019, 201, 1) + one, lambda n: pack("<IIII", 8021, 201, 1, 0), 8022,
             False),
            ("expedition", 19001, pack("<III", 19005, 1, 1) + one, lambda n: pack("<6I", 19007, 1, 1, n, 0, 0), 19008,
             True),
            ("arena", 14001, pack("<I", 14007) + one + pack("<Q", rival), lambda n: pack("<IQI", 14022, rival, n),
             14022, True),
        )
        with RunningServers() as servers:
            character, _, game = enter(servers, "battle_claims", "pw", "Fay", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            store = servers.servers.context.store
            # The normal chapter won and the level that opens the elite chapter and the expedition
            # reached, so the elite node and the expedition are open.
            store.set_state(character, battle.PROGRESS,
                            {str(n): {"stars": 3, "today": 0, "day": today()} for n in range(10001, 10006)})
            store.set_state(character, "figures", dict(START, level=10, switches=switches_at(10)))

            def answer(msg_type, body):
                """The reply of the request's operation + 1 (or its own, for 14022), pushes passed over."""
                op = struct.unpack_from("<I", body)[0]
                game.send(msg_type, body)
                while True:
                    t, reply = game.receive()
                    if t == msg_type + 1 and struct.unpack_from("<I", reply)[0] in (op, op + 1):
                        return reply

            def kept():
                f = store.state(character, "figures") or dict(START, level=1)
                # The stars each node holds: its fights of the day count as they start, claimed or not.
                stars = {n: e["stars"] for n, e in (store.state(character, battle.PROGRESS) or {}).items() if e.get("stars")}
                return ({k: f.get(k) for k in ("silver", "exp", "level")}, stars,
                        store.state(character, arena.ARENA), store.state(character, expeditioncopy.EXPEDITION))

            for kind, msg_type, start, claim, code, starred in kinds:
                with self.subTest(kind):
                    before = kept()
                    self.assertEqual(answer(msg_type, claim(3)), pack("<II", code, errors.NO_FIGHT), "no fight")
                    claims = [("told at once", 0.5, 3)] + ([("2 stars of one hero", 20.0, 2)] if starred else [])
                    for what, after, stars in claims:
                        if kind == "arena":
                            answer(14001, pack("<I", 14013))
                        reply = answer(msg_type, start)
                        self.assertEqual(struct.unpack_from("<I", reply, 4)[0], errors.OK, what)
                        now[0] += after
                        self.assertEqual(answer(msg_type, claim(stars)), pack("<II", code, errors.CLAIM_REFUSED), what)
                    after_claims = kept()
                    self.assertEqual(after_claims[0], before[0])
                    self.assertEqual(after_claims[2].get("wins", 0) if after_claims[2] else 0, 0)
                    if after_claims[3]:
                        self.assertNotEqual(after_claims[3]["opponents"]["1/1"]["state"], 2)
                    self.assertEqual(after_claims[1], before[1])
            game.close()

    def test_wire_claims_paid_or_refused_as_the_fight_allows(self):
        """Claims over the wire, each against the store: a win after a long wait at NEXT, a win paused
        180 s and a loss after a long pause are paid or recorded; a claim sooner than the node's own
        fastest fight, a loss that empties the opponent, a passed road node fought again and five
        elite attempts from four links are refused and change nothing the claim would."""
        from heroserver import expeditioncopy
        from heroserver.player import today
        now = [1000.0]
        clock = mock.patch.object(battle, "clock", lambda: now[0])
        clock.start()
        self.addCleanup(clock.stop)
        pack = struct.pack
        with RunningServers() as servers:
            character, _, game = enter(servers, "wire_claims", "pw", "Gus", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            # The expedition's function open at the character's level: for its claims, not its lock.
            open_functions(servers, character)
            store = servers.servers.context.store

            def answer(link, msg_type, body):
                """The result word of the request's reply, the pushes around it (the other links' map
                entries among them) read."""
                op = struct.unpack_from("<I", body)[0]
                link.send(msg_type, body)
                reply = next(b for t, b in iter(link.receive, None)
                             if t == msg_type + 1 and struct.unpack_from("<I", b)[0] in (op + 1, op))
                drain(link)
                return struct.unpack_from("<I", reply, 4)[0]

            def kept():
                f = store.state(character, "figures")
                stars = {n: e.get("stars", 0) for n, e in store.state(character, battle.PROGRESS, {}).items()}
                return ({k: f[k] for k in ("silver", "exp", "level")}, stars,
                        store.state(character, expeditioncopy.EXPEDITION)["opponents"]["1/1"])

            def dungeon(node, seconds, stars=3, link=None):
                link = link or game
                started = answer(link, 8000, pack("<II", 8010, node) + heroes_body())
                if started != errors.OK:
                    return started
                now[0] += seconds
                return answer(link, 8000, pack("<IIII", 8012, 1, node, stars))

            def expedition(seconds, lives):
                self.assertEqual(answer(game, 19001, pack("<III", 19005, 1, 1) + heroes_body()), errors.OK)
                now[0] += seconds
                return answer(game, 19001, pack("<5I", 19007, 1, 1, 0, 0) + pack("<I", len(lives)) +
                              b"".join(pack("<II", life, 0) for life in lives))

            cases = [
                # (what, claim, its result, paid or recorded)
                ("a win after an hour at NEXT", lambda: dungeon(10001, 3600.0), errors.OK, True),
                ("a win paused 180 s", lambda: dungeon(10002, 203.0), errors.OK, True),
                ("a loss after a long pause", lambda: expedition(1000.0, [5000, 10000, 10000]), errors.OK, True),
                ("a claim sooner than the node's fastest fight", lambda: dungeon(10002, 2.6), errors.CLAIM_REFUSED,
                 False),
                ("a loss that empties the opponent", lambda: expedition(600.0, [0, 0, 0]), errors.CLAIM_REFUSED,
                 False),
                ("a passed road node fought again", lambda: dungeon(10001, 60.0), errors.NODE_PASSED, False),
                ("a passed road node swept", lambda: answer(game, 8000, pack("<III", 8015, 10001, 1)),
                 errors.NODE_PASSED, False),
            ]
            for what, claim, result, moves in cases:
                with self.subTest(what):
                    before = kept()
                    self.assertEqual(claim(), result)
                    self.assertEqual(kept() != before, moves)
            self.assertEqual(kept()[1]["10002"], 3)
            self.assertEqual(kept()[2]["heroes"][0][1], 5000)

            # The elite node after one win of the day: four more links of the account start it at once.
            # Each start takes an attempt, the day's three are gone after the second, and only the
            # fight started last can be claimed: two wins in the day, not five.
            store.set_state(character, battle.PROGRESS,
                            dict(store.state(character, battle.PROGRESS),
                                 **{str(n): {"stars": 3, "today": 0, "day": today()} for n in range(10003, 10006)}))
            f = store.state(character, "figures")
            store.set_state(character, "figures", dict(f, level=max(f["level"], 5), strength=100))
            self.assertEqual(dungeon(20111, 60.0), errors.OK)
            links = []
            for _ in range(4):
                _, _, link = enter(servers, "wire_claims", "pw", keep_game=True)
                link.send(313)
                game_data(link)
                links.append(link)
            silver = kept()[0]["silver"]
            self.assertEqual([answer(link, 8000, pack("<II", 8010, 20111) + heroes_body()) for link in links],
                             [errors.OK, errors.OK, errors.NO_ATTEMPTS, errors.NO_ATTEMPTS])
            now[0] += 60.0
            self.assertEqual([answer(link, 8000, pack("<IIII", 8012, 2, 20111, 3)) for link in links],
                             [errors.NO_FIGHT, errors.OK, errors.NO_FIGHT, errors.NO_FIGHT])
            self.assertEqual(kept()[0]["silver"], silver + 100)
            self.assertEqual(store.state(character, battle.PROGRESS)["20111"]["today"], battle.ELITE_ATTEMPTS)
            for link in links + [game]:
                link.close()

    def test_iron_guard_wins_judged_by_the_blows_it_swings(self):
        """The Iron Guard's record lists only Ward, which deals nothing, while its fight order swings
        Slash: over the wire, a win with it in the party as soon as the party's slashes fell the waves
        is paid, and a claim sooner than its fight could end is refused and changes nothing stored."""
        from heroserver import hero, player
        now = [1000.0]
        clock = mock.patch.object(battle, "clock", lambda: now[0])
        clock.start()
        self.addCleanup(clock.stop)
        pack = struct.pack
        slash = next(s for s in battle.rows("skill.xml") if battle.u32(s, "skill_id") == 1001)
        with RunningServers() as servers:
            character, _, game = enter(servers, "guard_claims", "pw", "Ida", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            ctx, store = servers.servers.context, servers.servers.context.store
            me = type("Owner", (), {"character_id": character})()
            # The ten guard stones the pack leader's drops bring in play (the progression test walks
            # that road): the Iron Guard recruited over the wire.
            player.add_goods(ctx, me, 4103, 10)
            game.send(7000, pack("<II", 7011, 100301))
            self.assertEqual(struct.unpack_from("<II", game.receive()[1]), (7012, errors.OK))
            drain(game)
            guard = next(int(i) for i, h in hero.heroes(ctx, me)["heroes"].items() if h["cfg"] == 100301)

            def slashing(start):
                """Seconds the party's slashes alone take to fell every enemy, by the client's damage
                rule (a skill the record lacks grows nothing), with no walk-in or report: a fight can
                end no sooner unless a big skill helps."""
                fielded = start["fighters"]
                rate = 0.0
                for f in (f for f in fielded if f["camp"] == 1):
                    level = dict(f["skills"]).get(1001)
                    growth = int(slash.get("damage")) + int(slash.get("damage_growup")) * (level - 1) if level else 0
                    wolf = next(e for e in fielded if e["camp"] == 2)
                    rate += int(growth + 0.99 ** wolf["phy_def"] * f["phy_atk"]) * 1000.0 / f["blow"]
                return sum(e["life"] for e in fielded if e["camp"] == 2) / rate

            def kept():
                f = store.state(character, "figures")
                # The stars each node holds: its fights of the day count as they start, claimed or not.
                return ({k: f[k] for k in ("silver", "exp", "level")},
                        {n: e["stars"] for n, e in store.state(character, battle.PROGRESS, {}).items() if e.get("stars")},
                        {i: (h["level"], h["exp"]) for i, h in hero.heroes(ctx, me)["heroes"].items()})

            def claim(node, party, when):
                game.send(8000, pack("<II", 8010, node) + pack("<5Q", *(party + [0] * (5 - len(party)))))
                t, body = game.receive()
                self.assertEqual((t, struct.unpack_from("<II", body)), (8001, (8011, errors.OK)))
                drain(game)
                now[0] += when(fr.read_start(body))
                game.send(8000, pack("<IIII", 8012, 1, node, 3))
                t, body = game.receive()
                drain(game)
                return struct.unpack_from("<I", body, 4)[0]

            cases = [
                # (what, node, party, seconds after the start, its result, paid)
                ("the Iron Guard alone, as soon as its slashes fell the wolves", 10001, [guard], slashing,
                 errors.OK, True),
                ("the Iron Guard beside the Wayfarer, sooner than their fight could end", 10002, [guard, HERO_A],
                 lambda start: slashing(start) / 4, errors.CLAIM_REFUSED, False),
                ("the Iron Guard alone, sooner than its fight could end", 10002, [guard],
                 lambda start: slashing(start) / 4, errors.CLAIM_REFUSED, False),
                ("the Iron Guard beside the Wayfarer, as soon as their slashes fell the wolves", 10002,
                 [guard, HERO_A], slashing, errors.OK, True),
            ]
            for what, node, party, when, result, paid in cases:
                with self.subTest(what):
                    before = kept()
                    self.assertEqual(claim(node, party, when), result)
                    self.assertEqual(kept() != before, paid)
            self.assertEqual(kept()[1], {"10001": 3, "10002": 3})
            game.close()

    def test_heal_drops_lie_in_every_wave_and_are_never_paid(self):
        # The elite pack leader (the hard trial) lists the Healing Draught among its drops: the first
        # enemy of each of its two waves (3 and 5 enemies) lays one, the goods the win pays go one by
        # one to the enemies that are not their wave's last, so their chests lie on the field while
        # the wave goes on, and neither the win nor a sweep pays the draught.
        row = battle._node(20112)
        enemies = battle.enemies_of(battle.u32(row, "start_wave"), battle.u32(row, "end_wave"))
        self.assertEqual((battle.node_items(row), battle.heal_drops(row)), ([4103, 4102], [4401]))
        firsts = {i for i, (_fid, _m, wave) in enumerate(enemies) if i == 0 or enemies[i - 1][2] != wave}
        self.assertEqual(firsts, {0, 3})
        chests = {0: [(4103, 1)], 1: [(4102, 1)]}
        for i, (_t, body) in enumerate(battle.drops(enemies, row)):
            op, fid, count = struct.unpack_from("<IQI", body)
            goods = [struct.unpack_from("<II", body, 16 + 8 * k) for k in range(count)]
            want = ([(4401, 1)] if i in firsts else []) + chests.get(i, [])
            self.assertEqual((op, fid, goods), (8014, enemies[i][0], want))
        # More goods than carriers wrap round them; a fight of lone enemies gives its last all.
        cases = [
            ("three goods, two carriers", [(1, None, 0), (2, None, 0), (3, None, 0)], {1: [4102, 5003], 2: [4001]}),
            ("one enemy a wave", [(1, None, 0), (2, None, 1)], {2: [4102, 4001, 5003]}),
        ]
        hollow = battle._node(10002)
        self.assertEqual(battle.node_items(hollow), [4102, 4001, 5003])
        for what, lone, want in cases:
            with self.subTest(what):
                got = {}
                for _t, body in battle.drops(lone, hollow):
                    _op, fid, count = struct.unpack_from("<IQI", body)
                    if count:
                        got[fid] = [struct.unpack_from("<I", body, 16 + 8 * k)[0] for k in range(count)]
                self.assertEqual(got, want)
        # A node without a heal drop lays none.
        plain = battle._node(10002)
        self.assertEqual(battle.heal_drops(plain), [])

    def test_refusals(self):
        with RunningServers() as servers:
            character_id, _, game = enter(servers, "battle_b", "pw", "Cid", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            open_functions(servers, character_id)
            cases = [(struct.pack("<II", 8010, 99) + heroes_body(), 8011, errors.NOT_FOUND),
                     (struct.pack("<II", 8010, 10001) + bytes(40), 8011, errors.BAD_INPUT),
                     (struct.pack("<II", 8017, 300), 8018, errors.BAD_INPUT),
                     (struct.pack("<IIII", 8021, 101, 1, 0), 8022, errors.NO_FIGHT),
                     (struct.pack("<IIII", 8019, 101, 9, 0), 8020, errors.BAD_INPUT)]
            for body, op, result in cases:
                self.assertEqual(game.request(8000, body), (8001, struct.pack("<II", op, result)), op)
            for body, op, code in ((struct.pack("<III", 19005, 2, 1) + heroes_body(), 19006, errors.BAD_INPUT),
                                   (struct.pack("<IIII", 19007, 1, 1, 3), 19008, errors.NO_FIGHT),
                                   (struct.pack("<III", 19009, 2, 1), 19010, errors.ACTIVITY_CLOSED),
                                   (struct.pack("<II", 19011, 2), 19012, errors.ACTIVITY_CLOSED)):
                self.assertEqual(game.request(19001, body), (19002, struct.pack("<II", op, code)), op)
            game.close()

    def test_activity_fight_and_its_long_result(self):
        with RunningServers() as servers:
            _, _, game = enter(servers, "battle_c", "pw", "Dov", register=True, keep_game=True)
            game.send(313)
            game_data(game)
            t, body = game.request(8000, struct.pack("<II", 8017, 100))
            difficulty = lambda d, node, level: (struct.pack("<III", 0, d, node) + codec.text("Difficulty %d" % d, 120) +
                                                 codec.text("activity_difficulty_%d.png" % d, 120) +
                                                 struct.pack("<6I", 0, 0, level, 0, 0, 0))
            record = lambda i: (struct.pack("<III", i, 1, 2) + difficulty(1, 20111, 1) + difficulty(2, 20112, 3) +
                                struct.pack("<II", 3, 0) + codec.text("activity_%d.png" % i, 120))
            self.assertEqual((t, body), (8001, struct.pack("<III", 8018, errors.OK, 2) + record(101) + record(102)))

            game.send(8000, struct.pack("<III", 8019, 101, 1) + heroes_body())
            # The fight starts the dungeon's cool-down: type 8, 600 s.
            cooling = bytes(16) + struct.pack("<IIi", 8, 101, 600) + bytes(8)
            t, body = game.receive()
            self.assertEqual((t, check_start(self, body, 8020, 101, ENEMIES)),
                             (8001, struct.pack("<I", 1) + cooling + struct.pack("<I", 54)))
            self.assertEqual(game.receive()[0], 10002)
            # The enemies' drops as a dungeon's: the node's one good lies where the first wave's first
            # enemy falls, so the battle screen counts what the win pays.
            for i, (enemy, _wave) in enumerate(ENEMIES):
                goods = [4002] if i == 0 else []
                self.assertEqual(game.receive(), (8001, struct.pack("<IQI", 8014, enemy, len(goods)) +
                                                  b"".join(struct.pack("<II", g, 1) for g in goods)))
            # The client's result upload: 50,012 bytes of body in one frame; not sooner than two
            # waves can be fought.
            now = [1000.0]
            clock = mock.patch.object(battle, "clock", lambda: now[0])
            clock.start()
            self.addCleanup(clock.stop)
            # The dungeon's cool-down between fights is the activity tests' own; here fights follow at once.
            for patch in (mock.patch.object(activitycopy, "COOLING_SECONDS", 0),
                          mock.patch.object(activitycopy, "clock", mock.Mock(now=lambda: 1e12))):
                patch.start()
                self.addCleanup(patch.stop)
            game.send(8000, struct.pack("<III", 8019, 101, 1) + heroes_body())
            for _ in range(2 + len(ENEMIES)):
                game.receive()
            now[0] += 1.0
            self.assertEqual(game.request(8000, struct.pack("<III", 8021, 101, 1) + bytes(50000)),
                             (8001, struct.pack("<II", 8022, errors.CLAIM_REFUSED)))
            game.send(8000, struct.pack("<III", 8019, 101, 1) + heroes_body())
            for _ in range(2 + len(ENEMIES)):
                game.receive()
            now[0] += 30.0
            game.send(8000, struct.pack("<III", 8021, 101, 1) + bytes(50000))
            reply = (struct.pack("<10I", 8022, errors.OK, 0, 1, 30, 42, 0, 1100, 1, 0) + struct.pack("<I", 1) +
                     item(1, 4002, 1) + struct.pack("<I", 100))
            self.assertEqual(game.receive(), (8001, reply))
            game.close()

    def test_expedition_fight_award_and_figures(self):
        # Every claim comes 20 s after what was started before it: a fight's length.
        ticks = iter(range(0, 100000, 20))
        clock = mock.patch.object(battle, "clock", lambda: float(next(ticks)))
        clock.start()
        self.addCleanup(clock.stop)
        with RunningServers() as servers:
            character_id, _, game = enter(servers, "battle_d", "pw", "Eli", register=True, keep_game=True)
            game.send(313)
            _, bodies = game_data(game)
            open_functions(servers, character_id)

            def wardens(body):
                """{(node, difficulty): (state, level, [(cfg, class, star, health)])} of a 19004."""
                out, at = {}, 12
                for _ in range(struct.unpack_from("<I", body, 8)[0]):
                    node, d, _power, _coin, level = struct.unpack_from("<5I", body, at)
                    state, count = struct.unpack_from("<II", body, at + 20 + 128)
                    at += 28 + 128
                    out[node, d] = (state, level, [struct.unpack_from("<IIII", body, at + 16 * i) for i in range(count)])
                    at += 16 * count
                return out

            # Three difficulties of each fight node, nodes 1, 3 and 5, each before any fight matched
            # to the player's three strongest heroes (the Wayfarer, the Wanderer and the two-star
            # archer): a warden of three fields heroes the party lacks (the Iron Guard and the Sage,
            # at the stars their tables have), none of the party's, and grows with the stage: of
            # wardens of the same heroes none stands lower than one of an easier stage (a node
            # further on, a difficulty higher), and the hardest above the easiest.
            party = {100001, 100101, 100201}
            shown = wardens(bodies[19004])
            self.assertEqual(sorted(shown), [(n, d) for n in (1, 3, 5) for d in (1, 2, 3)])
            for key, (state, _level, heroes) in shown.items():
                self.assertEqual((state, len(heroes)), (0, 3), key)
                self.assertFalse({h[0] for h in heroes} & party, key)
                self.assertTrue({h[0] for h in heroes} <= {100301, 100401}, key)
                self.assertEqual([h[3] for h in heroes], [10000] * 3, key)
            by_party = {}
            for key in sorted(shown, key=lambda k: ((1, 3, 5).index(k[0]) + k[1], k)):
                by_party.setdefault(tuple(h[0] for h in shown[key][2]), []).append(shown[key][1])
            for levels in by_party.values():
                self.assertEqual(levels, sorted(levels))
            self.assertLess(shown[1, 1][1], shown[5, 3][1])
            # A harder difficulty is a stronger warden at every node, even for a party still at
            # level 1, whose shifted levels would all stop there: a higher level and more power.
            powers, at = {}, 12
            for _ in range(len(shown)):
                node, d, power = struct.unpack_from("<3I", bodies[19004], at)
                powers[node, d] = power
                at += 28 + 128 + 16 * struct.unpack_from("<I", bodies[19004], at + 24 + 128)[0]
            for node in (1, 3, 5):
                self.assertEqual([shown[node, d][1] for d in (1, 2, 3)], sorted({shown[node, d][1] for d in (1, 2, 3)}), node)
                self.assertEqual([powers[node, d] for d in (1, 2, 3)], sorted({powers[node, d] for d in (1, 2, 3)}), node)
            self.assertEqual(shown[1, 1][1], 4)
            # The fight meets the warden the difficulty screen showed, not one matched again to the
            # fight's two heroes, with the runes of the heroes it stands for; the store keeps the
            # party it fields as its fighters are sent.
            game.send(19001, struct.pack("<III", 19005, 1, 1) + heroes_body())
            t, body = game.receive()
            self.assertEqual(struct.unpack_from("<III", body), (19006, errors.OK, 1))
            start = fr.read_start(body)
            foes = start["fighters"][2:]
            self.assertEqual([(f["camp"], f["cfg"], f["grade"]) for f in foes], [(2, h[0], h[2]) for h in shown[1, 1][2]])
            self.assertEqual(max(f["level"] for f in foes), shown[1, 1][1])
            stored = servers.servers.context.store.state(character_id, "expedition")["opponents"]["1/1"]
            self.assertEqual([(p[0], p[1], p[3]) for p in stored["party"]], [(f["cfg"], f["grade"], f["level"]) for f in foes])
            self.assertEqual((t, [f["id"] for f in foes], start["rest"]),
                             (19002, [((1 << 8 | 1) << 32) | i for i in (1, 2, 3)], struct.pack("<IIII", 60, 1, 1, 1)))
            first = foes[0]
            # Another difficulty waits while this one is fought; the award node waits for the win.
            self.assertEqual(game.request(19001, struct.pack("<III", 19005, 1, 2) + heroes_body()),
                             (19002, struct.pack("<II", 19006, errors.ACTIVITY_CLOSED)))
            self.assertEqual(game.request(19001, struct.pack("<III", 19009, 2, 1)),
                             (19002, struct.pack("<II", 19010, errors.ACTIVITY_CLOSED)))
            # Lost, the opponent's first fighter left at 30 %: stored as judged, the next fight meets it at
            # 30 % of its life.
            lost = (struct.pack("<5I", 19007, 1, 1, 0, 1) + struct.pack("<QII", HERO_A, 0, 0) +
                    struct.pack("<III", 1, 3000, 500))
            self.assertEqual(game.request(19001, lost)[1][:20], struct.pack("<5I", 19008, errors.OK, 0, 0, 0))
            t, body = game.request(19001, struct.pack("<III", 19005, 1, 1) + heroes_body())
            wounded = fr.read_start(body)["fighters"][2]
            self.assertEqual((wounded["cfg"], wounded["life"], wounded["max_life"]),
                             (first["cfg"], first["max_life"] * 3 // 10, first["max_life"]))
            self.assertEqual(servers.servers.context.store.state(character_id, "expedition")["opponents"]["1/1"]["heroes"][0][1:], [3000, 500])
            # Won with 3 stars: one own hero state, the opponent's fighter left at 30 % and 5 % mana.
            result = (struct.pack("<5I", 19007, 1, 1, 3, 1) + struct.pack("<QII", HERO_A, 8000, 100) +
                      struct.pack("<III", 1, 3000, 500))
            self.assertEqual(game.request(19001, result),
                             (19002, struct.pack("<5I", 19008, errors.OK, 0, 1, 0) +
                              struct.pack("<6I", 1, 1, 2, 1, 0, 3) + struct.pack("<6I", 3000, 500, 10000, 0, 10000, 0)))
            # The gold box waits for its box to open; the box pays 100 silver, 10 currency and a herb
            # as it opens, once, and quotes its gold box at 5 gold.
            self.assertEqual(game.request(19001, struct.pack("<II", 19011, 2)),
                             (19002, struct.pack("<II", 19012, errors.ACTIVITY_CLOSED)))
            self.assertEqual(game.request(19001, struct.pack("<III", 19009, 2, 1)),
                             (19002, struct.pack("<II", 19010, errors.OK) + struct.pack("<9I", 1, 4001, 1, 4002, 0, 0, 4101, 4102, 4103) +
                              struct.pack("<6I", 5, 100, 1100, 10, 60, 1) + item(1, 4001, 1) + struct.pack("<I", 2)))
            self.assertEqual(game.request(19001, struct.pack("<III", 19009, 2, 1)),
                             (19002, struct.pack("<II", 19010, errors.TAKEN_ALREADY)))
            # The gold box: 5 of the 100 gold for an ore and a wanderer stone, once.
            self.assertEqual(game.request(19001, struct.pack("<II", 19011, 2)),
                             (19002, struct.pack("<II", 19012, errors.OK) + struct.pack("<6I", 4002, 1, 4101, 1, 0, 0) +
                              struct.pack("<6I", 5, 95, 1100, 10, 60, 2) + item(2, 4002, 1) + item(3, 4101, 1)))
            self.assertEqual(game.request(19001, struct.pack("<II", 19011, 2)),
                             (19002, struct.pack("<II", 19012, errors.TAKEN_ALREADY)))
            game.close()
            _, _, game = enter(servers, "battle_d", "pw", keep_game=True)
            game.send(313)
            _, bodies = game_data(game)
            # The beaten opponent keeps the party it fought with and its wounds.
            self.assertEqual(wardens(bodies[19004])[1, 1],
                             (2, shown[1, 1][1], [shown[1, 1][2][0][:3] + (3000,)] + shown[1, 1][2][1:]))
            # The furthest node passed is the award node; one award taken.
            self.assertEqual(bodies[19013], struct.pack("<III", 19013, 2, 1))
            game.close()


if __name__ == "__main__":
    unittest.main()
