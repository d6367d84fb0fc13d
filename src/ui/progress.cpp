#include "ui/progress.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "ui/text.h"

namespace otx::ui {
namespace {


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

// The colour a fraction t (0..1) of the way between two colours given in
// linear light, so the middle of the gradient is not muddy.
Color blend(const double a[3], const double b[3], double t) {
  return Color::hex(fmt::format("#{:02x}{:02x}{:02x}", fromLinear(a[0] + (b[0] - a[0]) * t),
                                fromLinear(a[1] + (b[1] - a[1]) * t), fromLinear(a[2] + (b[2] - a[2]) * t)));
}

// Appends `text` drawn in foreground `c`; the caller resets at the end.
void appendColored(std::string& out, const Color& c, std::string_view text, const ColorEnv& env) {
  if (env.profile != ColorProfile::kNoColor) {
    const std::size_t mark = out.size();
    out += "\x1b[";
    if (!c.appendSgr(out, false, env)) {
      out.resize(mark);
      out += "\x1b[39";  // no colour: the terminal's default
    }
    out += 'm';
  }
  out += text;
}

}  // namespace

Progress::Progress()
    : spring_(1 / kFps, kDefaultFrequency, kDefaultDamping) {
  setSolidFill(Color::hex("#7D6BF0"));
  emptyColor_ = Color::hex("#5A5A5A");
}

void Progress::setSpring(double frequency, double damping) { spring_ = Spring(1 / kFps, frequency, damping); }

void Progress::setSolidFill(Color c) {
  fullColor_ = c;
  gradient_ = false;
}

void Progress::setGradient(std::string_view from, std::string_view to, bool scaled) {
  unsigned char a[3], b[3];
  if (!parseHex(from, a) || !parseHex(to, b)) return;
  for (int i = 0; i < 3; ++i) {
    from_[i] = toLinear(a[i]);
    to_[i] = toLinear(b[i]);
  }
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
  // Frames already in flight become stale.
  return frames_.schedule(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(1 / kFps)),
                          [](tea::TickTag tag, auto) { return ProgressFrameMsg{tag}; });
}

tea::Cmd Progress::update(const tea::Msg& msg) {
  const auto* frame = std::any_cast<ProgressFrameMsg>(&msg);
  if (frame == nullptr || !frames_.current(frame->tag)) return {};
  if (isAnimating()) motion_ = spring_.update(motion_, target_);
  if (!isAnimating()) {
    motion_ = {target_, 0};  // settled: draw the target exactly and stop the frames
    frames_.stop();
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

  const ColorEnv& env = colorEnv();
  std::string out;
  out.reserve(static_cast<std::size_t>(barWidth) * 24);
  if (gradient_) {
    const int span = scaled_ ? filled : barWidth;
    for (int i = 0; i < filled; ++i) {
      const double t = span > 1 ? static_cast<double>(i) / (span - 1) : 0.0;
      appendColored(out, blend(from_, to_, t), fullChar_, env);
    }
  } else if (filled > 0) {
    appendColored(out, fullColor_, repeat(fullChar_, filled), env);
  }
  if (barWidth > filled) appendColored(out, emptyColor_, repeat(emptyChar_, barWidth - filled), env);
  if (env.profile != ColorProfile::kNoColor && !out.empty()) out += kReset;
  if (!pct.empty()) out += percentageStyle_.render(pct);
  return out;
}

}  // namespace otx::ui
