#!/usr/bin/env python3
"""Soak run: the headless game plays random input across scene loads for a simulated time.

Writes a script of random axis, key and button input with a trip between the front end and
a random level every minute and a half or so, runs the game on it, samples the process's
resident memory as the trace passes each simulated checkpoint, and prints crashes,
sanitizer reports and memory growth. Exit status 1 when the game crashed, a sanitizer
spoke, or (with --max-growth-mb) memory grew more than that between the first checkpoint
and the end.
"""

import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

# Buttons and operations a player reaches in the two scenes. A call whose target is not in
# the current scene is answered by an error line of the protocol, which a soak ignores.
CALLS = [
    "@MainMenuController PlayButton",
    "@MainMenuController GoToLevelSelection",
    "@MainMenuController NextBoat",
    "@MainMenuController PreviousBoat",
    "@MainMenuController Settings",
    "@MainMenuController LowQ",
    "@MainMenuController HighQ",
    "@MainMenuController BackToMM",
    "@GameController GameStart",
    "@UIController IntroPanel",
]
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehavior")


def write_script(path, seconds, rng):
    lines = []
    t = 0.5
    next_trip = 20.0
    to_level = True
    while t < seconds:
        roll = rng.random()
        if roll < 0.35:
            lines.append(f"{t:.2f} axis Horizontal {rng.uniform(-1, 1):.2f}")
        elif roll < 0.70:
            lines.append(f"{t:.2f} axis Vertical {rng.uniform(-1, 1):.2f}")
        elif roll < 0.72:
            # A pause, and the player comes back a few seconds later.
            lines.append(f"{t:.2f} call @UIController GamePause true")
            lines.append(f"{t + rng.uniform(1.0, 5.0):.2f} call @UIController GamePause false")
        elif roll < 0.75:
            # The exit question pauses the game; the player says no a moment later.
            lines.append(f"{t:.2f} key Escape")
            lines.append(f"{t + rng.uniform(0.2, 2.0):.2f} call @BackButton Btn_No")
        else:
            lines.append(f"{t:.2f} call {rng.choice(CALLS)}")
        if t >= next_trip:
            # Either way round, so the run keeps crossing scene loads whatever it is in now.
            if to_level:
                lines.append(f"{t:.2f} call @MainMenuController LevelSelect {rng.randint(1, 15)}")
                # Past the brief, so the level is ridden, and now and then ridden again from the start.
                lines.append(f"{t + 4:.2f} call @GameController GameStart")
                if rng.random() < 0.3:
                    lines.append(f"{t + 30:.2f} call @UIController RestartLevel")
                    lines.append(f"{t + 34:.2f} call @GameController GameStart")
            else:
                lines.append(f"{t:.2f} call @UIController GoToMM")
            to_level = not to_level
            next_trip = t + rng.uniform(60, 120)
        t += rng.uniform(0.3, 3.0)
    with open(path, "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


def resident_kb(pid):
    try:
        with open(f"/proc/{pid}/status", encoding="ascii") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--game", required=True, help="the wakeflip binary")
    ap.add_argument("--hours", type=float, required=True, help="simulated hours of play")
    ap.add_argument("--seed", type=int, default=15)
    ap.add_argument("--every", type=float, default=0.5, help="simulated hours between memory samples")
    ap.add_argument("--max-growth-mb", type=float, help="fail when memory grows more than this after the first sample")
    args = ap.parse_args()

    seconds = args.hours * 3600.0
    rng = random.Random(args.seed)
    with tempfile.TemporaryDirectory(prefix="wf-soak-") as scratch:
        script = os.path.join(scratch, "soak.txt")
        write_script(script, seconds, rng)
        cmd = [args.game, "--headless", "--trace", "--seed", str(args.seed), "--data-dir", os.path.join(scratch, "data"),
               "--script", script, "--seconds", f"{seconds:.0f}",
               # A returning player: the consent question is settled.
               "--set", "showConsent=1"]
        stderr_path = os.path.join(scratch, "stderr.txt")
        samples = []  # (simulated hours, resident KB)
        loads = 0
        with open(stderr_path, "w+", encoding="utf-8", errors="replace") as err:
            game = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=err, text=True, errors="replace")
            next_sample = min(args.every, args.hours) * 3600.0
            for line in game.stdout:
                try:
                    event = json.loads(line)
                except ValueError:
                    continue
                if event.get("type") == "scene":
                    loads += 1
                if event.get("t", 0.0) >= next_sample:
                    kb = resident_kb(game.pid)
                    if kb is not None:
                        samples.append((event["t"] / 3600.0, kb))
                    next_sample += args.every * 3600.0
            # The last sample: the process still lives until its output ends.
            status = game.wait()
            err.seek(0)
            reports = [l.rstrip() for l in err if any(mark in l for mark in SANITIZER_MARKS)]

    crashed = status < 0 or status not in (0, 2)
    print(f"soak: {args.hours:g} simulated hours, {loads} scene loads, seed {args.seed}")
    print(f"soak: exit status {status}, {'a crash' if crashed else 'no crash'}, {len(reports)} sanitizer reports")
    for r in reports[:20]:
        print(f"  {r}")
    for hours, kb in samples:
        print(f"soak: resident memory after {hours:.2f} h: {kb / 1024:.1f} MB")
    growth = None
    if len(samples) >= 2:
        growth = (samples[-1][1] - samples[0][1]) / 1024.0
        print(f"soak: memory growth from {samples[0][0]:.2f} h to {samples[-1][0]:.2f} h: {growth:+.2f} MB")
    failed = crashed or reports or (args.max_growth_mb is not None and growth is not None and growth >= args.max_growth_mb)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
