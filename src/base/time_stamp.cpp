#include "base/time_stamp.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <ctime>

namespace otx {
namespace {

std::tm localTm(std::chrono::system_clock::time_point t) {
  // fmt::localtime wraps the thread-safe localtime_r / localtime_s.
  return fmt::localtime(std::chrono::system_clock::to_time_t(t));
}

}  // namespace

std::string fileStamp(std::chrono::system_clock::time_point t) {
  return fmt::format("{:%Y%m%d_%H%M%S}", localTm(t));
}

std::string rfc3339(std::chrono::system_clock::time_point t) {
  const std::tm tm = localTm(t);
  // %z gives "+0100"; the colon goes between hours and minutes.
  std::string offset = fmt::format("{:%z}", tm);
  if (offset.size() == 5) offset.insert(3, ":");
  return fmt::format("{:%Y-%m-%dT%H:%M:%S}", tm) + offset;
}

}  // namespace otx
