#pragma once
// Terminal colours: none, an entry of the 256-colour palette, a 24-bit colour
// given as hex, or an adaptive pair that picks one colour for light and one
// for dark terminal backgrounds.
//
// How colours reach the terminal depends on the process-wide ColorEnv: the
// colour profile (NO_COLOR turns colours off, 256-colour terminals get 24-bit
// colours mapped onto the palette) and whether the background is dark.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace otx::ui {

enum class ColorProfile { kNoColor, kAnsi16, kAnsi256, kTrueColor };

struct ColorEnv {
  ColorProfile profile = ColorProfile::kTrueColor;
  bool darkBackground = true;
};

// The environment styles render for. Detected once from the terminal on first
// use unless set before. Programs settle it before the event loop starts (the
// detection may ask the terminal for its background colour, which must not
// race with reading keys); tests set it explicitly. Not synchronised with
// rendering: set it only while nothing renders.
const ColorEnv& colorEnv();
void setColorEnv(ColorEnv env);

class Color {
 public:
  // A 24-bit colour's value.
  struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
  };

  // No colour: the terminal's default.
  constexpr Color() = default;

  // "#RRGGBB" or "#RGB" (case-insensitive). Anything else gives no colour.
  static Color hex(std::string_view text);
  // A 24-bit colour from its value.
  static Color fromRgb(Rgb value);
  // Palette entry 0..255; out of range gives no colour.
  static Color ansi256(int index);
  // `light` on light backgrounds, `dark` on dark ones. Adaptive parts are
  // flattened: an adaptive colour inside another uses its own matching side.
  static Color adaptive(const Color& light, const Color& dark);
  // "#RRGGBB"/"#RGB" as hex(), a decimal "0".."255" as ansi256().
  static Color parse(std::string_view text);

  // The same colour, drawn as entry `index` (0..15) of the basic palette on
  // 16-colour terminals instead of the nearest one, which can land on a
  // colour of another meaning (an orange caution on red). Out of range: no
  // change.
  Color withBasic(int index) const;

  bool isSet() const { return light_.kind != Kind::kNone || dark_.kind != Kind::kNone; }
  bool isAdaptive() const { return !(light_ == dark_); }

  // The colour used on the given background (never adaptive).
  Color on(bool darkBackground) const;
  // The value used on the given background: the RGB of a hex colour, or the
  // index of a palette entry; nullopt when that side is another kind or unset.
  std::optional<Rgb> rgb(bool darkBackground = true) const;
  std::optional<int> paletteIndex(bool darkBackground = true) const;

  // Appends the SGR parameters for this colour ("38;2;R;G;B", "48;5;N"), with
  // no separator, for the given environment. Appends nothing when the colour
  // is unset or colours are off. Returns whether anything was appended.
  bool appendSgr(std::string& out, bool background, const ColorEnv& env) const;

  friend bool operator==(const Color& a, const Color& b) {
    return a.light_ == b.light_ && a.dark_ == b.dark_;
  }

 private:
  enum class Kind : std::uint8_t { kNone, kPalette, kRgb };
  struct Plain {
    Kind kind = Kind::kNone;
    std::uint8_t r = 0, g = 0, b = 0;  // Palette keeps its index in r
    std::int8_t basic = -1;            // the 16-colour entry to use, when chosen
    friend bool operator==(const Plain&, const Plain&) = default;
  };
  Plain light_;
  Plain dark_;
};

// Nearest entry of the 256-colour palette (cube or grey ramp) to an RGB colour.
int nearestPaletteIndex(std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace otx::ui
