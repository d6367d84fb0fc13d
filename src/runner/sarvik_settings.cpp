#include "runner/sarvik_settings.h"

#include <spdlog/spdlog.h>

#include "platform/env.h"

namespace otx::runner {
namespace {

void override(std::string& value, const char* name) {
  if (auto v = platform::getEnv(name); v && !v->empty()) value = *v;
}

bool isBareFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\:") == std::string::npos;
}

}  // namespace

SarvikSettings SarvikSettings::fromEnvironment() {
  const auto d = platform::runnerInstallDefaults();
  SarvikSettings s{d.packageName, d.downloadUrl, d.docsUrl, d.keyring, d.signer,
                   d.installPrefix, d.binDir, ""};
  std::string package = s.packageName;
  override(package, "OTX_SARVIK_PACKAGE");
  if (isBareFileName(package)) {
    s.packageName = package;
  } else {
    spdlog::warn("OTX_SARVIK_PACKAGE must be a bare file name; using {}", s.packageName);
  }
  override(s.downloadUrl, "OTX_SARVIK_DOWNLOAD_URL");
  override(s.docsUrl, "OTX_SARVIK_DOCS_URL");
  override(s.keyring, "OTX_SARVIK_KEYRING");
  override(s.signer, "OTX_SARVIK_SIGNER");
  override(s.installPrefix, "OTX_SARVIK_PREFIX");
  override(s.binDir, "OTX_SARVIK_BIN_DIR");
  override(s.caBundle, "OTX_CA_BUNDLE");
  return s;
}

}  // namespace otx::runner
