// What the orbit diagram costs: the default diagram (c from 2 to 20 in 800 columns) and
// its period doublings, on one thread and on two, with the wall time per column. The
// command adds the picture's colours and its PNG, a few milliseconds.

#include <benchmark/benchmark.h>

#include "orbits/diagram.h"
#include "orbits/doubling.h"

static void ignore(const column *, int, void *) {}

static void BM_diagram(benchmark::State &bs)
{
    int threads = int(bs.range(0)), n = framew;
    static columnend ends[maxcolumns];
    static double c[2 * maxcolumns];
    static int p[2 * maxcolumns];
    for (auto _ : bs) {
        diagram(clow, chigh, n, threads, ends, ignore, nullptr);
        benchmark::DoNotOptimize(doublings(ends, n, clow, chigh, threads, c, p));
    }
    // seconds of wall time per column, whatever the threads
    bs.counters["per_column"] = benchmark::Counter(
        double(n) * bs.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_diagram)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->UseRealTime();
