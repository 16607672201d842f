"""python3 -m heroserver [--centre-port N ...]: runs the game servers and the update server until
stopped, or until the process named by --parent-pid ends. Prints one line "ready {json}" with the
ports once everything listens (port 0 picks a free one).

python3 -m heroserver [--data-dir D] broadcast TEXT | unlock --to NAME BIT | pay --order ID: an
operator's request to the running server through the player store (see commands.py)."""
import argparse
import asyncio
import json
import logging
import os
import resource
import signal
import sys

from . import clock, commands
from .lumopay import PaymentServer
from .server import Config, GameServers, default_data_dir
from .store import Store
from .update import UpdateServer, UpdateService


def parse(argv):
    p = argparse.ArgumentParser(prog="heroserver")
    d = Config()
    p.add_argument("--centre-port", type=int, default=d.centre_port)
    p.add_argument("--login-port", type=int, default=d.login_port)
    p.add_argument("--character-port", type=int, default=d.character_port)
    p.add_argument("--game-port", type=int, default=d.game_port)
    p.add_argument("--http-port", type=int, default=d.http_port)
    p.add_argument("--pay-port", type=int, default=d.pay_port,
                   help="the channel payment server's port (its order key comes from LUMO_PAY_KEY)")
    p.add_argument("--advertise-host", default=d.advertise_host,
                   help="the host name the replies give for the login, character and game servers")
    p.add_argument("--data-dir", default="", help="folder of the player store (default: XDG data home)")
    p.add_argument("--update-dir", default="", help="folder of the newer resource version")
    p.add_argument("--name-filter", default="", help="the banned words file (NameFilter.txt)")
    p.add_argument("--app-status", type=int, default=0)
    p.add_argument("--res-status", type=int, default=d.res_status, help="1: a newer resource version may be skipped, 2: it is required")
    p.add_argument("--res-trickle", type=int, default=0, help="send resource files at this many bytes a second (a slow link)")
    p.add_argument("--lumo-settings", default="", help="the channel SDK's settings file: serves its report servers")
    p.add_argument("--lumo-svrver", default="", help="the newest build the SDK's update check offers")
    p.add_argument("--lumo-flag", type=int, default=0, help="1: that update is forced")
    p.add_argument("--lumo-url", default="", help="where that update is downloaded")
    p.add_argument("--parent-pid", type=int, default=0, help="stop when this process ends")
    p.add_argument("--reply-delay-ms", type=int, default=0,
                   help="hold each frame's replies a random 0..N ms, as a far or loaded server would")
    p.add_argument("--reply-delay-seed", type=int, default=1, help="the seed of those delays")
    p.add_argument("--clock-start", type=float, default=0,
                   help="the game's clock starts at this Unix time (a store saved then plays on); 0: the system's")
    p.add_argument("--clock-frames", default="",
                   help="folder of scripted clients' clock files: the clock reads --clock-start (0: now) plus "
                        "1/60 s for every frame they played, not the wall's time")
    p.add_argument("--log-level", default="INFO")
    commands.add_parsers(p.add_subparsers(dest="command"))
    return p.parse_args(argv)


async def run(args):
    if args.clock_frames:
        clock.follow_frames(args.clock_frames, args.clock_start or clock.now())
    elif args.clock_start:
        clock.start_at(args.clock_start)
    config = Config(centre_port=args.centre_port, login_port=args.login_port, character_port=args.character_port,
                    game_port=args.game_port, http_port=args.http_port,
                    # Tests pick free ports: a default payment port would clash between them.
                    pay_port=0 if args.http_port == 0 and args.pay_port == Config().pay_port else args.pay_port,
                    pay_key=os.environ.get("LUMO_PAY_KEY", ""), advertise_host=args.advertise_host,
                    data_dir=args.data_dir, update_dir=args.update_dir, name_filter=args.name_filter,
                    app_status=args.app_status, res_status=args.res_status, res_trickle=max(0, args.res_trickle), lumo_settings=args.lumo_settings,
                    lumo_svrver=args.lumo_svrver, lumo_flag=args.lumo_flag, lumo_url=args.lumo_url,
                    reply_delay_ms=max(0, args.reply_delay_ms), reply_delay_seed=args.reply_delay_seed)
    servers = GameServers(config)
    await servers.start()
    service = UpdateService(config)
    http = UpdateServer(service, "127.0.0.1", config.http_port)
    config.http_port = http.port
    http.start()
    pay = None
    if service.payments:
        try:
            pay = PaymentServer(service.payments, "127.0.0.1", config.pay_port)
            config.pay_port = pay.port
            pay.start()
        except OSError as e:
            # The HTTP port answers the payment paths as well.
            logging.getLogger("heroserver").warning("payment server port %d: %s", config.pay_port, e)
    ports = {"centre": config.centre_port, "login": config.login_port, "character": config.character_port,
             "game": config.game_port, "http": config.http_port}
    if pay:
        ports["pay"] = config.pay_port
    print("ready " + json.dumps(ports), flush=True)
    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for sig in (signal.SIGINT, signal.SIGTERM):
        loop.add_signal_handler(sig, stop.set)
    while not stop.is_set():
        if args.parent_pid and not _alive(args.parent_pid):
            break
        commands.apply_pending(servers.context)
        try:
            await asyncio.wait_for(stop.wait(), timeout=0.5)
        except asyncio.TimeoutError:
            pass
    if pay:
        pay.stop()
    http.stop()
    await servers.stop()


def _alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True


def main(argv=None):
    args = parse(sys.argv[1:] if argv is None else argv)
    logging.basicConfig(level=getattr(logging, args.log_level.upper(), logging.INFO), stream=sys.stderr,
                        format="%(asctime)s %(name)s %(levelname)s %(message)s")
    if args.command:
        store = Store(os.path.join(args.data_dir or default_data_dir(), "players.sqlite"))
        try:
            sys.exit(commands.request(store, args))
        finally:
            store.close()
    _more_descriptors()
    asyncio.run(run(args))


def _more_descriptors():
    """Every link is a descriptor: the soft limit goes up to the hard one."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft != hard:
        try:
            resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
        except (ValueError, OSError):
            pass


if __name__ == "__main__":
    main()
