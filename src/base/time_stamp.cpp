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
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  const std::tm local = fmt::localtime(seconds);
  const std::tm utc = fmt::gmtime(seconds);
  // The offset from UTC, from the two calendars of the same instant: strftime's
  // %z is the zone's name, not its offset, in the Windows C library.
  int days = local.tm_yday - utc.tm_yday;
  if (local.tm_year != utc.tm_year) days = local.tm_year > utc.tm_year ? 1 : -1;
  const long minutes = (days * 24L + local.tm_hour - utc.tm_hour) * 60 + (local.tm_min - utc.tm_min);
  const long shown = minutes < 0 ? -minutes : minutes;
  return fmt::format("{:%Y-%m-%dT%H:%M:%S}{}{:02}:{:02}", local, minutes < 0 ? '-' : '+', shown / 60, shown % 60);
}

}  // namespace otx
