#include "bench/BenchSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace softhyph::bench {

ZipfDraw::ZipfDraw(std::vector<std::int64_t> items, std::mt19937& random)
    : items_(std::move(items)) {
    std::shuffle(items_.begin(), items_.end(), random);
    cumulative_.reserve(items_.size());
    double sum = 0;
    for (std::size_t rank = 1; rank <= items_.size(); ++rank)
        cumulative_.push_back(sum += 1.0 / rank);
}

std::int64_t ZipfDraw::operator()(std::mt19937& random) const {
    const double u = std::uniform_real_distribution<double>(0, cumulative_.back())(random);
    const auto rank =
        std::lower_bound(cumulative_.begin(), cumulative_.end(), u) - cumulative_.begin();
    return items_[static_cast<std::size_t>(rank)];
}

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

}  // namespace softhyph::bench
