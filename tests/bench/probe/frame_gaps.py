#!/usr/bin/env python3
"""Reads the logs window_probe.c writes and reports the frame pacing of each run, and of all
runs together: the intervals between frames handed to the window while the loop had something
to draw (late ones: over 20 ms, over 34 ms, the longest), the frames skipped by design (the loop
woke for a step, the step changed nothing, and no frame was handed over), and the wake-up jitter
(how much later than asked the loop's timed waits ended).

  frame_gaps.py [--from SECONDS] [--until SECONDS] [--summary late|skipped|jitter] LOG...

--from skips the first seconds after the first frame (start-up, the way to the screen measured);
--until ends there, seconds after the first frame (before what the run does when it is over);
--summary prints only one figure of all the runs together (scripts/bench's summary lines).
An interval counts as one frame to the next when exactly one wait of the loop ended inside it;
more than one means the loop came round at least once with nothing to show."""
import sys


def read(path):
    frames, waits = [], []
    with open(path) as log:
        for line in log:
            part = line.split()
            if part and part[0] == "frame":
                frames.append(int(part[1]))
            elif part and part[0] == "wait":
                waits.append((int(part[1]), int(part[2]), int(part[3]), int(part[4])))
    return frames, waits


def percentile(values, share):
    if not values:
        return float("nan")
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def analyse(frames, waits, skip_s, until_s=None):
    start = frames[0] + int(skip_s * 1e9) if frames else 0
    end = frames[0] + int(until_s * 1e9) if frames and until_s is not None else None
    frames = [f for f in frames if f >= start and (end is None or f <= end)]
    waits = [w for w in waits if w[1] >= start and (end is None or w[1] <= end)]
    returns = sorted(w[1] for w in waits)
    drawn, skipped = [], 0
    at = 0
    for before, after in zip(frames, frames[1:]):
        while at < len(returns) and returns[at] <= before:
            at += 1
        inside = 0
        while at + inside < len(returns) and returns[at + inside] <= after:
            inside += 1
        if inside <= 1:
            drawn.append((after - before) / 1e6)
        else:
            skipped += 1
    late = [(w[1] - w[0]) / 1e6 - w[2] for w in waits if w[3] == 0 and w[2] > 0]
    return drawn, skipped, late


def summary(name, drawn, skipped, late):
    n = len(drawn)
    over20 = sum(1 for d in drawn if d > 20)
    over34 = sum(1 for d in drawn if d > 34)
    share = 100.0 * over20 / n if n else float("nan")
    print(f"{name}: {n} frame intervals, {over20} over 20 ms ({share:.2f} %), {over34} over 34 ms, "
          f"longest {max(drawn, default=0):.1f} ms, median {percentile(drawn, 0.5):.1f} ms; "
          f"{skipped} gaps skipped by design; wake-ups late by p50 {percentile(late, 0.5):.2f} "
          f"p99 {percentile(late, 0.99):.2f} max {max(late, default=0):.2f} ms ({len(late)} timed waits)")


def one_line(kind, drawn, skipped, late):
    n = len(drawn)
    if kind == "late":
        over20 = sum(1 for d in drawn if d > 20)
        over34 = sum(1 for d in drawn if d > 34)
        share = 100.0 * over20 / n if n else float("nan")
        return (f"{share:.2f} % of {n} ({over20}); over 34 ms: {over34}; longest {max(drawn, default=0):.1f} ms")
    if kind == "skipped":
        return f"{skipped} gaps"
    return (f"{percentile(late, 0.99):.2f} ms (median {percentile(late, 0.5):.2f}, max {max(late, default=0):.2f}, "
            f"{len(late)} waits)")


def main(args):
    skip_s = 0.0
    until_s = None
    kind = None
    while len(args) >= 2 and args[0] in ("--from", "--until", "--summary"):
        if args[0] == "--from":
            skip_s = float(args[1])
        elif args[0] == "--until":
            until_s = float(args[1])
        else:
            kind = args[1]
        args = args[2:]
    all_drawn, all_skipped, all_late = [], 0, []
    for path in args:
        frames, waits = read(path)
        drawn, skipped, late = analyse(frames, waits, skip_s, until_s)
        if not kind:
            summary(path, drawn, skipped, late)
        all_drawn += drawn
        all_skipped += skipped
        all_late += late
    if kind:
        print(one_line(kind, all_drawn, all_skipped, all_late))
    elif len(args) > 1:
        summary("all runs", all_drawn, all_skipped, all_late)


if __name__ == "__main__":
    main(sys.argv[1:])
