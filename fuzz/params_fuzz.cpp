// The operator's parameters document as the plan commands read and log it.
//
// Every "$$" of the input stands for one secret text. Properties, for every
// document the commands accept (a JSON object): its compact form holds the
// same value; and when the secret appears only inside "console_password"
// values (at any depth), it appears nowhere in
// what is logged or shown: the document as logged, the logged runner
// arguments and the dry run's report. The logged document stays JSON, with
// every "console_password" value replaced by the mask.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "base/json_parse.h"
#include "base/json_text.h"
#include "cli/dry_run.h"
#include "fuzz_check.h"
#include "runner/exec_sarvik.h"
#include "runner/secret_args.h"

using nlohmann::json;
using otx::fuzz::check;

namespace {

constexpr std::string_view kSecret = "Zq9secretZq9";
constexpr std::string_view kKey = "console_password";

// Walks a document's events: whether the secret shows outside the secret
// field's values, and whether every value of that field is the mask.
class SecretScan : public nlohmann::json_sax<json> {
 public:
  bool elsewhere = false;      // the secret outside a secret value
  bool allMasked = true;       // every secret value is the mask text

  bool null() override { return scalar(nullptr); }
  bool boolean(bool) override { return scalar(nullptr); }
  bool number_integer(number_integer_t) override { return scalar(nullptr); }
  bool number_unsigned(number_unsigned_t) override { return scalar(nullptr); }
  bool number_float(number_float_t, const string_t&) override { return scalar(nullptr); }
  bool string(string_t& s) override { return scalar(&s); }
  bool binary(binary_t&) override { return scalar(nullptr); }
  bool start_object(std::size_t) override { return open(); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }
  bool key(string_t& k) override {
    if (inside_ == 0) {
      note(k);
      secretNext_ = k == kKey;
    }
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  void note(const std::string& s) {
    if (s.find(kSecret) != std::string::npos) elsewhere = true;
  }
  bool scalar(const std::string* s) {
    if (inside_ > 0) return true;
    if (secretNext_) {
      allMasked = allMasked && s && *s == otx::runner::kSecretMask;
    } else if (s) {
      note(*s);
    }
    secretNext_ = false;
    return true;
  }
  bool open() {
    if (inside_ > 0 || secretNext_) {
      allMasked = allMasked && inside_ > 0;
      ++inside_;
    }
    secretNext_ = false;
    return true;
  }
  bool close() {
    if (inside_ > 0) --inside_;
    return true;
  }

  int inside_ = 0;  // depth inside a secret value that is a list or an object
  bool secretNext_ = false;
};

std::string withSecret(std::string_view in) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in.substr(i, 2) == "$$") {
      out += kSecret;
      ++i;
    } else {
      out += in[i];
    }
  }
  return out;
}

bool holdsSecret(std::string_view text) { return text.find(kSecret) != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string doc = withSecret(otx::fuzz::asText(data, size));
  const std::string logged = otx::maskJsonField(doc, kKey, otx::runner::kSecretMask);
  auto compact = otx::compactJsonObject(doc);
  if (!compact) return 0;

  auto original = otx::parseJson(doc);
  auto compacted = otx::parseJson(*compact);
  check(original.has_value() && compacted.has_value() && *original == *compacted,
        "the compact document holds the same value");

  SecretScan before;
  json::sax_parse(doc, &before);
  if (before.elsewhere) return 0;  // the secret is also ordinary text of the document

  SecretScan after;
  check(json::sax_parse(logged, &after), "the logged document is still JSON");
  check(after.allMasked, "every secret value is logged as the mask");
  check(!after.elsewhere && !holdsSecret(logged), "the logged document never holds the secret");

  const std::vector<std::string> args{"plan", "run", "qxadm::install", "--params", *compact};
  for (const auto& arg : otx::runner::maskSecretArgs(args)) {
    check(!holdsSecret(arg), "the logged runner arguments never hold the secret");
  }
  const std::string report = otx::cli::dryRunReport("/work", "sarvik", otx::runner::sarvikArgv(args), nullptr);
  check(!holdsSecret(report), "the dry run's report never holds the secret");
  return 0;
}
