"""The screen side of bench/ledger_idle: krx-pkpir of a company of its own
at the menu, left alone for 10 seconds; prints the CPU percent of one core
it used meanwhile."""

import os
import time

import krxmg
import pkpir

IDLE_S = 10.0


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    with krxmg.Company() as co:
        with pkpir.start(co) as s:
            before = cpu_seconds(s.pid)
            t0 = time.monotonic()
            time.sleep(IDLE_S)
            used = cpu_seconds(s.pid) - before
            print("%.3f" % (100.0 * used / (time.monotonic() - t0)), flush=True)
            pkpir.quit(s)


if __name__ == "__main__":
    main()
