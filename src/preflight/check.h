#pragma once
// What a preflight check found on one host: the check's stable name, the
// host, the outcome and a one-line reason an operator can act on.
//
// Checks run before a plan starts and change nothing anywhere: they resolve
// names, open connections and log in, and read what a host reports.

#include <string>
#include <string_view>
#include <vector>

namespace otx::preflight {

enum class Outcome { kPass, kWarn, kFail, kSkipped };

// "pass", "warn", "fail", "skipped".
std::string_view outcomeName(Outcome outcome);

// The checks' stable names, as the command line and the ignore list spell them.
inline constexpr const char* kHostNamesCheck = "HostNames";
inline constexpr const char* kDnsForwardCheck = "DnsForward";
inline constexpr const char* kDnsReverseCheck = "DnsReverse";
inline constexpr const char* kDnsAltNamesCheck = "DnsAltNames";
inline constexpr const char* kSshPortCheck = "SshPort";
inline constexpr const char* kSshAuthCheck = "SshAuth";
inline constexpr const char* kSudoCheck = "Sudo";
inline constexpr const char* kPlatformCheck = "Platform";
inline constexpr const char* kResourcesCheck = "Resources";
inline constexpr const char* kClockCheck = "Clock";

struct CheckResult {
  std::string check;  // one of the names above
  std::string host;   // the host (or DNS alternative name) checked
  Outcome outcome = Outcome::kSkipped;
  std::string reason;  // one line; for a pass, what was found
  // SshAuth, once the server was reached: its host key's type and SHA-256
  // fingerprint ("ssh-ed25519 SHA256:..."), also named in the reason.
  std::string hostKey{};
};

using CheckResults = std::vector<CheckResult>;

}  // namespace otx::preflight
