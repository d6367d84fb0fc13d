#include "tea/locale_charset.h"

#include <algorithm>
#include <cctype>

#include <utf8proc.h>

#include "platform/env.h"

namespace otx::tea {
namespace {

bool namesUtf8(std::string value) {
  std::transform(value.begin(), value.end(), value.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return value.find("utf-8") != std::string::npos || value.find("utf8") != std::string::npos;
}

// Look-alikes for the characters our screens draw, as wide as they are: one
// cell, or two for the marks drawn as emoji, which keep their meaning.
const char* lookAlike(utf8proc_int32_t cp) {
  switch (cp) {
    case 0x1F528: return ">>";  // 🔨 a step started
    case 0x1F3C1: return "ok";  // 🏁 a step finished
    case 0x1F62C: return "!!";  // 😬 a step failed
    case 0x1F494: return "!!";  // 💔 something went wrong
    case 0x274C: return "X ";   // ❌ failed
    case 0x2705: return "ok";   // ✅ done
    case 0x2191: return "^";  // ↑
    case 0x2193: return "v";  // ↓
    case 0x2190: return "<";  // ←
    case 0x2192: return ">";  // →
    case 0x2026: return ".";  // …
    case 0x2022: case 0x2219: case 0x25CF: case 0x25E6: return "*";  // bullets
    case 0x2500: case 0x2501: case 0x2550: return "-";
    case 0x2502: case 0x2503: case 0x2551: return "|";
    case 0x250C: case 0x2510: case 0x2514: case 0x2518: case 0x253C:
    case 0x256D: case 0x256E: case 0x256F: case 0x2570: return "+";
    case 0x2588: case 0x2583: case 0x2585: return "#";  // blocks
    case 0x2591: return ".";  // light shade
    case 0x00A0: return " ";  // no-break space
    default: return nullptr;
  }
}

}  // namespace

bool localeIsUtf8(const EnvLookup& env) {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    auto value = env(name);
    if (value && !value->empty()) return namesUtf8(*value);
  }
  return true;
}

bool localeIsUtf8() {
  return localeIsUtf8([](const std::string& name) { return platform::getEnv(name); });
}

std::string asciiFallback(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    if (*p < 0x80) {
      out += static_cast<char>(*p);
      ++p;
      --left;
      continue;
    }
    utf8proc_int32_t cp = 0;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
    if (n <= 0) {  // a broken byte: one unknown character
      out += '?';
      n = 1;
    } else if (const char* alike = lookAlike(cp)) {
      out += alike;
    } else {
      out.append(static_cast<std::size_t>(std::max(0, utf8proc_charwidth(cp))), '?');
    }
    p += n;
    left -= n;
  }
  return out;
}

std::string latin1ToUtf8(unsigned char byte) {
  if (byte < 0x80) return std::string(1, static_cast<char>(byte));
  return {static_cast<char>(0xC0 | (byte >> 6)), static_cast<char>(0x80 | (byte & 0x3F))};
}

}  // namespace otx::tea
