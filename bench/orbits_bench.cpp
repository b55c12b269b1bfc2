// What the orbit work costs: the default diagram (c from 2 to 20 in 800 columns) and its
// period doublings, on one thread and on two, with the wall time per column; and what
// roessler-orbits --at 5.7 and --cycle 1 --at 5.7 compute, beside the largest exponent
// from a neighbour pulled back every unit, which is what --at computed before it solved
// periods and took the whole spectrum. The command adds its picture and files, a few
// milliseconds.

#include <benchmark/benchmark.h>

#include <cmath>

#include "orbits/answer.h"
#include "orbits/cycle.h"
#include "orbits/diagram.h"
#include "orbits/doubling.h"
#include "trajectory/model.h"

static void ignore(const column *, int, void *) {}

static void BM_diagram(benchmark::State &bs)
{
    int threads = int(bs.range(0)), n = framew;
    static columnend ends[maxcolumns];
    static double c[2 * maxcolumns];
    static int p[2 * maxcolumns];
    for (auto _ : bs) {
        diagram(clow, chigh, n, percolumn, threads, ends, ignore, nullptr);
        benchmark::DoNotOptimize(doublings(ends, n, clow, chigh, threads, c, p));
    }
    // seconds of wall time per column, whatever the threads
    bs.counters["per_column"] = benchmark::Counter(
        double(n) * bs.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_diagram)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->UseRealTime();

// --at 5.7: the transient, the maxima, the spectrum over lyaptime, the period.
static void BM_at(benchmark::State &bs)
{
    static answer an;
    double xm[periodmaxima];
    for (auto _ : bs)
        benchmark::DoNotOptimize(analyse(a0, b0, 5.7, xm, periodmaxima, 0, &an));
}
BENCHMARK(BM_at)->Unit(benchmark::kMillisecond)->UseRealTime();

// --cycle 1 --at 5.7: the transient, the orbit's returns, Newton's method.
static void BM_cycle(benchmark::State &bs)
{
    for (auto _ : bs) {
        orbit o = startat(5.7, startx, 0, 0);
        settle(&o, firstsettle);
        cycle cy;
        benchmark::DoNotOptimize(nearestcycle(a0, b0, 5.7, 1, o.x, o.y, o.z, &cy));
    }
}
BENCHMARK(BM_cycle)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the transient and the maxima as --at takes them, then the largest
// exponent from a neighbour 1e-8 away, stepped beside the orbit over lyaptime.
static void BM_neighbour(benchmark::State &bs)
{
    double xm[periodmaxima];
    for (auto _ : bs) {
        orbit o = startat(5.7, startx, 0, 0);
        settle(&o, firstsettle);
        maxima(&o, xm, periodmaxima);
        double x = o.x, y = o.y, z = o.z, u = x + 1e-8, v = y, w = z, sum = 0;
        for (long k = 0; k < std::lround(lyaptime); k++) {
            for (long n = 0; n < std::lround(1 / h); n++) {
                double xn, yn, zn, un, vn, wn;
                rk4(a0, b0, 5.7, x, y, z, &xn, &yn, &zn);
                rk4(a0, b0, 5.7, u, v, w, &un, &vn, &wn);
                x = xn, y = yn, z = zn, u = un, v = vn, w = wn;
            }
            double dx = u - x, dy = v - y, dz = w - z, d = std::sqrt(dx * dx + dy * dy + dz * dz);
            sum += std::log(d / 1e-8);
            u = x + dx * (1e-8 / d), v = y + dy * (1e-8 / d), w = z + dz * (1e-8 / d);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_neighbour)->Unit(benchmark::kMillisecond)->UseRealTime();
