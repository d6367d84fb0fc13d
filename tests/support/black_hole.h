#pragma once
// A network where connections get no answer at all, for tests of time
// limits: a thread of its own in a network namespace of its own, in which
// the addresses of 10.99.0.0/24 are routed to where every packet is dropped.
// Needs root (or the right to make namespaces) and the `ip` command; nothing
// of the machine's own network is touched.

#include <functional>
#include <string>

namespace otx::testing {

inline constexpr const char* kBlackHoledAddress = "10.99.0.2";

// Runs `body` on that thread and returns once it has. Without the namespace
// `body` does not run, and the reason is returned (for a visible skip).
std::string inBlackHoleNetwork(const std::function<void()>& body);

}  // namespace otx::testing
