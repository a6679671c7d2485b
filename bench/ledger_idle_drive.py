"""The screen side of bench/ledger_idle: krx-pkpir of a company of its own
at the menu, left alone; prints the share of one core it took meanwhile
(bench/idle_cpu)."""

import krxmg
import pkpir
from bench_idle import idle_cpu_percent


def main():
    with krxmg.Company() as co:
        with pkpir.start(co) as s:
            print("%.3f" % idle_cpu_percent(s.pid), flush=True)
            pkpir.quit(s)


if __name__ == "__main__":
    main()
