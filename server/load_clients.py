#!/usr/bin/env python3
"""The clients of server/load.sh: submit every replay of a folder to the
leaderboard on 127.0.0.1 from several clients at once, wait until every game
has its verdict, and print one row of figures, the timings from the server's
own database.

Usage: load_clients.py HOST PORT REPLAYS CLIENTS WORKERS SOCKET SECONDS
"""
import http.client
import json
import os
import secrets
import subprocess
import sys
import threading
import time

host, port, replays, clients, workers, socket_dir, seconds = sys.argv[1:8]
port, clients, workers, seconds = int(port), int(clients), int(workers), float(seconds)
if host != "127.0.0.1":
    sys.exit("load_clients.py: loopback only, not %s" % host)
deadline = time.monotonic() + seconds


def ready():
    try:
        connection = http.client.HTTPConnection(host, port, timeout=2)
        connection.request("GET", "/api/v1/boards/score")
        return connection.getresponse().status == 200
    except OSError:
        return False


while not ready():
    if time.monotonic() > deadline:
        sys.exit("load_clients.py: the server did not start")
    time.sleep(0.2)

files = sorted(os.path.join(replays, f) for f in os.listdir(replays))
bodies = [open(f, "rb").read() for f in files]
statuses = {}
lock = threading.Lock()


def client(number):
    """One player: its own name and key, its share of the games, one connection."""
    name, key = "load-%d" % number, secrets.token_hex(32)
    connection = http.client.HTTPConnection(host, port, timeout=30)
    for body in bodies[number::clients]:
        headers = {"Content-Type": "application/octet-stream",
                   "X-Rerador-Name": name, "X-Rerador-Key": key}
        try:
            connection.request("POST", "/api/v1/games", body=body, headers=headers)
            answer = connection.getresponse()
            answer.read()
            status = answer.status
        except (OSError, http.client.HTTPException):
            connection.close()
            connection = http.client.HTTPConnection(host, port, timeout=30)
            status = "no answer"
        with lock:
            statuses[status] = statuses.get(status, 0) + 1


start = time.monotonic()
threads = [threading.Thread(target=client, args=(n,)) for n in range(clients)]
for t in threads:
    t.start()
for t in threads:
    t.join()
submitting = time.monotonic() - start
accepted = statuses.get(202, 0)


def sql(query):
    """One row of QUERY on the server's database, through its private socket."""
    out = subprocess.run(["psql", "-h", socket_dir, "-U", "rerador", "-d", "leaderboard",
                          "-qtAF", " ", "-c", query],
                         check=True, capture_output=True, text=True).stdout
    return out.split()


while int(sql("SELECT count(*) FROM games WHERE status = 'queued'")[0]) > 0:
    if time.monotonic() > deadline:
        sys.exit("load_clients.py: games still queued at the time limit")
    time.sleep(0.2)

verified, refused, span, p50, p99 = sql(
    "SELECT count(*) FILTER (WHERE status = 'verified'),"
    " count(*) FILTER (WHERE status = 'refused'),"
    " extract(epoch FROM max(verified) - min(verified)),"
    " percentile_cont(0.5) WITHIN GROUP (ORDER BY extract(epoch FROM verified - submitted)),"
    " percentile_cont(0.99) WITHIN GROUP (ORDER BY extract(epoch FROM verified - submitted))"
    " FROM games")


def processor_seconds(match):
    """Processor time of the processes whose command line holds every word of
    MATCH, with their waited-for children's."""
    tick = os.sysconf("SC_CLK_TCK")
    total = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            command = open("/proc/%s/cmdline" % pid, "rb").read().decode(errors="replace")
            fields = open("/proc/%s/stat" % pid).read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if all(word in command for word in match):
            total += sum(int(f) for f in fields[11:15]) / tick  # utime stime cutime cstime
    return total


# What one game costs, in processor time: the verifiers (each game a child of
# its worker), the HTTP server, and the database (its server processes).
verifying = processor_seconds(["--worker", socket_dir])
serving = processor_seconds(["--listen", socket_dir])
storing = processor_seconds(["postgres", os.path.dirname(socket_dir) + "/cluster"])
done = int(verified) + int(refused)
per_worker = (done - 1) / float(span) / workers if float(span) > 0 else float("nan")
others = ", ".join("%s: %d" % (k, v) for k, v in statuses.items() if k != 202)
print("%-8d %9d %11.1f %18.1f %10.2f s %10.2f s %8s %12.1f %12.1f %12.1f%s" % (
    workers, accepted, accepted / submitting, per_worker, float(p50), float(p99), refused,
    1000 * verifying / done, 1000 * serving / accepted, 1000 * storing / accepted,
    "   (not accepted: %s)" % others if others else ""))
