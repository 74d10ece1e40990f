# A stand-in for the maker's update page on 127.0.0.1: prints its port, then answers each
# POST by its path: /echo returns the request body, /yes and /half framed replies, any
# other path 404.
import http.server
import sys

REPLIES = {"/yes": b"news +++|2.0|+++ end", "/half": b"+++|2.0 but no closing mark"}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        reply = body if self.path == "/echo" else REPLIES.get(self.path)
        self.send_response(200 if reply is not None else 404)
        reply = reply if reply is not None else b"no such page"
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
sys.stdout.close()
server.serve_forever()
