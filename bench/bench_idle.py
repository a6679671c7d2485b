"""What the idle benchmarks' screen drivers share."""

import subprocess

import screen


def idle_cpu_percent(pid):
    """The share of one core, in percent, that the idle program `pid` takes,
    as bench/idle_cpu reads it (about ten seconds)."""
    out = subprocess.run([screen.build_path("bench/idle_cpu"), str(pid)], stdout=subprocess.PIPE, check=True)
    return float(out.stdout)
