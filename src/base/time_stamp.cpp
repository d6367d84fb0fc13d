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
  // (Built with fmt rather than std::string::insert, which g++ 12 warns about
  // at -O3 with a false -Wrestrict.)
  const std::string zone = fmt::format("{:%z}", tm);
  if (zone.size() != 5) return fmt::format("{:%Y-%m-%dT%H:%M:%S}{}", tm, zone);
  return fmt::format("{:%Y-%m-%dT%H:%M:%S}{}:{}", tm, zone.substr(0, 3), zone.substr(3));
}

}  // namespace otx
