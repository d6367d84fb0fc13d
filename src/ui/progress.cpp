/*
 * Implements the progress bar. setPercent stores a clamped target and schedules a frame through
 * frames_. On each current frame, update advances motion_ by one spring step until isAnimating
 * turns false, then snaps to the target and stops the chain. viewAs draws any fraction: it takes
 * the percentage text out of the width, rounds the filled cells, and colours the filled run solid
 * or per cell along a gradient blended in linear light, closing with a single reset.
 */
#include "ui/progress.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "ui/text.h"
#include "ui/theme.h"

namespace otx::ui {
namespace {


constexpr double kDefaultFrequency = 18;
constexpr double kDefaultDamping = 1;

// Standard sRGB decoding of one 8-bit channel into linear light in 0..1.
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
  return Color::fromRgb({fromLinear(a[0] + (b[0] - a[0]) * t), fromLinear(a[1] + (b[1] - a[1]) * t),
                         fromLinear(a[2] + (b[2] - a[2]) * t)});
}

// A colour's value in linear light; black when it is not a 24-bit colour.
void linearOf(const Color& c, bool dark, double out[3]) {
  const Color::Rgb v = c.rgb(dark).value_or(Color::Rgb{});
  out[0] = toLinear(v.r);
  out[1] = toLinear(v.g);
  out[2] = toLinear(v.b);
}

// Appends `text` drawn in foreground `c`; the caller resets at the end.
void appendColored(std::string& out, const Color& c, std::string_view text, const ColorEnv& env) {
  // Under the no-colour profile the text goes out without any escape. If appendSgr cannot write
  // the colour, the opened sequence is rolled back and the default foreground is used instead.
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
  setSolidFill(theme().colors.accent);
  emptyColor_ = theme().colors.track;
}

void Progress::setSpring(double frequency, double damping) { spring_ = Spring(1 / kFps, frequency, damping); }

void Progress::setSolidFill(Color c) {
  fullColor_ = c;
  gradient_ = false;
}

void Progress::setGradient(Color from, Color to, bool scaled) {
  gradientFrom_ = from;
  gradientTo_ = to;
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

// The returned command delivers a ProgressFrameMsg carrying the newly scheduled tag after one
// frame, about 16.7 ms.
tea::Cmd Progress::nextFrame() {
  // Frames already in flight become stale.
  return frames_.schedule(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(1 / kFps)),
                          [](tea::TickTag tag, auto) { return ProgressFrameMsg{tag}; });
}

tea::Cmd Progress::update(const tea::Msg& msg) {
  const auto* frame = std::any_cast<ProgressFrameMsg>(&msg);
  // Other messages, and frames whose tag frames_ no longer treats as current, are ignored, so they
  // never advance the spring or schedule more frames.
  if (frame == nullptr || !frames_.current(frame->tag)) return {};
  // Steps only while moving, then tests again. The second test decides whether this frame is the
  // last one.
  if (isAnimating()) motion_ = spring_.update(motion_, target_);
  if (!isAnimating()) {
    motion_ = {target_, 0};  // settled: draw the target exactly and stop the frames
    frames_.stop();
    return {};
  }
  return nextFrame();
}

std::string Progress::percentageText(double fraction) const {
  // A space, then the rounded value in three columns, then %: 0.5 gives "  50%" and 1 gives "
  // 100%", five cells in both cases.
  return fmt::format(" {:3.0f}%", std::round(fraction * 100));
}

std::string Progress::viewAs(double fraction) const {
  // NaN or an infinite fraction draws an empty bar.
  fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
  std::string pct;
  if (showPercentage_) pct = percentageText(fraction);
  // Example: width 10 with the percentage leaves 10 − 5 = 5 bar cells, and 0.5 fills lround(2.5) =
  // 3 of them.
  const int barWidth = std::max(width_ - displayWidth(pct), 0);
  const int filled = std::clamp(static_cast<int>(std::lround(barWidth * fraction)), 0, barWidth);

  const ColorEnv& env = colorEnv();
  std::string out;
  out.reserve(static_cast<std::size_t>(barWidth) * 24);
  if (gradient_) {
    // Unscaled, the colour steps are spaced over the whole bar: with barWidth 10 and filled 5, t
    // runs 0, 1/9 … 4/9 and never reaches the second colour. Scaled, the steps are spaced over the
    // filled cells, so the last cell is exactly gradientTo_.
    const int span = scaled_ ? filled : barWidth;
    double from[3], to[3];
    linearOf(gradientFrom_, env.darkBackground, from);
    linearOf(gradientTo_, env.darkBackground, to);
    for (int i = 0; i < filled; ++i) {
      // A span of one cell uses the first colour, which also avoids dividing by zero.
      const double t = span > 1 ? static_cast<double>(i) / (span - 1) : 0.0;
      appendColored(out, blend(from, to, t), fullChar_, env);
    }
  } else if (filled > 0) {
    appendColored(out, fullColor_, repeat(fullChar_, filled), env);
  }
  if (barWidth > filled) appendColored(out, emptyColor_, repeat(emptyChar_, barWidth - filled), env);
  // One reset after all coloured runs. It is skipped when colour is off or the bar has no cells.
  if (env.profile != ColorProfile::kNoColor && !out.empty()) out += kReset;
  if (!pct.empty()) out += percentageStyle_.render(pct);
  return out;
}

}  // namespace otx::ui
