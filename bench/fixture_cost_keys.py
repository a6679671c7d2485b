"""Prints the average milliseconds per key through the screen driver
against the probe (part of bench/fixture_cost)."""

import time

import screen

KEYS = 100

with screen.start([screen.build_path("tests/support/probe")], term="xterm") as s:
    s.wait_for("keys:")
    s.settle(first=0.02)
    t0 = time.monotonic()
    for i in range(KEYS):
        s.key("f1" if i % 2 else "down")
    elapsed = time.monotonic() - t0
    s.wait_for("key %d:" % KEYS)

print("%.2f" % (elapsed / KEYS * 1000))
