#pragma once
// Local-time renderings of a point in time.

#include <chrono>
#include <string>

namespace otx {

// "20250131_140509" in local time; used in file names.
std::string fileStamp(std::chrono::system_clock::time_point t);

// "2025-01-31T14:05:09+01:00": local time with the offset written with a
// colon; UTC is written "+00:00", never "Z".
std::string rfc3339(std::chrono::system_clock::time_point t);

}  // namespace otx
