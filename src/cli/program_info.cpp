/*
 * Supplies the log file name and the documentation addresses. Each address is read from an
 * environment variable and falls back to a built-in value.
 */
#include "cli/program_info.h"

#include <chrono>

#include "base/time_stamp.h"
#include "platform/env.h"

namespace otx::cli {
namespace {

// Both an unset variable and one set to an empty value fall back, so an empty setting cannot blank
// an address.
std::string setting(const char* name, const char* fallback) {
  auto value = platform::getEnv(name);
  return value && !value->empty() ? *value : std::string(fallback);
}

}  // namespace

const std::string& logFileName() {
  // The function-local static fixes the stamp at the first call, and every later call returns that
  // same name.
  static const std::string name =
      "OTXLog_" + fileStamp(std::chrono::system_clock::now()) + ".log";
  return name;
}

std::string installDocsUrl() {
  return setting("OTX_INSTALL_DOCS_URL",
                 "https://help.vennrick.example/qxadm/current/install-qx.html");
}

std::string upgradeDocsUrl() {
  return setting("OTX_UPGRADE_DOCS_URL",
                 "https://help.vennrick.example/qxadm/current/upgrade-qx.html");
}

std::string convertDocsUrl() {
  return setting("OTX_CONVERT_DOCS_URL",
                 "https://help.vennrick.example/qxadm/current/convert-qx.html");
}

std::string downloadPageUrl() {
  return setting("OTX_DOWNLOAD_PAGE_URL", "https://www.vennrick.example/downloads/otx");
}

}  // namespace otx::cli
