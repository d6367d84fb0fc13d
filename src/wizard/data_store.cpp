/*
 * Typed reads over the wizard's store, a map from text keys to std::any. Each reader looks up the
 * key and casts to one exact type, returning nullopt when the key is missing or holds another
 * type. readNumber accepts both an int and a double read back from disk. The remaining helpers
 * keep only the text elements of a list or object, or copy a chosen subset of keys.
 */
#include "wizard/data_store.h"

#include <charconv>
#include <cmath>

namespace otx::wizard {
namespace {

// The pointer form of any_cast returns null on a type mismatch, so a missing key and a wrong type
// both give nullptr.
template <class T>
const T* find(const Values& values, const std::string& key) {
  auto it = values.find(key);
  return it == values.end() ? nullptr : std::any_cast<T>(&it->second);
}

template <class T>
std::optional<T> read(const Values& values, const std::string& key) {
  if (const T* v = find<T>(values, key)) return *v;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> readText(const Values& values, const std::string& key) {
  return read<std::string>(values, key);
}

std::optional<int> readInt(const Values& values, const std::string& key) {
  return read<int>(values, key);
}

std::optional<double> readNumber(const Values& values, const std::string& key) {
  // An int is tried first and widened to double. A double must also be finite, so NaN and infinity
  // read as missing.
  if (auto i = readInt(values, key)) return *i;
  if (const double* d = find<double>(values, key); d && std::isfinite(*d)) return *d;
  return std::nullopt;
}

std::optional<bool> readBool(const Values& values, const std::string& key) {
  return read<bool>(values, key);
}

std::optional<Strings> readStrings(const Values& values, const std::string& key) {
  return read<Strings>(values, key);
}

std::optional<StringMap> readStringMap(const Values& values, const std::string& key) {
  return read<StringMap>(values, key);
}

// The whole text must parse as a base-10 integer. "12x" reads 0, "-5" reads -5, and a value too
// big for long long gives result_out_of_range and reads 0.
long long readCount(const Values& values, const std::string& key) {
  auto text = readText(values, key);
  if (!text || text->empty()) return 0;
  long long n = 0;
  const char* end = text->data() + text->size();
  auto [ptr, ec] = std::from_chars(text->data(), end, n);
  return ec == std::errc() && ptr == end ? n : 0;
}

// Elements that are not std::string are skipped, and the order of the rest is kept.
Strings textsOf(const AnyList& list) {
  Strings out;
  for (const auto& v : list) {
    if (auto* s = std::any_cast<std::string>(&v)) out.push_back(*s);
  }
  return out;
}

StringMap textMembersOf(const Values& object) {
  StringMap out;
  for (const auto& [k, v] : object) {
    if (auto* s = std::any_cast<std::string>(&v)) out.emplace(k, *s);
  }
  return out;
}

// Keys that are absent are skipped. If a key is requested twice, emplace leaves the first copy in
// place.
Values pick(const Values& values, const std::vector<std::string>& keys) {
  Values out;
  for (const auto& k : keys) {
    if (auto it = values.find(k); it != values.end()) out.emplace(k, it->second);
  }
  return out;
}

// Only these two keys are copied; everything else in the store is left behind.
Values clearedStore(const Values& values) {
  Values out;
  for (const char* key : {kToggledControlsKey, kConfigKey}) {
    if (auto it = values.find(key); it != values.end()) out.emplace(key, it->second);
  }
  return out;
}

}  // namespace otx::wizard
