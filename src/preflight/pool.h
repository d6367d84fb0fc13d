#pragma once
// Runs work(0) .. work(count - 1) on at most `limit` threads at once and
// returns when all have ended. Work items must not throw.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace otx::preflight {

template <class Work>
void forEachConcurrently(std::size_t count, std::size_t limit, Work work) {
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i = next++; i < count; i = next++) work(i);
  };
  const std::size_t threads = std::min(count, std::max<std::size_t>(limit, 1));
  std::vector<std::jthread> pool;
  pool.reserve(threads);
  for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(worker);
}

}  // namespace otx::preflight
