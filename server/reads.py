#!/usr/bin/env python3
"""How long the leaderboard's reads take: the score board's JSON (its first
page and a page deep in it), the front page, a player's page and a game's
status, each REQUESTS times, first one request at a time, then with READERS
readers at once (each its own process and connection, all kinds mixed), and
the median and 99th percentile of each in milliseconds. The players and
games are drawn at random from the database (through its socket), the games
among those holding a place. Loopback only; bounded by REQUESTS and by
SECONDS for each run.

Usage: reads.py PORT SOCKET [REQUESTS] [READERS] [SECONDS]
"""
import http.client
import multiprocessing
import random
import statistics
import subprocess
import sys
import time
import urllib.parse

HOST = "127.0.0.1"
port, socket_dir = int(sys.argv[1]), sys.argv[2]
requests = int(sys.argv[3]) if len(sys.argv) > 3 else 200
readers = int(sys.argv[4]) if len(sys.argv) > 4 else 8
seconds = float(sys.argv[5]) if len(sys.argv) > 5 else 300
if not (1 <= requests <= 10000 and 1 <= readers <= 32):
    sys.exit("reads.py: REQUESTS is 1 to 10000, READERS 1 to 32")


def sql(query):
    out = subprocess.run(["psql", "-h", socket_dir, "-U", "rerador", "-d", "leaderboard",
                          "-X", "-qtA", "-c", query],
                         check=True, capture_output=True, text=True).stdout
    return out.split()


random.seed(7)
players = sql("SELECT name FROM players TABLESAMPLE SYSTEM (1) LIMIT 2000")
games = sql("SELECT game_id FROM bests TABLESAMPLE SYSTEM (5) WHERE board = 'score' LIMIT 2000")
on_board = int(sql("SELECT count(*) FROM bests WHERE board = 'score'")[0])
deep_page = max(1, on_board // 100 // 2)
if not players or not games:
    sys.exit("reads.py: the database holds no players or no games")

KINDS = [
    ("board JSON", lambda: "/api/v1/boards/score"),
    ("board JSON, page %d" % deep_page, lambda: "/api/v1/boards/score?page=%d" % deep_page),
    ("front page", lambda: "/"),
    ("player's page", lambda: "/players/" + urllib.parse.quote(random.choice(players), safe="")),
    ("game's status", lambda: "/api/v1/games/" + random.choice(games)),
]


def measure(kinds, count, seed, deadline):
    """COUNT requests of each of KINDS, mixed, each on a connection of its
    own (as a visitor's first look is; a connection kept alive would also
    time the server's small writes waiting on the client's delayed
    acknowledgement); the milliseconds each took, by kind."""
    random.seed(seed)
    times = {name: [] for name, _ in kinds}
    plan = [k for k in kinds for _ in range(count)]
    random.shuffle(plan)
    for name, path in plan:
        if time.monotonic() > deadline:
            break
        target = path()
        start = time.perf_counter()
        connection = http.client.HTTPConnection(HOST, port, timeout=30)
        connection.request("GET", target)
        answer = connection.getresponse()
        answer.read()
        connection.close()
        took = (time.perf_counter() - start) * 1000
        if answer.status != 200:
            sys.exit("reads.py: %s answered %d" % (name, answer.status))
        times[name].append(took)
    return times


def row(name, values):
    values = sorted(values)
    p99 = values[min(len(values) - 1, int(round(0.99 * (len(values) - 1))))]
    return "%-24s %6d %9.1f %9.1f" % (name, len(values), statistics.median(values), p99)


def run_alone():
    deadline = time.monotonic() + seconds
    return measure(KINDS, requests, 1, deadline)


def one_reader(number):
    return measure(KINDS, max(1, requests // readers), 100 + number, time.monotonic() + seconds)


if __name__ == "__main__":
    print("%-24s %6s %9s %9s" % ("alone", "count", "p50 ms", "p99 ms"))
    alone = run_alone()
    for name, _ in KINDS:
        print(row(name, alone[name]))
    with multiprocessing.Pool(readers) as pool:
        together = pool.map(one_reader, range(readers))
    print("%-24s %6s %9s %9s" % ("%d readers at once" % readers, "count", "p50 ms", "p99 ms"))
    for name, _ in KINDS:
        print(row(name, [t for r in together for t in r[name]]))
