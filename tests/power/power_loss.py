#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while it plays from an empty install: the consent
answer, a character bought with coins, a level passed (reward and unlock). Afterwards the store must
open, and hold exactly what some prefix of the game's own sequence of commits left, no shorter than
what the game had reported as written: every write that returned before the kill is there, and no
batch is half applied.

    power_loss.py GAME TRIALS SEED WORKDIR
"""
import os
import random
import signal
import subprocess
import sys
import time

game, trials, seed, workdir = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
os.makedirs(workdir, exist_ok=True)
rng = random.Random(seed)
SEED_COINS = "store clear\nstore set coins 600\n"


def run(args, **kw):
    return subprocess.run([game, "--headless"] + args, capture_output=True, text=True, timeout=120, **kw)


def fresh_store(path):
    for suffix in ("", "-journal", "-wal", "-shm"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    script = os.path.join(workdir, "seed.scenario")
    with open(script, "w") as f:
        f.write(SEED_COINS)
    r = run(["--store", path, "--script", script])
    assert r.returncode == 0, r.stderr


def commits(lines):
    """The trace as a list of commits, each the list of (key, value) it set: a batch sets several."""
    out, current = [], []
    for line in lines:
        if line.startswith("stored "):
            key, value = line[len("stored "):].rsplit(" = ", 1)
            current.append((key, int(value)))
        elif line == "committed":
            out.append(current)
            current = []
    return out  # writes said without their "committed" line had not returned yet


def read_back(path, keys):
    script = os.path.join(workdir, "read.scenario")
    with open(script, "w") as f:
        f.writelines("store print %s\n" % k for k in sorted(keys))
    r = run(["--store", path, "--script", script])
    if r.returncode != 0:
        raise SystemExit("the store did not open after a kill:\n" + r.stdout + r.stderr)
    values = {}
    for line in r.stdout.splitlines():
        if line.startswith("store "):
            key, value = line[len("store "):].rsplit(" = ", 1)
            values[key] = int(value)
    for line in (r.stdout + r.stderr).splitlines():
        if "damaged" in line or "kept aside" in line:
            raise SystemExit("a kill left a store the game calls damaged: " + line)
    return values


# The whole run once, to learn its sequence of writes and how long it takes.
db = os.path.join(workdir, "progress.db")
fresh_store(db)
start = time.monotonic()
full = run(["--store", db, "--trace-store", "--autoplay"])
duration = time.monotonic() - start
assert full.returncode == 0 and "level 0 basketball: passed" in full.stdout, full.stdout + full.stderr
sequence = commits(full.stdout.splitlines())
writes = [w for commit in sequence for w in commit]
bought = [k for k, v in writes if k not in ("coins", "GDPR", "Level", "Selected_Player", "Stars",
                                            "Unlocked_level") and v == 1]
assert ("GDPR", 1) in writes and bought and ("Unlocked_level", 1) in writes, sequence
assert any(len(c) > 1 for c in sequence), "the purchase and the reward are batches: " + str(sequence)
keys = {k for k, _ in writes} | {"coins"}
baseline = {k: 0 for k in keys}
baseline["coins"] = 600

# The states a prefix of whole commits leaves: a state between two writes of one batch is none of
# them, and is exactly what a half-applied batch would look like.
states = [dict(baseline)]
for commit in sequence:
    states.append(dict(states[-1], **dict(commit)))


failures = []
for trial in range(trials):
    fresh_store(db)
    delay = rng.uniform(0.0, duration * 1.1)
    proc = subprocess.Popen([game, "--headless", "--store", db, "--trace-store", "--autoplay"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    time.sleep(delay)
    proc.send_signal(signal.SIGKILL)
    out, _ = proc.communicate()
    reported = commits(out.splitlines())
    values = read_back(db, keys)
    # Every state a prefix of at least the reported writes can leave.
    candidates = range(len(reported), len(states))
    if reported != sequence[:len(reported)]:
        failures.append("trial %d: the run wrote something the whole run did not: %s" % (trial, reported))
        continue
    if not any(all(values[k] == states[i][k] for k in keys) for i in candidates):
        failures.append("trial %d (killed after %.3f s, %d writes reported): store holds %s, which no "
                        "prefix of the writes from there on leaves" % (trial, delay, len(reported), values))

if failures:
    print("\n".join(failures[:10]))
    print("%d of %d trials lost or tore a write" % (len(failures), trials))
    sys.exit(1)
print("power loss: %d kills at random moments of a %.2f s run (%d writes); every reported write kept, "
      "no state between a batch's writes" % (trials, duration, len(sequence)))
