/*
 * Supplies the documentation address for each link setting and puts those addresses into help-page
 * text. helpLink takes the runner's own settings for the runner setting, or the environment for
 * the three table entries. It keeps the built-in address when the value is unset or fails
 * isPlainAddress. resolveHelpLinks calls helpLink for each "{{NAME}}" and keeps the braces when
 * the name gives nothing.
 */
#include "wizard/toolkit/help_links.h"

#include <array>

#include "base/terminal_text.h"
#include "platform/env.h"
#include "platform/install_steps.h"
#include "runner/sarvik_settings.h"

namespace otx::wizard {
namespace {

struct LinkSetting {
  std::string_view name;
  std::string_view fallback;
};

// Each variable is read only when helpLink is asked for its name; the fallback is used whenever
// that variable is unset or rejected.
constexpr std::array<LinkSetting, 3> kLinks = {{
    {"OTX_NODE_COUNT_DOCS_URL", "https://help.vennrick.example/qx/current/estimating-node-count.html"},
    {"OTX_SYSTEM_REQUIREMENTS_DOCS_URL", "https://help.vennrick.example/qx/current/system-requirements.html"},
    {"OTX_RELEASE_TRACKS_DOCS_URL", "https://help.vennrick.example/qx/current/release-tracks.html"},
}};

constexpr std::string_view kRunnerDocs = "OTX_SARVIK_DOCS_URL";

// Only an address that cannot end the Markdown link it is put into, nor
// carry anything the terminal would take for more than text.
bool isPlainAddress(std::string_view url) {
  if (!url.starts_with("https://") && !url.starts_with("http://")) return false;
  // If neutraliseForTerminal would change the address at all, the address is rejected outright
  // rather than shown altered.
  if (neutraliseForTerminal(url) != url) return false;
  for (unsigned char c : url) {
    // Blanks and control bytes would split a Markdown link target, and brackets could close it or
    // open another; bytes above 0x7f are not tested in this loop.
    if (c <= 0x20 || c == 0x7f || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']') {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string helpLink(std::string_view setting) {
  // The runner's guide is the one the runner menu opens: one setting for both.
  if (setting == kRunnerDocs) {
    const std::string url = runner::SarvikSettings::fromEnvironment().docsUrl;
    // A rejected runner address falls back to the runner install defaults, not to a table entry.
    return isPlainAddress(url) ? url : platform::runnerInstallDefaults().docsUrl;
  }
  for (const auto& link : kLinks) {
    if (link.name != setting) continue;
    const auto value = platform::getEnv(std::string(link.name));
    return value && isPlainAddress(*value) ? *value : std::string(link.fallback);
  }
  // An empty result is what makes resolveHelpLinks keep the placeholder as written.
  return {};
}

std::string resolveHelpLinks(std::string_view page) {
  std::string out;
  while (true) {
    const std::size_t open = page.find("{{");
    // With no "{{" left, close is npos as well and the loop ends; "}}" is searched from after the
    // braces, so for "a{{X}}b" open is 1, close is 4 and the name is "X".
    const std::size_t close = open == std::string_view::npos ? open : page.find("}}", open + 2);
    if (close == std::string_view::npos) break;
    const std::string address = helpLink(page.substr(open + 2, close - open - 2));
    out += page.substr(0, open);
    // For an unknown name, the text from the opening braces through the closing ones is copied
    // back unchanged.
    out += address.empty() ? page.substr(open, close + 2 - open) : std::string_view(address);
    // Drops everything through "}}", so the next search starts after this placeholder and an
    // inserted address is never scanned again.
    page.remove_prefix(close + 2);
  }
  out += page;
  return out;
}

}  // namespace otx::wizard
