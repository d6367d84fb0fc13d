#pragma once
// Turns the bytes a terminal sends into key messages with the names screens
// compare ("enter", "ctrl+b", "alt+x", "é", ...), and bracketed pastes into one
// paste message each.
//
// The decoder is incremental: a sequence split across reads decodes the same
// as a whole one. An ESC that could start a sequence waits for more bytes; the
// reader calls flush() when none came within a short time, and a lone ESC
// becomes "esc". Invalid UTF-8 bytes become U+FFFD; terminal answers (colour
// reports, device attributes) and sequences the decoder does not know are
// dropped. Nothing the terminal sends can make it crash or wait forever
// (unfinished sequences are bounded in length).
//
// Control bytes: 0x0d "enter", 0x09 "tab", 0x7f "backspace", 0x08 "ctrl+h",
// 0x0a "ctrl+j", 0x1b "esc", 0x00 "ctrl+@", other 0x01..0x1a "ctrl+a".."ctrl+z".

#include <string>
#include <string_view>
#include <vector>

#include "tea/msg.h"

namespace otx::tea {

class KeyDecoder {
 public:
  // Decodes `bytes`, appending complete keys and pastes to `out`.
  void feed(std::string_view bytes, std::vector<KeyMsg>& out);
  // True when bytes wait that flush() would turn into keys (a lone ESC or the
  // start of a sequence). A paste in progress does not count: it waits for
  // its end marker.
  bool pending() const;
  // Gives up waiting: what is pending is decoded as typed ("esc", "alt+[", ...).
  void flush(std::vector<KeyMsg>& out);

 private:
  // Decodes one key at the start of `s`. Returns the bytes used, or 0 when
  // `s` holds only the beginning of a sequence.
  std::size_t decodeOne(std::string_view s, bool final, std::vector<KeyMsg>& out);
  std::size_t decodeCsi(std::string_view s, bool final, std::vector<KeyMsg>& out);
  std::size_t feedPaste(std::string_view s, std::vector<KeyMsg>& out);
  void run(std::string_view s, bool final, std::vector<KeyMsg>& out);

  std::string held_;   // an unfinished sequence from the last read
  bool inPaste_ = false;
  std::string paste_;  // the paste so far (raw bytes)
};

}  // namespace otx::tea
