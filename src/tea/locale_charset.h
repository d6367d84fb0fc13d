#pragma once
// What the operator's locale says about the terminal's character set. In a
// locale that is not UTF-8 (LANG=C, a Latin-1 locale) the terminal shows
// bytes one character each: frames must then be drawn in ASCII, and typed
// bytes above 0x7f are Latin-1 characters, not broken UTF-8.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace otx::tea {

// Reads an environment variable; nullopt when it is unset.
using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

// True unless the first of LC_ALL, LC_CTYPE and LANG that is set and not empty
// names a character set other than UTF-8 ("C", "POSIX", "de_DE.ISO-8859-1").
// With none set the terminal is taken to be UTF-8: an unset locale is common
// over SSH to hosts whose terminals are all UTF-8, and drawing ASCII there
// would only make every screen worse.
bool localeIsUtf8(const EnvLookup& env);
bool localeIsUtf8();

// `text` (UTF-8, escape sequences allowed) with every character outside ASCII
// replaced by an ASCII stand-in of the same width in cells: arrows, lines,
// blocks and bullets by look-alikes, anything else by "?" per cell.
std::string asciiFallback(std::string_view text);

// The UTF-8 encoding of one Latin-1 byte.
std::string latin1ToUtf8(unsigned char byte);

}  // namespace otx::tea
