/*
 * Draws tick tags from one process-wide atomic counter.
 */
#include "tea/tick_chain.h"

#include <atomic>

namespace otx::tea {

TickTag nextTickTag() {
  static std::atomic<TickTag> counter{0};
  // Adding one keeps 0 free for stopped chains.
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace otx::tea
