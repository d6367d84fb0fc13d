/*
 * Builds terminal colours and turns them into SGR parameters for the active colour environment. A
 * Color holds two Plain sides, light_ and dark_, and the factories fill both sides the same except
 * adaptive(). appendSgr picks the side from env.darkBackground, then emits the colour at the depth
 * the profile allows. A forced basic entry wins on 16-colour terminals; otherwise palette and RGB
 * values are downgraded through paletteRgb, basicSgr and nearestPaletteIndex. The shared
 * environment is detected lazily once through a once_flag, unless setColorEnv settles it first.
 */
#include "ui/color.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <mutex>

#include "ui/color_detect.h"

namespace otx::ui {

namespace {

struct EnvHolder {
  std::once_flag once;
  ColorEnv env;
};

EnvHolder& holder() {
  // A function-local static is built on first call, so the flag and the environment exist before
  // either accessor uses them.
  static EnvHolder h;
  return h;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // -1 marks a non-hex character, so callers reject the whole text.
  return -1;
}

void appendNumber(std::string& out, int v) {
  char buf[8];
  // The values written here are SGR codes and palette or channel values up to 255, which fit the
  // 8-byte buffer.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;
  out.append(buf, end);
}

// The palette's RGB value of a 6x6x6 cube level.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int cubeIndex(int v) {
  if (v < 48) return 0;
  if (v < 115) return 1;
  // Values from 115 up step by 40 from the level 95. For example, 128 gives (128-35)/40 = 2, the
  // level 135, and 255 gives 5.
  return (v - 35) / 40;
}

// Squared Euclidean distance in RGB, compared only against another distance, so no root is needed.
int distance(int r1, int g1, int b1, int r2, int g2, int b2) {
  return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

// The colour of a palette entry: 16 basic colours (xterm's), the 6x6x6 cube,
// the grey ramp.
std::array<int, 3> paletteRgb(int index) {
  static constexpr std::array<std::array<int, 3>, 16> kBasic = {{
      {0, 0, 0}, {205, 0, 0}, {0, 205, 0}, {205, 205, 0}, {0, 0, 238}, {205, 0, 205}, {0, 205, 205},
      {229, 229, 229}, {127, 127, 127}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {92, 92, 255},
      {255, 0, 255}, {0, 255, 255}, {255, 255, 255}}};
  // Indexes below 16 come from the table. Values over 255 are never produced because ansi256()
  // rejects them.
  if (index < 16) return kBasic[static_cast<std::size_t>(index)];
  if (index < 232) {
    const int i = index - 16;
    // Index 196 gives i = 180, so the cube coordinates are 5, 0, 0 and the colour is (255, 0, 0).
    return {kCubeLevels[static_cast<std::size_t>(i / 36)], kCubeLevels[static_cast<std::size_t>(i / 6 % 6)],
            kCubeLevels[static_cast<std::size_t>(i % 6)]};
  }
  // Grey entries 232..255 run 8, 18, … 238.
  const int grey = 8 + 10 * (index - 232);
  return {grey, grey, grey};
}

// The SGR number of the basic colour nearest to `rgb` (30..37 / 90..97, or
// 40..47 / 100..107 for a background).
int basicSgr(std::array<int, 3> rgb, bool background) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const auto c = paletteRgb(i);
    long d = 0;
    for (std::size_t k = 0; k < 3; ++k) d += static_cast<long>(rgb[k] - c[k]) * (rgb[k] - c[k]);
    // The strict < keeps the lowest index on ties. For example, #FF0000 matches entry 9 exactly
    // and gives 90 + 1 = 91.
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  const int base = best < 8 ? 30 + best : 90 + best - 8;
  return background ? base + 10 : base;
}

}  // namespace

const ColorEnv& colorEnv() {
  auto& h = holder();
  // Detection runs at most once. Later calls return the stored environment without asking the
  // terminal again.
  std::call_once(h.once, [&h] { h.env = detectColorEnv(); });
  return h.env;
}

void setColorEnv(ColorEnv env) {
  auto& h = holder();
  // Consuming the flag with an empty action stops a later colorEnv() from running detection over
  // the explicit value.
  std::call_once(h.once, [] {});  // an explicit setting wins over detection
  h.env = env;
}

Color Color::hex(std::string_view text) {
  Color c;
  // Any malformed text returns the default Color, which has no colour on either side.
  if (text.empty() || text[0] != '#') return c;
  text.remove_prefix(1);
  int v[6];
  if (text.size() == 3) {
    for (int k = 0; k < 3; ++k) {
      const int d = hexDigit(text[static_cast<std::size_t>(k)]);
      if (d < 0) return c;
      v[2 * k] = d;
      // The short form doubles each digit, so "#F80" becomes FF, 88, 00.
      v[2 * k + 1] = d;
    }
  } else if (text.size() == 6) {
    for (int k = 0; k < 6; ++k) {
      v[k] = hexDigit(text[static_cast<std::size_t>(k)]);
      if (v[k] < 0) return c;
    }
  } else {
    return c;
  }
  Plain p{Kind::kRgb, static_cast<std::uint8_t>(v[0] * 16 + v[1]),
          static_cast<std::uint8_t>(v[2] * 16 + v[3]), static_cast<std::uint8_t>(v[4] * 16 + v[5])};
  c.light_ = p;
  c.dark_ = p;
  return c;
}

