#!/usr/bin/env python3
"""The loot pool draw as a model of its own: the 15-bit LCG (state * 214013 + 2531011, result
(state >> 16) & 0x7fff), r = rand / 32767 * sum, and the first row whose running total is at least r,
all in single precision as the server computes it. Prints, per seed, the rows chosen by twelve draws of
LP_Model.tablesrc's weights; the output is kept as loot_draw_model.txt.

usage: loot_draw_model.py
"""
import struct

ROWS = [("A", 1.5), ("B", 0.25), ("C", 3.0), ("D", 2.0), ("E", 0.75)]
SEEDS = [1, 118, 20270101]
DRAWS = 12


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


class Lcg:
    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def rand(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF


def draw(lcg):
    total = f32(0.0)
    for _, weight in ROWS:
        total = f32(total + f32(weight))
    r = f32(f32(f32(float(lcg.rand())) * f32(1.0 / 32767.0)) * total)
    running = f32(0.0)
    for name, weight in ROWS:
        running = f32(running + f32(weight))
        if running >= r:
            return name
    return ROWS[-1][0]


def main():
    for seed in SEEDS:
        lcg = Lcg(seed)
        print("%d %s" % (seed, " ".join(draw(lcg) for _ in range(DRAWS))))


if __name__ == "__main__":
    main()
