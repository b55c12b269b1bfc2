// What one trajectory point costs without OpenGL: one Runge-Kutta step, one projection,
// one colour, and the three together as the pass runs them. Start with BM_point, which
// is the body of the pass loop less its five GL calls a point and the progress line.

#include <benchmark/benchmark.h>

#include <vector>

#include "app/params.h"
#include "trajectory/colour.h"
#include "trajectory/model.h"
#include "trajectory/pass.h"
#include "trajectory/projection.h"

struct state {
    double x, y, z;
};

// Sets c0 and the scale derived from it, as start-up does for the default c.
static void setc()
{
    c0 = 5.7;
    setscale();
}

// Returns 8192 states of a real run, every 8th point after 10 units of model time, so
// that the projection and colour see the attractor's own spread of values and heights.
static const std::vector<state> &sample()
{
    static std::vector<state> s;
    if (!s.empty())
        return s;
    setc();
    trajectory(
        startx,
        [](int n, double, double x, double y, double z, void *) {
            if (n >= 5000 && (n - 5000) % 8 == 0 && s.size() < 8192)
                s.push_back(state{x, y, z});
        },
        nullptr);
    return s;
}

static void BM_rng(benchmark::State &bs)
{
    setc();
    double x = startx, y = 0.0, z = 0.0;
    for (auto _ : bs) {
        double xn, yn, zn;
        rng(x, y, z, &xn, &yn, &zn); // each step starts from the last: a dependent chain
        x = xn;
        y = yn;
        z = zn;
        benchmark::DoNotOptimize(z);
    }
    bs.SetItemsProcessed(bs.iterations());
}
BENCHMARK(BM_rng);

static void BM_chg(benchmark::State &bs)
{
    const std::vector<state> &s = sample();
    size_t i = 0;
    for (auto _ : bs) {
        int ix, iy;
        chg(s[i].x, s[i].y, s[i].z, &ix, &iy);
        benchmark::DoNotOptimize(ix);
        benchmark::DoNotOptimize(iy);
        i = (i + 1) % s.size();
    }
    bs.SetItemsProcessed(bs.iterations());
}
BENCHMARK(BM_chg);

static void BM_colour(benchmark::State &bs)
{
    const std::vector<state> &s = sample();
    size_t i = 0;
    int n = 0;
    for (auto _ : bs) {
        float r, g, b;
        colour(dt * n, s[i].z, &r, &g, &b);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(g);
        benchmark::DoNotOptimize(b);
        i = (i + 1) % s.size();
        n = n < 500000 ? n + 1 : 0;
    }
    bs.SetItemsProcessed(bs.iterations());
}
BENCHMARK(BM_colour);

// The maths of one point of the pass without its GL calls: projection and colour.
static void maths(int, double t, double x, double y, double z, void *)
{
    int ix, iy;
    chg(x, y, z, &ix, &iy);
    float r, g, b;
    colour(t, z, &r, &g, &b);
    benchmark::DoNotOptimize(ix);
    benchmark::DoNotOptimize(iy);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(g);
    benchmark::DoNotOptimize(b);
}

// The pass loop without GL: time, projection, colour, step, along one real trajectory.
static void BM_point(benchmark::State &bs)
{
    setc();
    double x = startx, y = 0.0, z = 0.0;
    int n = 0;
    for (auto _ : bs) {
        maths(n, dt * n, x, y, z, nullptr);
        n = n < 500000 ? n + 1 : 0; // t stays in 0...tmax; the state runs on
        double xn, yn, zn;
        rng(x, y, z, &xn, &yn, &zn);
        x = xn;
        y = yn;
        z = zn;
    }
    bs.SetItemsProcessed(bs.iterations());
}
BENCHMARK(BM_point);

// The maths of one whole pass, 500,001 points from (startx, 0, 0): the figure to set
// against the time the program takes for a pass on screen.
static void BM_pass(benchmark::State &bs)
{
    setc();
    for (auto _ : bs)
        trajectory(startx, maths, nullptr);
    bs.SetItemsProcessed(bs.iterations() * 500001);
}
BENCHMARK(BM_pass)->Unit(benchmark::kMillisecond);
