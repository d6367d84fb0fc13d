#pragma once
// Editing helpers shared by the text input and the text area: their values
// are kept as lists of grapheme clusters so the cursor never lands inside a
// character that is drawn as one (an accented letter, a flag, an emoji with
// modifiers).

#include <string>
#include <string_view>
#include <vector>

namespace otx::ui::edit {

using Graphemes = std::vector<std::string>;

// Splits UTF-8 text into grapheme clusters. Invalid bytes become U+FFFD, so
// the value of a field is always valid UTF-8.
// At most `max` clusters are taken.
Graphemes split(std::string_view text, std::size_t max = std::string::npos);

// Text pasted or set into a field, made fit for it: "\r\n" and "\r" count as
// line breaks; tabs become blanks; other control characters are dropped.
// With keepLineBreaks false, line breaks at the end are dropped and the
// others become blanks; with it true, each line break is a "\n" cluster.
// At most `max` clusters are kept (a paste into a field with a limit).
Graphemes sanitize(std::string_view text, bool keepLineBreaks, std::size_t max = std::string::npos);

std::string join(const Graphemes& g, std::size_t from = 0, std::size_t to = std::string::npos);

// Joins the clusters on either side of index `at` when together they form one
// (a combining mark typed after its letter, the second half of a flag, the
// next person of a ZWJ family), so typed text segments as pasted text does.
// True when they were joined: the cluster at `at` is gone.
bool joinAt(Graphemes& g, std::size_t at);

// True for a cluster that is text (no control characters such as ESC, DEL,
// line breaks or tabs).
bool printable(std::string_view cluster);

// True when a key name is a typed character rather than a named key: exactly
// one printable cluster ("a", "é", " "), not "up" or "ctrl+a".
bool isTypedText(std::string_view keyName);

// Word boundaries for word-wise movement and deletion: a word is a run of
// clusters that are not blanks.
bool isBlank(std::string_view cluster);
std::size_t wordStartBefore(const Graphemes& g, std::size_t pos);
std::size_t wordEndAfter(const Graphemes& g, std::size_t pos);

}  // namespace otx::ui::edit
