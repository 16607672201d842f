"""Requests of the client's TaskMessageProcesser on the game server: the award of a finished task
(749 with operation 780, answered by 750 / 781 with the rewards of "task_cfg.xml", then 752), the
task list after the login (751), and a talk task finished by talking to its NPC (a 751 of that
entry). Every task of the table starts in progress (state 1), but a level task (task_type 3) whose
level (num) the character has reached starts finished, and one still in progress finishes when a
fight's experience or the next login finds the level reached; finished is 3. The counted kinds
(dungeon wins, gold exchanges, strength purchases, hero training) carry their count in the entry's
first progress value and finish when it reaches the task's num."""
import logging
import struct

from . import codec, errors
from .player import add_goods, figures, gain, item_record
from .registry import GAME, game_data, handles
from .tables import rows, u32

log = logging.getLogger("heroserver.task")

TASK_MESSAGE = 750
KIND = "tasks"
IN_PROGRESS, FINISHED = 1, 3
TALK_TASK = 1
COPY_NODE_TASK = 5
LEVEL_TASK = 3
# Counted kinds: a target_data of 0 counts every such act, another value only the act on that
# target (a dungeon node id).
WIN_TASK = 2
EXCHANGE_TASK = 6
STRENGTH_TASK = 7
TRAINING_TASK = 12
PROGRESS = "task_progress"


def table():
    found = {}
    for t in rows("task_cfg.xml"):
        task_id = u32(t, "task_id")
        if task_id and task_id not in found:
            found[task_id] = {k: u32(t, k) for k in ("task_type", "target_data", "exp", "gold", "silver", "obj",
                                                     "obj_num", "num")}
    return found


def _states(ctx, session):
    states = ctx.store.state(session.character_id, KIND)
    if states is None:
        level = figures(ctx, session)["level"]
        states = {str(task_id): FINISHED if row["task_type"] == LEVEL_TASK and level >= row["num"] else IN_PROGRESS
                  for task_id, row in table().items()}
        ctx.store.set_state(session.character_id, KIND, states)
    return states


def _entry(task_id, state, progress=0):
    # Entries are matched by their id: the task id serves as the entry id.
    return struct.pack("<QI5II", task_id, task_id, progress, 0, 0, 0, 0, state)


def _counts(ctx, session):
    return ctx.store.state(session.character_id, PROGRESS) or {}


@game_data(400)
def task_list(ctx, session):
    # A level reached while the session did not look (an older store) shows finished.
    level_reached(ctx, session)
    states = _states(ctx, session)
    held = sorted((int(t), s) for t, s in states.items() if s)
    counts = _counts(ctx, session)
    return [(TASK_MESSAGE, struct.pack("<II", 751, len(held)) +
             b"".join(_entry(t, s, counts.get(str(t), 0)) for t, s in held))]


def counted(ctx, session, kind, target=0, times=1):
    """One act of a counted kind (on a target): every such task in progress counts it, and those
    whose count reaches their num finish; the 751 of the entries that changed."""
    states = _states(ctx, session)
    counts = _counts(ctx, session)
    changed = []
    for task_id, row in table().items():
        if row["task_type"] != kind or row["target_data"] not in (0, target):
            continue
        if states.get(str(task_id)) != IN_PROGRESS:
            continue
        need = max(row["num"], 1)
        count = min(counts.get(str(task_id), 0) + times, need)
        counts[str(task_id)] = count
        if count >= need:
            states[str(task_id)] = FINISHED
        changed.append(task_id)
    if not changed:
        return []
    ctx.store.set_state(session.character_id, PROGRESS, counts)
    ctx.store.set_state(session.character_id, KIND, states)
    return [(TASK_MESSAGE, struct.pack("<II", 751, len(changed)) +
             b"".join(_entry(t, states[str(t)], counts[str(t)]) for t in changed))]


def talked_to(ctx, session, npc_id):
    """The talk tasks of the NPC finish: a 751 of each."""
    return _finish(ctx, session, lambda row: row["task_type"] == TALK_TASK and row["target_data"] == npc_id)


def node_won(ctx, session, node_id):
    """The dungeon tasks of the node finish: a 751 of each."""
    return _finish(ctx, session, lambda row: row["task_type"] == COPY_NODE_TASK and row["target_data"] == node_id)


def level_reached(ctx, session):
    """The level tasks whose level the character has reached finish: a 751 of each."""
    level = figures(ctx, session)["level"]
    return _finish(ctx, session, lambda row: row["task_type"] == LEVEL_TASK and row["num"] <= level)


def _finish(ctx, session, matches):
    states = _states(ctx, session)
    done = []
    for task_id, row in table().items():
        if matches(row) and states.get(str(task_id)) == IN_PROGRESS:
            states[str(task_id)] = FINISHED
            done.append(task_id)
    if not done:
        return []
    ctx.store.set_state(session.character_id, KIND, states)
    return [(TASK_MESSAGE, struct.pack("<II", 751, len(done)) + b"".join(_entry(t, FINISHED) for t in done))]


@handles(749, GAME)
def task_award(ctx, session, body):
    r = codec.Reader(body)
    if session.character_id is None or r.u32(0) != 780:
        return []
    task_id = r.u32(4)
    states = _states(ctx, session)
    row = table().get(task_id)
    if row is None or states.get(str(task_id)) != FINISHED:
        log.warning("award of task %d refused: not finished", task_id)
        return [(TASK_MESSAGE, struct.pack("<II", 781, errors.ACTIVITY_CLOSED))]
    items = []
    if row["obj"] and row["obj_num"]:
        item_id, goods, count = add_goods(ctx, session, row["obj"], row["obj_num"])
        items.append(item_record(item_id, goods, count))
    f, opened = gain(ctx, session, row["exp"], row["silver"], row["gold"])
    states[str(task_id)] = 0
    ctx.store.set_state(session.character_id, KIND, states)
    award = struct.pack("<IIIIIIIII", 781, errors.OK, task_id, f["level"], f["exp"], f["strength"], f["gold"],
                        f["silver"], len(items)) + b"".join(items)
    # The award's level is in 781; the functions it opened and the level tasks it finished follow.
    return ([(TASK_MESSAGE, award), (TASK_MESSAGE, struct.pack("<II", 752, task_id))] + opened +
            level_reached(ctx, session))
