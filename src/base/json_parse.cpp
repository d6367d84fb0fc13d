#include "base/json_parse.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

#include "base/json_text.h"

namespace otx {
namespace {

using nlohmann::json;

// The library's code for a number too large for a double.
constexpr int kNumberOverflow = 406;

// The encoding of a text that is not UTF-8, from its byte-order mark or from
// the NUL bytes its first characters leave: a JSON text starts with ASCII
// characters, which are one byte in UTF-8 and carry NUL bytes in the others.
std::optional<std::string_view> wideEncoding(std::string_view text) {
  if (text.starts_with(std::string_view("\x00\x00\xFE\xFF", 4))) return "UTF-32 (big-endian)";
  if (text.starts_with(std::string_view("\xFF\xFE\x00\x00", 4))) return "UTF-32 (little-endian)";
  if (text.starts_with("\xFE\xFF")) return "UTF-16 (big-endian)";
  if (text.starts_with("\xFF\xFE")) return "UTF-16 (little-endian)";
  const auto nul = [&](std::size_t i) { return i < text.size() && text[i] == '\0'; };
  if (text.size() >= 4) {
    if (nul(0) && nul(1) && nul(2) && !nul(3)) return "UTF-32 (big-endian)";
    if (!nul(0) && nul(1) && nul(2) && nul(3)) return "UTF-32 (little-endian)";
  }
  if (text.size() >= 2) {
    if (nul(0) && !nul(1)) return "UTF-16 (big-endian)";
    if (!nul(0) && nul(1)) return "UTF-16 (little-endian)";
  }
  return std::nullopt;
}

// Builds the value from the parser's events, as the library's own builder
// does, and also keeps the path of keys and indexes to the value being read,
// so that a key given twice is caught and an error can say where it is.
class PathTrackingBuilder {
 public:
  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(json::number_integer_t v) { return put(v); }
  bool number_unsigned(json::number_unsigned_t v) { return put(v); }
  bool number_float(json::number_float_t v, const std::string&) { return put(v); }
  bool string(std::string& v) { return put(std::move(v)); }
  // JSON text holds no binary values; here for the interface.
  bool binary(json::binary_t& v) { return put(json::binary(std::vector<std::uint8_t>(v.begin(), v.end()))); }
  bool start_object(std::size_t) { return open(json::object()); }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(json::array()); }
  bool end_array() { return close(); }

  bool key(std::string& name) {
    Frame& frame = frames_.back();
    frame.key = std::move(name);
    frame.valueRead = false;
    if (frame.value.contains(frame.key)) {
      error_ = fmt::format("the key {} appears twice", quotedPath());
      return false;
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    const std::string path = quotedPath();
    if (e.id == kNumberOverflow) {
      error_ = path.empty() ? "a number is out of range" : fmt::format("the number at {} is out of range", path);
    } else {
      // The library's reason gives the line and column; what it last read is
      // cut off by jsonErrorReason.
      error_ = jsonErrorReason(e);
      if (!path.empty()) error_ += fmt::format(" ({} {})", afterValue() ? "after" : "at", path);
    }
    return false;
  }

  json take() { return std::move(root_); }
  const std::string& error() const { return error_; }

 private:
  struct Frame {
    json value;
    std::string key;         // objects: the key last read
    bool valueRead = false;  // objects: the value of `key` is complete
  };

  bool put(json v) {
    if (frames_.empty()) {
      root_ = std::move(v);
      return true;
    }
    Frame& frame = frames_.back();
    if (frame.value.is_object()) {
      frame.value.emplace(frame.key, std::move(v));
      frame.valueRead = true;
    } else {
      frame.value.push_back(std::move(v));
    }
    return true;
  }

  bool open(json container) {
    frames_.push_back(Frame{std::move(container), {}, false});
    return true;
  }

  bool close() {
    json done = std::move(frames_.back().value);
    frames_.pop_back();
    return put(std::move(done));
  }

  bool afterValue() const { return !frames_.empty() && frames_.back().value.is_object() && frames_.back().valueRead; }

  // "hosts[2].name" in JSON quotes, written in ASCII so that no character of
  // the input reaches a terminal through an error text; empty at the top.
  std::string quotedPath() const {
    std::string path;
    for (const Frame& frame : frames_) {
      if (frame.value.is_object()) {
        if (frame.key.empty() && frame.value.empty() && !frame.valueRead) break;
        path += (path.empty() ? "" : ".") + frame.key;
      } else {
        path += fmt::format("[{}]", frame.value.size());
      }
    }
    if (path.empty()) return path;
    return json(path).dump(-1, ' ', /*ensure_ascii=*/true, json::error_handler_t::replace);
  }

  std::vector<Frame> frames_;
  json root_;
  std::string error_;
};

}  // namespace

Status checkJsonDepth(std::string_view text, std::size_t maxDepth) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > maxDepth) return fail(fmt::format("JSON nested deeper than {} levels", maxDepth));
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return {};
}

Result<nlohmann::json> parseJson(std::string_view text, std::size_t maxDepth) {
  if (auto encoding = wideEncoding(text)) return fail(fmt::format("the file is {}: save it as UTF-8", *encoding));
  // The parser takes a NUL byte for the end of the text, so "{...}" followed by
  // a NUL and anything at all would parse, and the rest would pass unread into
  // what is logged and handed on. No JSON text holds a raw NUL.
  if (text.find('\0') != std::string_view::npos) return fail("JSON text holds a NUL byte");
  if (auto depth = checkJsonDepth(text, maxDepth); !depth) return fail(depth.error());
  PathTrackingBuilder builder;
  if (!json::sax_parse(text.begin(), text.end(), &builder)) return fail(builder.error());
  return builder.take();
}

}  // namespace otx
