#pragma once
// Internal scanning helpers shared by the text, style and Markdown code:
// escape sequences, grapheme clusters and the SGR state a line leaves open.

#include <cstddef>
#include <string>
#include <string_view>

namespace otx::ui::detail {

// Length of the escape sequence starting at s[i] (s[i] is ESC). An unfinished
// sequence runs to the end of `s`.
std::size_t escapeLength(std::string_view s, std::size_t i);

struct Cluster {
  std::size_t bytes;  // length of the grapheme cluster in bytes
  int width;          // cells it takes
};

// The grapheme cluster starting at s[i] (s[i] is not ESC). An escape sequence
// ends a cluster.
Cluster nextCluster(std::string_view s, std::size_t i);

// Follows the SGR sequences written to a line, so a line break can close the
// styling and the next line can reopen it.
class SgrState {
 public:
  // Feeds one escape sequence.
  void feed(std::string_view esc);
  // Feeds every escape sequence found in `text`.
  void scan(std::string_view text);
  bool active() const { return !open_.empty(); }
  // The sequences that reopen the current styling.
  const std::string& reopen() const { return open_; }
  void clear() { open_.clear(); }

 private:
  std::string open_;
};

}  // namespace otx::ui::detail