Color Color::fromRgb(Rgb value) {
  Color c;
  c.light_ = Plain{Kind::kRgb, value.r, value.g, value.b};
  c.dark_ = c.light_;
  return c;
}

Color Color::ansi256(int index) {
  Color c;
  if (index < 0 || index > 255) return c;
  Plain p{Kind::kPalette, static_cast<std::uint8_t>(index), 0, 0};
  c.light_ = p;
  c.dark_ = p;
  return c;
}

Color Color::adaptive(const Color& light, const Color& dark) {
  Color c;
  c.light_ = light.light_;
  // Each input contributes only its matching side, so nesting adaptive colours never mixes sides.
  c.dark_ = dark.dark_;
  return c;
}

Color Color::withBasic(int index) const {
  if (index < 0 || index > 15) return *this;
  Color c = *this;
  for (Plain* p : {&c.light_, &c.dark_}) {
    // Unset sides keep basic at -1, so withBasic cannot make an unset side draw something.
    if (p->kind != Kind::kNone) p->basic = static_cast<std::int8_t>(index);
  }
  return c;
}

Color Color::parse(std::string_view text) {
  if (!text.empty() && text[0] == '#') return hex(text);
  int v = -1;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be a decimal number. "12x" and an empty string give no colour, and "-1" or
  // "300" reach ansi256 and are rejected there.
  if (ec != std::errc() || ptr != text.data() + text.size()) return Color();
  return ansi256(v);
}

Color Color::on(bool darkBackground) const {
  Color c;
  c.light_ = darkBackground ? dark_ : light_;
  c.dark_ = c.light_;
  return c;
}

std::optional<Color::Rgb> Color::rgb(bool darkBackground) const {
  const Plain& p = darkBackground ? dark_ : light_;
  if (p.kind != Kind::kRgb) return std::nullopt;
  return Rgb{p.r, p.g, p.b};
}

std::optional<int> Color::paletteIndex(bool darkBackground) const {
  const Plain& p = darkBackground ? dark_ : light_;
  if (p.kind != Kind::kPalette) return std::nullopt;
  return p.r;
}

bool Color::appendSgr(std::string& out, bool background, const ColorEnv& env) const {
  if (env.profile == ColorProfile::kNoColor) return false;
  const Plain& p = env.darkBackground ? dark_ : light_;
  // A basic entry chosen with withBasic overrides the nearest-colour search, but only on 16-colour
  // terminals.
  if (p.kind != Kind::kNone && p.basic >= 0 && env.profile == ColorProfile::kAnsi16) {
    const int base = p.basic < 8 ? 30 + p.basic : 90 + p.basic - 8;
    appendNumber(out, background ? base + 10 : base);
    return true;
  }
  switch (p.kind) {
    case Kind::kNone:
      return false;
    case Kind::kPalette:
      if (env.profile == ColorProfile::kAnsi16) {
        // The palette entry's RGB is mapped to the nearest basic colour. For example, entry 244 is
        // grey 128, nearest to entry 8 (127,127,127), which gives "90".
        appendNumber(out, basicSgr(paletteRgb(p.r), background));
        return true;
      }
      out.append(background ? "48;5;" : "38;5;");
      appendNumber(out, p.r);
      return true;
    case Kind::kRgb:
      if (env.profile == ColorProfile::kAnsi16) {
        appendNumber(out, basicSgr({p.r, p.g, p.b}, background));
        return true;
      }
      if (env.profile == ColorProfile::kAnsi256) {
        out.append(background ? "48;5;" : "38;5;");
        // 24-bit colours on 256-colour terminals are approximated by the nearest palette entry.
        appendNumber(out, nearestPaletteIndex(p.r, p.g, p.b));
        return true;
      }
      out.append(background ? "48;2;" : "38;2;");
      appendNumber(out, p.r);
      out.push_back(';');
      appendNumber(out, p.g);
      out.push_back(';');
      appendNumber(out, p.b);
      return true;
  }
  return false;
}

int nearestPaletteIndex(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const int ri = cubeIndex(r), gi = cubeIndex(g), bi = cubeIndex(b);
  const int cr = kCubeLevels[static_cast<std::size_t>(ri)];
  const int cg = kCubeLevels[static_cast<std::size_t>(gi)];
  const int cb = kCubeLevels[static_cast<std::size_t>(bi)];
  const int cube = 16 + 36 * ri + 6 * gi + bi;
  // Grey ramp 232..255 covers 8..238 in steps of 10.
  const int avg = (r + g + b) / 3;
  const int greyStep = avg > 238 ? 23 : (avg < 8 ? 0 : (avg - 3) / 10);
  const int grey = 8 + 10 * greyStep;
  // The cube guess is compared with the nearest grey-ramp entry. For (128,128,128) the cube entry
  // 102 is (135,135,135) at distance 147, while grey step 12 is 128 at distance 0, so the result
  // is 232 + 12 = 244.
  if (distance(r, g, b, grey, grey, grey) < distance(r, g, b, cr, cg, cb)) return 232 + greyStep;
  return cube;
}

}  // namespace otx::ui
