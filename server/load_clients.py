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

# Every verdict: a verified game's `verified` and a refusal's `refused` are
# the moments the verdicts were written, just before their commits.
verified, refused, span, p50, p99 = sql(
    "WITH verdicts AS (SELECT status, submitted, verified AS decided FROM games"
    " WHERE status = 'verified' UNION ALL"
    " SELECT 'refused', submitted, refused FROM refusals)"
    " SELECT count(*) FILTER (WHERE status = 'verified'),"
    " count(*) FILTER (WHERE status = 'refused'),"
    " extract(epoch FROM max(decided) - min(decided)),"
    " percentile_cont(0.5) WITHIN GROUP (ORDER BY extract(epoch FROM decided - submitted)),"
    " percentile_cont(0.99) WITHIN GROUP (ORDER BY extract(epoch FROM decided - submitted))"
    " FROM verdicts")


TICK = os.sysconf("SC_CLK_TCK")


def processes():
    """Every process: pid -> (parent pid, command line, its /proc stat fields
    after the command's name)."""
    found = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            command = open("/proc/%s/cmdline" % pid, "rb").read().decode(errors="replace")
            fields = open("/proc/%s/stat" % pid).read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        found[int(pid)] = (int(fields[1]), command, fields)
    return found


def used(fields):
    """A process's processor seconds, with those of its children it has waited
    for: utime, stime, cutime, cstime."""
    return sum(int(f) for f in fields[11:15]) / TICK


def processor_seconds(match):
    """Processor time of the processes whose command line holds every word of
    MATCH, with their waited-for children's."""
    return sum(used(fields) for _, command, fields in processes().values()
               if all(word in command for word in match))


def database_seconds(cluster):
    """Processor time of the whole PostgreSQL cluster: the postmaster, every
    backend and helper still running, and (in the postmaster's children's
    times) every backend that has ended."""
    postmaster = int(open(os.path.join(cluster, "postmaster.pid")).readline())
    return sum(used(fields) for pid, (parent, _, fields) in processes().items()
               if pid == postmaster or parent == postmaster)


# What one game costs, in processor time: the verifiers (each game a child of
# its worker), the HTTP server, and the database (every one of its processes).
verifying = processor_seconds(["--worker", socket_dir])
serving = processor_seconds(["--listen", socket_dir])
storing = database_seconds(os.path.join(os.path.dirname(socket_dir), "cluster"))
done = int(verified) + int(refused)
per_worker = (done - 1) / float(span) / workers if float(span) > 0 else float("nan")
others = ", ".join("%s: %d" % (k, v) for k, v in statuses.items() if k != 202)
print("%-8d %9d %11.1f %18.1f %10.2f s %10.2f s %8s %12.1f %12.1f %12.1f%s" % (
    workers, accepted, accepted / submitting, per_worker, float(p50), float(p99), refused,
    1000 * verifying / done, 1000 * serving / accepted, 1000 * storing / accepted,
    "   (not accepted: %s)" % others if others else ""))
