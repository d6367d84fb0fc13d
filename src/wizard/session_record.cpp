#include "wizard/session_record.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

#include "base/crypto.h"
#include "base/json_parse.h"
#include "base/terminal_text.h"
#include "platform/filesystem.h"
#include "platform/hide_file.h"

namespace otx::wizard {
namespace {

using nlohmann::json;

constexpr std::uint64_t kMaxRecordSize = 1 << 20;

// A text that is not UTF-8 (a file name can hold any bytes) cannot stand in
// JSON as it is: it is written as an object holding only this member, its
// bytes in base64, and read back to the same bytes.
constexpr const char* kBytesMember = "$bytes_base64";

bool isUtf8(const std::string& text) {
  try {
    (void)json(text).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

json textJson(const std::string& text) {
  if (isUtf8(text)) return json(text);
  return json{{kBytesMember, crypto::base64Encode(text)}};
}

std::optional<json> toJson(const std::any& v) {
  if (!v.has_value()) return json(nullptr);
  if (auto* s = std::any_cast<std::string>(&v)) return textJson(*s);
  if (auto* b = std::any_cast<bool>(&v)) return json(*b);
  if (auto* i = std::any_cast<int>(&v)) return json(*i);
  if (auto* l = std::any_cast<long long>(&v)) return json(*l);
  if (auto* d = std::any_cast<double>(&v)) return json(*d);
  if (auto* list = std::any_cast<Strings>(&v)) {
    json out = json::array();
    for (const auto& e : *list) out.push_back(textJson(e));
    return out;
  }
  if (auto* map = std::any_cast<StringMap>(&v)) {
    json out = json::object();
    for (const auto& [k, e] : *map) out[k] = textJson(e);
    return out;
  }
  if (auto* list = std::any_cast<AnyList>(&v)) {
    json out = json::array();
    for (const auto& e : *list) {
      if (auto j = toJson(e)) out.push_back(std::move(*j));
    }
    return out;
  }
  if (auto* obj = std::any_cast<Values>(&v)) {
    json out = json::object();
    for (const auto& [k, e] : *obj) {
      if (auto j = toJson(e)) out[k] = std::move(*j);
    }
    return out;
  }
  return std::nullopt;
}

// Numbers of every kind come back as double, as the record cannot tell them
// apart. The parser has already refused deep nesting.
std::any fromJson(const json& j) {
  switch (j.type()) {
    case json::value_t::string: return j.get<std::string>();
    case json::value_t::boolean: return j.get<bool>();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return j.get<double>();
    case json::value_t::array: {
      AnyList out;
      for (const auto& e : j) out.push_back(fromJson(e));
      return out;
    }
    case json::value_t::object: {
      if (auto bytes = j.find(kBytesMember); j.size() == 1 && bytes != j.end() && bytes->is_string()) {
        if (auto decoded = crypto::base64Decode(bytes->get<std::string>())) return std::move(*decoded);
      }
      Values out;
      for (const auto& [k, e] : j.items()) out.emplace(k, fromJson(e));
      return out;
    }
    default: return {};
  }
}

// The few words the operator reads for a record the platform refused to
// read; the file's own error text names the path and may be long.
std::string refusalOf(const std::string& file, const Error& err) {
  if (isError(err, platform::kNotExist)) return "it is gone";
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec) return "cannot be read";
  if (!std::filesystem::is_regular_file(status)) return "not a regular file";
  if (std::filesystem::file_size(file, ec) > kMaxRecordSize && !ec) return "larger than 1 MiB";
  const auto writable = std::filesystem::perms::group_write | std::filesystem::perms::others_write;
  const bool refused = err.message().starts_with("refusing ");
  if (refused && (status.permissions() & writable) != std::filesystem::perms::none) return "others may write it";
  if (refused) return "owned by another user";
  return "cannot be read";
}

}  // namespace

// "OTXLog_" + the start stamp ("YYYYMMDD_HHMMSS") + ".log" is the name a run
// gives its log; the stamp part is held to digits and underscores, so the
// name can never leave the working folder or name another file's kind.
bool isRunLogName(std::string_view name) {
  constexpr std::string_view kPrefix = "OTXLog_";
  constexpr std::string_view kSuffix = ".log";
  if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
    return false;
  }
  const std::string_view stamp = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  return std::ranges::all_of(stamp, [](char c) { return (c >= '0' && c <= '9') || c == '_'; });
}

namespace {

// The log file named by a record is appended to for the rest of the run: a
// name of any other form could make it append to ".env", a record or a key.
// Such a "config", or one naming no log, is dropped with a warning, so the
// running wizard keeps its own log.
void keepOwnLogConfig(Values& values, const SessionHooks& hooks) {
  auto it = values.find(kConfigKey);
  if (it == values.end()) return;
  auto* obj = std::any_cast<Values>(&it->second);
  StringMap config = obj ? textMembersOf(*obj) : StringMap{};
  auto log = config.find(kConfigLogFile);
  if (log != config.end() && isRunLogName(log->second)) {
    it->second = std::move(config);
    return;
  }
  if (hooks.log) {
    const std::string named = log == config.end() ? std::string("no log file")
                                                  : "\"" + oneLineForTerminal(log->second) + "\"";
    hooks.log("Warning: ignoring the session's config naming " + named +
              ": not a log file name of this program");
  }
  values.erase(it);
}

}  // namespace

Values sessionRecord(Values store, const std::string& workflow, const SessionHooks& hooks) {
  store[kWorkflowKey] = workflow;
  auto password = readText(store, kSshPasswordKey);
  store.erase(kSshPasswordKey);
  if (password && !password->empty()) {
    if (auto sealed = encryptPassword(*password, hooks.key)) {
      store[kSshPasswordEncryptedKey] = std::move(*sealed);
    } else if (hooks.log) {
      hooks.log("Warning: Failed to encrypt password: " + oneLineForTerminal(sealed.error().message()));
    }
  }
  return store;
}

std::string encodeRecord(const Values& values) {
  json doc = json::object();
  for (const auto& [k, v] : values) {
    if (auto j = toJson(v)) doc[k] = std::move(*j);
  }
  return doc.dump(1, '\t', false, json::error_handler_t::replace);
}

Status saveParams(const Values& values, const std::string& path, platform::WriteRule rule) {
  const std::string text = encodeRecord(values);
  if (auto slash = path.rfind('/'); slash != std::string::npos && slash > 0) {
    if (auto made = platform::makeDirectories(path.substr(0, slash), 0700); !made) {
      return fail(made.error());
    }
  }
  if (auto st = platform::writeFileAtomically(path, text, 0600, rule); !st) return st;
  if (path.find(kSessionRecordPath) != std::string::npos) (void)platform::hideFile(path);
  return {};
}

std::string recordFile(const std::string& path) {
  if (path == kSessionRecordPath) return std::string("./") + kSessionRecordPath;
  // A "started_" record is the document of a run that was cut off before it
  // could name its outcome: it resumes like the others.
  for (const char* prefix : {"fail_", "success_", "started_"}) {
    if (path.find(prefix) != std::string::npos) return path;
  }
  return {};
}

std::optional<std::string> recordRefusal(const std::string& path) {
  const std::string file = recordFile(path);
  if (file.empty()) return "not a session record";
  auto text = platform::readPrivateFile(file, kMaxRecordSize);
  if (text) return std::nullopt;
  return refusalOf(file, text.error());
}

std::optional<Values> loadSession(const std::string& path, const SessionHooks& hooks) {
  const std::string file = recordFile(path);
  if (file.empty()) return std::nullopt;
  auto skip = [&](const std::string& why) -> std::optional<Values> {
    if (hooks.log) {
      hooks.log("Warning: session record " + oneLineForTerminal(std::filesystem::path(file).filename().string()) +
                " not loaded: " + why);
    }
    return std::nullopt;
  };
  // A record decides what the wizard does next: only one of our own that
  // nobody else could have written is read.
  auto text = platform::readPrivateFile(file, kMaxRecordSize);
  if (!text) return skip(refusalOf(file, text.error()));
  auto doc = parseJson(*text);
  if (!doc || !doc->is_object()) return skip("not a JSON object");
  std::any top = fromJson(*doc);
  auto* object = std::any_cast<Values>(&top);
  if (!object) return skip("not a JSON object");  // the whole record in the bytes form
  Values values = std::move(*object);

  if (auto sealed = readText(values, kSshPasswordEncryptedKey); sealed && hooks.key) {
    if (auto plain = decryptPassword(*sealed, hooks.key)) {
      values[kSshPasswordKey] = std::move(*plain);
      values.erase(kSshPasswordEncryptedKey);
    } else if (hooks.log) {
      hooks.log("Warning: Failed to decrypt SSH password from session: " +
                oneLineForTerminal(plain.error().message()));
    }
  }
  keepOwnLogConfig(values, hooks);
  for (const char* key : {kDnsAltNamesKey, kCompilerHostsKey}) {
    if (auto it = values.find(key); it != values.end()) {
      if (auto* list = std::any_cast<AnyList>(&it->second)) it->second = textsOf(*list);
    }
  }
  // An install record holds the console password it set, for its operator to
  // read; a resumed run makes its own, and the store (hence ".lastsession")
  // must never carry this one.
  values.erase(kConsolePasswordKey);
  return values;
}

}  // namespace otx::wizard
