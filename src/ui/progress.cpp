#include "ui/progress.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "ui/text.h"

namespace otx::ui {
namespace {

std::atomic<int> gNextProgressId{1};

constexpr double kDefaultFrequency = 18;
constexpr double kDefaultDamping = 1;

bool parseHex(std::string_view hex, unsigned char rgb[3]) {
  if (hex.size() != 7 || hex[0] != '#') return false;
  for (int i = 0; i < 3; ++i) {
    unsigned value = 0;
    for (char c : hex.substr(1 + 2 * static_cast<std::size_t>(i), 2)) {
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        return false;
      }
    }
    rgb[i] = static_cast<unsigned char>(value);
  }
  return true;
}

double toLinear(unsigned char c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

unsigned char fromLinear(double v) {
  v = std::clamp(v, 0.0, 1.0);
  const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
  return static_cast<unsigned char>(std::lround(s * 255));
}

// The colour a fraction t (0..1) of the way from `a` to `b`, blended in linear
// light so the middle of the gradient is not muddy.
Color blend(const unsigned char a[3], const unsigned char b[3], double t) {
  unsigned char out[3];
  for (int i = 0; i < 3; ++i) out[i] = fromLinear(toLinear(a[i]) + (toLinear(b[i]) - toLinear(a[i])) * t);
  return Color::hex(fmt::format("#{:02x}{:02x}{:02x}", out[0], out[1], out[2]));
}

}  // namespace

Progress::Progress()
    : id_(gNextProgressId++), spring_(1 / kFps, kDefaultFrequency, kDefaultDamping) {
  setSolidFill(Color::hex("#7D6BF0"));
  emptyColor_ = Color::hex("#5A5A5A");
}

void Progress::setSpring(double frequency, double damping) { spring_ = Spring(1 / kFps, frequency, damping); }

void Progress::setSolidFill(Color c) {
  fullColor_ = c;
  gradient_ = false;
}

void Progress::setGradient(std::string_view from, std::string_view to, bool scaled) {
  if (!parseHex(from, from_) || !parseHex(to, to_)) return;
  gradient_ = true;
  scaled_ = scaled;
}

tea::Cmd Progress::setPercent(double fraction) {
  target_ = std::clamp(fraction, 0.0, 1.0);
  return nextFrame();
}

bool Progress::isAnimating() const {
  return !(std::abs(motion_.position - target_) < 0.001 && std::abs(motion_.velocity) < 0.01);
}

tea::Cmd Progress::nextFrame() {
  ++tag_;  // frames already in flight are now stale
  const ProgressFrameMsg msg{id_, tag_};
  return tea::Tick(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(1 / kFps)),
                   [msg](std::chrono::steady_clock::time_point) -> tea::Msg { return msg; });
}

tea::Cmd Progress::update(const tea::Msg& msg) {
  const auto* frame = std::any_cast<ProgressFrameMsg>(&msg);
  if (frame == nullptr || frame->id != id_ || frame->tag != tag_) return {};
  if (isAnimating()) motion_ = spring_.update(motion_, target_);
  if (!isAnimating()) {
    motion_ = {target_, 0};  // settled: draw the target exactly and stop the frames
    return {};
  }
  return nextFrame();
}

std::string Progress::percentageText(double fraction) const {
  return fmt::format(" {:3.0f}%", std::round(fraction * 100));
}

std::string Progress::viewAs(double fraction) const {
  fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
  std::string pct;
  if (showPercentage_) pct = percentageText(fraction);
  const int barWidth = std::max(width_ - displayWidth(pct), 0);
  const int filled = std::clamp(static_cast<int>(std::lround(barWidth * fraction)), 0, barWidth);

  std::string out;
  if (gradient_) {
    const int span = scaled_ ? filled : barWidth;
    for (int i = 0; i < filled; ++i) {
      const double t = span > 1 ? static_cast<double>(i) / (span - 1) : 0.0;
      out += Style().foreground(blend(from_, to_, t)).render(fullChar_);
    }
  } else {
    out += Style().foreground(fullColor_).render(repeat(fullChar_, filled));
  }
  out += Style().foreground(emptyColor_).render(repeat(emptyChar_, barWidth - filled));
  if (!pct.empty()) out += percentageStyle_.render(pct);
  return out;
}

}  // namespace otx::ui
