// The one place that starts threads.

#include "orbits/threads.h"

#include <thread>

int threadcount()
{
    unsigned n = std::thread::hardware_concurrency();
    return n < 1 ? 1 : n > unsigned(maxthreads) ? maxthreads : int(n);
}

void onthreads(int threads, void (*work)(int, void *), void *arg)
{
    std::thread pool[maxthreads];
    for (int t = 1; t < threads; t++)
        pool[t] = std::thread(work, t, arg);
    work(0, arg);
    for (int t = 1; t < threads; t++)
        pool[t].join();
}
