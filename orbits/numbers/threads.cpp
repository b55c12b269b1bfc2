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
    for (int t = 1; t < threads; t++)
        try {
            pool[t] = std::thread(work, t, arg);
        } catch (const std::system_error &e) { // a limit of processes, or of memory
            if (!failed)
                throw;
            failed(e.code().message().c_str());
        }
    work(0, arg);
    for (int t = 1; t < threads; t++)
        pool[t].join();
}

void onthreadfailure(void (*fail)(const char *why)) { failed = fail; }
