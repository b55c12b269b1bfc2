// The one place that starts threads.

#include "orbits/numbers/threads.h"

#include <sched.h>

#include <system_error>
#include <thread>

static void (*failed)(const char *why); // onthreadfailure's

int threadcount()
{
    int n = int(std::thread::hardware_concurrency());
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        n = CPU_COUNT(&set);
#endif
    return n < 1 ? 1 : n > maxthreads ? maxthreads : n;
}

void onthreads(int threads, void (*work)(int, void *), void *arg)
{
    std::thread pool[maxthreads];
    int started = threads; // threads started...threads-1 did not start: t = 0 runs them
    for (int t = 1; t < threads && started == threads; t++)
        try {
            pool[t] = std::thread(work, t, arg);
        } catch (const std::system_error &e) { // a limit of processes, or of memory
            if (failed)
                failed(e.code().message().c_str());
            started = t;
        }
    work(0, arg);
    for (int t = started; t < threads; t++) // each piece owns its work: any order will do
        work(t, arg);
    for (int t = 1; t < started; t++)
        pool[t].join();
}

void onthreadfailure(void (*fail)(const char *why)) { failed = fail; }
