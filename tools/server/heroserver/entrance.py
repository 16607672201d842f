"""Requests of the client's EntranceMessageProcesser: the centre server's answer naming the login
server (100 -> 101) and the server list (302 -> 303), with this server as the one recommended."""
import struct

from . import codec
from .registry import CENTRE, LOGIN, handles

SERVER_RECORD_SIZE = 116
FLAG_NEW, FLAG_HOT, FLAG_RECOMMENDED = 1, 2, 4
# A fixed opening time in the past (2010-01-01): the client's entry check lets it in.
OPENED_AT = 1262304000


def server_record(name, server_id, number, flags, open_flag=1, opening_time=OPENED_AT):
    record = bytearray(SERVER_RECORD_SIZE)
    record[0:64] = codec.text(name, 64)
    struct.pack_into("<HHHH", record, 64, 0, server_id, number, 0)
    record[84] = flags
    struct.pack_into("<Ii", record, 88, open_flag, opening_time)
    return bytes(record)


@handles(100, CENTRE)
def login_server_address(ctx, session, body):
    return [(101, codec.address(ctx.config.advertise_host, ctx.config.login_port))]


@handles(302, LOGIN)
def server_list(ctx, session, body):
    records = [server_record(s["name"], s["id"], s["number"], s["flags"]) for s in ctx.config.servers]
    return [(303, struct.pack("<II", 10000, len(records)) + b"".join(records))]
