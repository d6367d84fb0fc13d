#pragma once
// Turns the bytes a terminal sends into key messages with the names screens
// compare ("enter", "ctrl+b", "alt+x", "é", ...), and bracketed pastes into one
// paste message each.
//
// The decoder is incremental: a sequence split across reads decodes the same
// as a whole one. An ESC that could start a sequence waits for more bytes; the
// reader calls flush() when none came within flushAfter(), and a lone ESC
// becomes "esc". Invalid UTF-8 bytes become U+FFFD; terminal answers (colour
// reports, device attributes) and sequences the decoder does not know are
// dropped.
//
// Sequence fragments never become typed text: a control or string sequence
// longer than any real one, or one still unfinished when flush() comes (an
// answer split by a slow link), is discarded up to its end. Nothing the
// terminal sends can make it crash, grow without bound or swallow keys for
// long: a paste whose end marker never comes ends at the next flush() (or at
// ctrl+c, which is delivered), and discarding ends at the sequence's end, at a
// control byte that cancels it, or at the next flush().
//
// Control bytes: 0x0d "enter", 0x09 "tab", 0x7f "backspace", 0x08 "ctrl+h",
// 0x0a "ctrl+j", 0x1b "esc", 0x00 "ctrl+@", other 0x01..0x1a "ctrl+a".."ctrl+z".

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tea/msg.h"

namespace otx::tea {

class KeyDecoder {
 public:
  // Decodes `bytes`, appending complete keys and pastes to `out`.
  void feed(std::string_view bytes, std::vector<KeyMsg>& out);
  // How long an ESC waits for the rest of its sequence.
  static constexpr std::chrono::milliseconds kEscTimeout{50};
  // How long a paste or a discarded sequence may pause before it is ended.
  static constexpr std::chrono::milliseconds kIdleLimit{400};

  // How long the reader should wait for more bytes before calling flush();
  // nothing when no bytes wait.
  std::optional<std::chrono::milliseconds> flushAfter() const;
  bool pending() const { return flushAfter().has_value(); }
  // Our own terminal query was sent and `arrived` is what came back before
  // the query stopped waiting. Until the device-attributes answer that ends
  // every query has passed, the rest of the answers is discarded, however it
  // is split or delayed (an introducer alone at flush() included).
  void expectLateAnswers(std::string_view arrived);

  // Gives up waiting: a lone ESC or ESC + one byte is decoded as typed ("esc",
  // "alt+["), an unfinished sequence is discarded, a paste without its end
  // is delivered as it stands.
  void flush(std::vector<KeyMsg>& out);

 private:
  // Decodes one key at the start of `s`. Returns the bytes used, or 0 when
  // `s` holds only the beginning of a sequence.
  std::size_t decodeOne(std::string_view s, bool final, std::vector<KeyMsg>& out);
  std::size_t decodeCsi(std::string_view s, bool final, std::vector<KeyMsg>& out);
  std::size_t feedPaste(std::string_view s, std::vector<KeyMsg>& out);
  std::size_t skip(std::string_view s);
  void endPaste(std::vector<KeyMsg>& out);
  void run(std::string_view s, bool final, std::vector<KeyMsg>& out);

  std::string held_;   // an unfinished sequence from the last read
  bool inPaste_ = false;
  bool answersDue_ = false;  // see expectLateAnswers
  std::string paste_;  // the paste so far (raw bytes)
  // A sequence being discarded up to its end.
  enum class Discard { kNone, kControl, kString };
  Discard discard_ = Discard::kNone;
  bool discardEsc_ = false;       // a string sequence's ESC came last
  std::size_t discarded_ = 0;
};

}  // namespace otx::tea
