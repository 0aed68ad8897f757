#pragma once

// What several benchmarks share: draws by Zipf's law, and the process's resident memory.

#include <cstdint>
#include <random>
#include <vector>

namespace softhyph::bench {

// Draws one of `items` by Zipf's law with exponent 1: the item of rank r comes with weight
// 1/r, the ranks given in an order shuffled by `random`. Running text draws its words so.
class ZipfDraw {
  public:
    ZipfDraw(std::vector<std::int64_t> items, std::mt19937& random);
    std::int64_t operator()(std::mt19937& random) const;

  private:
    std::vector<std::int64_t> items_;
    std::vector<double> cumulative_;
};

// The resident memory of the process now, from /proc/self/statm; 0 where it cannot be read.
double ResidentMegabytes();

}  // namespace softhyph::bench
