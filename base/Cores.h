#pragma once

// How many cores this process may run on: those of its CPU affinity mask (sched_getaffinity),
// which `taskset`, a container's cpuset or a batch system narrow, rather than every core the
// machine has online. Every pool of threads is sized from it, so that none asks for more
// threads than can run at once.
//
//   UsableCores()   15 on a machine of 15 cores;  1 under `taskset -c 0`
//
// Never less than 1: where the mask cannot be read (more cores than a cpu_set_t holds), the
// cores online, as std::thread::hardware_concurrency counts them, or 1 when that is unknown.

#include <sched.h>

#include <thread>

namespace softhyph {

inline int UsableCores() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (::sched_getaffinity(0, sizeof mask, &mask) == 0) {
        const int count = CPU_COUNT(&mask);
        if (count > 0)
            return count;
    }
    const unsigned online = std::thread::hardware_concurrency();
    return online > 0 ? static_cast<int>(online) : 1;
}

}  // namespace softhyph
