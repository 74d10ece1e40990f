"""An FTP server on 127.0.0.1 that misbehaves in one way, for the client's error messages.

Prints the port it listens on, then serves until killed. Any user and password log in; the
folder is empty but for what the mode sends.
  misbehaving_ftp_server.py MODE
MODE:
  close-on-list        closes the connection when asked for a listing
  close-during-upload  takes part of an upload, then closes the connection
  huge-listing-line    a listing with a line of 60 kB between two plain ones
  huge-refusal         refuses the listing with a reply line of 60 kB
  endless-refusal      refuses the listing with a reply line of 8 MB
  endless-greeting     greets with a reply line of 8 MB
  control-characters   refuses the listing with escape sequences and a bell in its reply
  account-wanted       asks for an account after the password (a login it cannot finish)
  garbled-passive      answers the passive-mode commands with nonsense
  busy                 greets with 421 and closes
  endless-download     sends any file asked for without end
"""
import socket
import sys
import threading

MODE = sys.argv[1]
BIG = 60000


def serve(control):
    lines = control.makefile("rb")
    data = None

    def say(text):
        control.sendall(text.encode("latin-1") + b"\r\n")

    if MODE == "busy":
        say("421 Too many connections, try again later")
        control.close()
        return
    if MODE == "endless-greeting":
        try:
            say("220 " + "g" * (8 << 20))
        except OSError:
            return  # the client gave up reading
    say("220 misbehaving test server")
    while True:
        line = lines.readline()
        if not line:
            return
        command = line.decode("latin-1").strip()
        verb = command.split(" ")[0].upper()
        if verb == "USER":
            say("331 Password required")
        elif verb == "PASS":
            say("332 Need account for login" if MODE == "account-wanted" else "230 Logged in")
        elif verb == "ACCT":
            say("530 No accounts here")
        elif verb == "PWD":
            say('257 "/"')
        elif verb in ("TYPE", "CWD"):
            say("200 OK")
        elif verb in ("EPSV", "PASV") and MODE == "garbled-passive":
            say("229 here, or thereabouts" if verb == "EPSV" else "227 somewhere (x,y,z)")
        elif verb == "EPSV":
            data = socket.socket()
            data.bind(("127.0.0.1", 0))
            data.listen(1)
            say("229 Entering Extended Passive Mode (|||%d|)" % data.getsockname()[1])
        elif verb in ("MLSD", "LIST"):
            if MODE == "close-on-list":
                control.close()
                return
            if MODE == "huge-refusal":
                say("550 " + "y" * BIG)
                continue
            if MODE == "endless-refusal":
                try:
                    say("550 " + "z" * (8 << 20))
                except OSError:
                    return  # the client gave up reading
                continue
            if MODE == "control-characters":
                say("550 \x1b[31mNo\x1b[0m listing\x07 today")
                continue
            connection, _ = data.accept()
            say("150 Listing follows")
            fact = "type=file;size=5;modify=20200101000000; "
            names = ["a.txt", "x" * BIG, "b.txt"] if MODE == "huge-listing-line" else ["a.txt"]
            connection.sendall("".join(fact + name + "\r\n" for name in names).encode())
            connection.close()
            say("226 Done")
        elif verb == "RETR" and MODE == "endless-download":
            connection, _ = data.accept()
            say("150 Here it comes")
            try:
                while True:
                    connection.sendall(b"e" * 65536)
            except OSError:
                pass  # the client stopped reading
            connection.close()
        elif verb == "STOR":
            connection, _ = data.accept()
            say("150 Send it")
            connection.recv(4096)
            if MODE == "close-during-upload":
                connection.close()
                control.close()
                return
            while connection.recv(65536):
                pass
            connection.close()
            say("226 Stored")
        elif verb == "QUIT":
            say("221 Bye")
            return
        else:
            say("502 Not implemented")


server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", 0))
server.listen(8)
print(server.getsockname()[1], flush=True)
while True:
    client, _ = server.accept()
    threading.Thread(target=serve, args=(client,), daemon=True).start()
