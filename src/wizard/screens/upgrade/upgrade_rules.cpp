#include "wizard/screens/upgrade/upgrade_rules.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "base/json_parse.h"
#include "base/semver.h"
#include "platform/env.h"
#include "runner/embedded_assets.h"

namespace otx::wizard {
namespace {

std::string member(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

Result<std::vector<QxVersion>> decodeVersions(std::string_view json) {
  auto parsed = parseJson(json);
  if (!parsed) return failWrap("cannot decode the versions list", parsed.error());
  if (!parsed->is_array()) return fail("cannot decode the versions list: not a JSON array");
  std::vector<QxVersion> out;
  for (const auto& entry : *parsed) {
    if (!entry.is_object()) return fail("cannot decode the versions list: an entry is not an object");
    out.push_back({member(entry, "name"), member(entry, "release_date"), member(entry, "label")});
  }
  return out;
}

Result<std::vector<QxVersion>> offeredVersions() { return decodeVersions(runner::versionsJson()); }

UpgradeDecision decideUpgrade(const std::string& installed, const std::vector<QxVersion>& offered) {
  // The non-interactive upgrade refuses an installation whose version it
  // cannot read; the wizard does the same, so both say the same thing.
  auto have = SemVer::parse(installed);
  if (!have) {
    std::string reason =
        installed.empty()
            ? "The primary server reported no installed QX version."
            : "The installed QX version reported by the primary server (\"" + installed +
                  "\") could not be read: " + have.error().message() + ".";
    reason += " Check the installation on the primary server before upgrading.";
    spdlog::error("{}", reason);
    return {UpgradeVerdict::kVersionUnknown, reason};
  }
  std::size_t reached = 0;
  for (const auto& v : offered) {
    auto name = SemVer::parse(v.name);
    if (!name) {
      spdlog::error("offered version \"{}\" is not a version: {}", v.name, name.error().message());
      continue;
    }
    if (*have >= *name) ++reached;
  }
  return {reached == offered.size() ? UpgradeVerdict::kNothingNewer : UpgradeVerdict::kProceed, {}};
}

bool crossesHostKeyRelease(const std::string& from, const std::string& to) {
  const SemVer threshold(2023, 4, 0);
  auto before = SemVer::parse(from);
  auto after = SemVer::parse(to);
  return before && after && *before < threshold && *after >= threshold;
}

std::string otxDownloadPage() {
  auto value = platform::getEnv("OTX_DOWNLOAD_PAGE_URL");
  return value && !value->empty() ? *value : std::string("https://www.vennrick.example/downloads/otx");
}

}  // namespace otx::wizard
