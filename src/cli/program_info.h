#pragma once
// Process-wide values fixed at start-up.

#include <string>

namespace otx::cli {

// The program's version text, handed to the root command and the wizard.
inline constexpr const char* kVersion = "v1.3.18";

// The log file name "OTXLog_<start stamp>.log", computed once on first use
// (main calls it before any command runs, so the stamp is the start time).
const std::string& logFileName();

// Documentation pages the long help texts point to. Each has a built-in
// address that an environment variable (and so ".env") can override.
std::string installDocsUrl();   // OTX_INSTALL_DOCS_URL
std::string upgradeDocsUrl();   // OTX_UPGRADE_DOCS_URL
std::string convertDocsUrl();   // OTX_CONVERT_DOCS_URL
std::string downloadPageUrl();  // OTX_DOWNLOAD_PAGE_URL: where the newest OTX is published

}  // namespace otx::cli
