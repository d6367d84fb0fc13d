#pragma once
// Settings of the task runner's download and installation. Each has a
// compile-time default for this platform that an environment variable (and
// so ".env") overrides:
//
//   OTX_SARVIK_PACKAGE       installer package file name (a bare name, saved in
//                            the working directory)
//   OTX_SARVIK_DOWNLOAD_URL  https:// address of the package; its detached
//                            signature (Linux) is the same address + ".sig"
//   OTX_SARVIK_DOCS_URL      installation documentation page opened by the menu
//   OTX_SARVIK_KEYRING       the maker's OpenPGP keyring (Linux)
//   OTX_SARVIK_SIGNER        expected signer of the installer (Windows)
//   OTX_SARVIK_PREFIX        folder the runner is unpacked into (Linux)
//   OTX_SARVIK_BIN_DIR       folder on PATH that receives the `sarvik` link (Linux)
//   OTX_CA_BUNDLE            extra CA file for HTTPS (empty: the system's store)
//
// and the limits every runner download is held to (sarvik_download_limits.h),
// whole numbers; a value that is not one, or is out of range, is refused
// with a warning and the default kept:
//
//   OTX_SARVIK_DOWNLOAD_MAX_BYTES    size cap of the package (4294967296, 4 GiB)
//   OTX_SARVIK_DOWNLOAD_MIN_SPEED    speed floor in bytes a second (1024; 0: off)
//   OTX_SARVIK_DOWNLOAD_SLOW_SECONDS the window the floor is judged over (60)
//   OTX_SARVIK_DOWNLOAD_TIMEOUT      seconds the whole download may take (7200; 0: none)

#include <string>

#include "platform/install_steps.h"
#include "runner/sarvik_download_limits.h"
#include "platform/signature.h"

namespace otx::runner {

struct SarvikSettings {
  std::string packageName;
  std::string downloadUrl;
  std::string docsUrl;
  std::string keyring;
  std::string signer;
  std::string installPrefix;
  std::string binDir;
  std::string caBundle;
  DownloadLimits downloadLimits{};

  // Defaults overridden by the environment. A package name that is not a bare
  // file name is refused with a warning and the default is kept.
  static SarvikSettings fromEnvironment();

  // "<package>.sig" beside the package.
  std::string signatureName() const { return packageName + ".sig"; }
  std::string signatureUrl() const { return downloadUrl + ".sig"; }

  platform::PublisherCheck publisherCheck() const { return {keyring, signer}; }
  platform::InstallLayout installLayout() const { return {packageName, installPrefix, binDir}; }
};

}  // namespace otx::runner
