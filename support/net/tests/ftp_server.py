"""A throw-away FTP server on 127.0.0.1 for the client's tests (pyftpdlib).

Prints the port it listens on, then serves until killed.
  ftp_server.py ROOT USER PASSWORD [--throttle BYTES_PER_S] [--no-mlsd] [--tls PEM]
"""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("root")
parser.add_argument("user")
parser.add_argument("password")
parser.add_argument("--throttle", type=int, default=0)
parser.add_argument("--no-mlsd", action="store_true")
parser.add_argument("--tls", help="key and certificate (PEM): offer AUTH TLS")
args = parser.parse_args()

authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
authorizer.add_anonymous(args.root, perm="elr")


class Handler(TLS_FTPHandler if args.tls else FTPHandler):
    pass


if args.tls:
    Handler.certfile = args.tls

Handler.authorizer = authorizer
if args.no_mlsd:
    Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k not in ("MLSD", "MLST")}
if args.throttle:
    class Throttled(ThrottledDTPHandler):
        read_limit = args.throttle
        write_limit = args.throttle
    Handler.dtp_handler = Throttled

import logging
logging.basicConfig(level=logging.ERROR)
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
