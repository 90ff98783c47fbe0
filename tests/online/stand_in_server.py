#!/usr/bin/env python3
"""A stand-in for the leaderboard, on 127.0.0.1 only, answering as the real
one would in each case the client must handle. The player's name picks the
case. It writes its port to PORT_FILE once it listens, and appends one line
per submission to LOG_FILE: the name (spaces as '_'), the key, the body in
hex and the Content-Type.

Usage: stand_in_server.py PORT_FILE LOG_FILE
"""
import http.server
import json
import os
import sys
import threading
import time

port_file, log_file = sys.argv[1], sys.argv[2]
lock = threading.Lock()
readings = {}  # game id -> how many times its status was read

# The id of a game whose status answers for the case.
GAME_ID = {
    "verified": "0123456789abcdef01",
    "refused": "0123456789abcdef02",
    "forever": "0123456789abcdef03",
    "victoryless": "0123456789abcdef04",
    "escape": "0123456789abcdef05",
    "figureless": "0123456789abcdef06",
    "removed": "0123456789abcdef07",
}
VERIFIED = {"status": "verified", "name": "verified", "submitted": "2026-12-14T19:00:00Z",
            "score": 32417, "ticks": 21050, "seconds": 421, "victory_ticks": 20350,
            "places": {"score": 3, "victory": 1}}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, headers=()):
        data = body if isinstance(body, bytes) else json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        name = self.headers.get("X-Rerador-Name", "")
        key = self.headers.get("X-Rerador-Key", "")
        with lock, open(log_file, "a") as log:
            log.write("%s %s %s %s\n" % (name.replace(" ", "_"), key,
                                         body.hex(),
                                         self.headers.get("Content-Type", "")))
        if name == "silent":
            time.sleep(30)
            return
        cases = {
            "taken": (403, {"error": "the name taken belongs to another player"}),
            "copied": (409, {"error": "this game was submitted first by Ana on 2026-12-14"}),
            "large": (413, {"error": "the file is larger than 4194304 bytes"}),
            "busy": (429, {"error": "too many submissions"}, [("Retry-After", "42")]),
            "broken": (500, b"Internal Server Error"),
            "nodb": (503, {"error": "the database cannot be reached"}),
            "garbled": (202, b"{\"id\": 12"),
            "bad-id": (202, {"id": "../../etc", "status": "queued"}),
        }
        if name in cases:
            self.answer(*cases[name])
        elif name in GAME_ID:
            self.answer(202, {"id": GAME_ID[name], "status": "queued"})
        else:
            self.answer(400, {"error": "no case named %s" % name})

    def do_GET(self):
        game = self.path.rsplit("/", 1)[-1]
        with lock:
            readings[game] = readings.get(game, 0) + 1
            seen = readings[game]
        # Every game is queued at the first reading, as a busy server's are.
        if seen == 1 or game == GAME_ID["forever"]:
            self.answer(200, {"id": game, "status": "queued"})
        elif game == GAME_ID["verified"]:
            self.answer(200, dict(VERIFIED, id=game))
        elif game == GAME_ID["victoryless"]:
            self.answer(200, dict(VERIFIED, id=game, victory_ticks=None,
                                  places={"score": 12, "victory": None}))
        elif game == GAME_ID["figureless"]:
            self.answer(200, {"id": game, "status": "verified", "places": {"score": 1}})
        elif game == GAME_ID["refused"]:
            self.answer(200, {"id": game, "status": "refused",
                              "reason": "the score recorded (99999) is not the one replayed (1234)"})
        elif game == GAME_ID["removed"]:
            self.answer(200, {"id": game, "status": "removed", "name": "removed",
                              "submitted": "2026-12-14T19:00:00Z",
                              "removed": "2026-12-15T08:00:00Z"})
        elif game == GAME_ID["escape"]:
            self.answer(200, {"id": game, "status": "refused",
                              "reason": "bad \u001b[31mred\u001b[0m\nsecond line"})
        else:
            self.answer(404, {"error": "no such game"})


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
with open(port_file + ".new", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".new", port_file)
server.serve_forever()
