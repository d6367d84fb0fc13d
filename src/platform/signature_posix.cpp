// Publisher check on Linux: gpgv verifies the detached signature against the
// maker's keyring alone. gpgv never consults a trust database and a home
// folder that does not exist keeps the user's own keyrings out of the check.

#include <filesystem>
#include <sstream>

#include "platform/process.h"
#include "platform/signature.h"

namespace otx::platform {
namespace {

// gpgv reads keyring names without a slash relative to its home folder, so
// every path it gets is made absolute first.
std::string absolutePath(const std::string& path) {
  std::error_code ec;
  auto abs = std::filesystem::absolute(path, ec);
  return ec ? path : abs.string();
}

bool hasValidSignatureStatus(const std::string& output) {
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with("[GNUPG:] VALIDSIG ")) return true;
  }
  return false;
}

// The last line gpgv wrote for a person, as the reason of a failure.
std::string lastMessage(const std::string& output) {
  std::istringstream lines(output);
  std::string line;
  std::string last;
  while (std::getline(lines, line)) {
    if (line.starts_with("gpgv: ")) last = line.substr(6);
  }
  return last;
}

}  // namespace

Status verifyPublisher(const std::string& package, const std::string& signature,
                       const PublisherCheck& check) {
  if (check.keyring.empty()) return fail("no keyring configured for the publisher check");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(check.keyring, ec)) {
    return fail("keyring " + check.keyring + " not found");
  }
  if (!std::filesystem::is_regular_file(signature, ec)) {
    return fail("signature " + signature + " not found");
  }
  auto run = runCollect("gpgv", {"--homedir", "/nonexistent/otx-gpgv-home", "--keyring",
                                 absolutePath(check.keyring), "--status-fd", "1", "--",
                                 absolutePath(signature), absolutePath(package)});
  if (!run) return failWrap("cannot run gpgv", run.error());
  if (run->exitCode != 0 || !hasValidSignatureStatus(run->output)) {
    std::string reason = lastMessage(run->output);
    if (reason.empty()) reason = "gpgv exit code " + std::to_string(run->exitCode);
    return fail("signature check failed: " + reason);
  }
  return {};
}

}  // namespace otx::platform
