/*
 * Renders preflight results as text for the screen and works out where a failure leads back to.
 * preflightGrid indexes the results once, then draws a header row and one row per distinct host
 * and per DNS alternative name. Each cell is a coloured mark, a pending frame or blanks.
 * preflightFindings lists failures, warnings, grouped skips and SSH host keys for under the grid.
 * answerAtFault maps the first failed result to the workflow step whose answer produced it, and
 * failedChecks names every failure for the confirmation.
 */
#include "wizard/screens/preflight/preflight_table.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "base/terminal_text.h"
#include "ui/text.h"
#include "ui/theme.h"

namespace otx::wizard {
namespace {

using preflight::CheckResult;
using preflight::CheckResults;
using preflight::Outcome;

// A check paired with its column header. kColumns gives the grid's columns from left to right.
struct Column {
  const char* check;
  const char* header;
};
// DnsAltNames shares the DNS column: it is the only check of an alternative name.
constexpr std::array<Column, 9> kColumns = {{{preflight::kHostNamesCheck, "Name"},
                                             {preflight::kDnsForwardCheck, "DNS"},
                                             {preflight::kDnsReverseCheck, "Rev"},
                                             {preflight::kSshPortCheck, "Port"},
                                             {preflight::kSshAuthCheck, "Login"},
                                             {preflight::kSudoCheck, "Sudo"},
                                             {preflight::kPlatformCheck, "OS"},
                                             {preflight::kResourcesCheck, "Room"},
                                             {preflight::kClockCheck, "Clock"}}};
// Every check cell is 6 wide, so the nine columns take 54. The host column gets the rest of the
// width, but never less than 12.
constexpr int kCellWidth = 6;
constexpr int kMinHostWidth = 12;

// Host names, reasons and keys pass through this before they are drawn, so each stays on one line.
std::string shown(std::string_view text) { return oneLineForTerminal(text); }

// What the grid shows of the results found: the worst outcome of each check
// on each host (a host with two roles has two HostNames rows), and the hosts
// whose own checks are in (their port among them). Made once a drawing, so a
// cell costs a lookup, however many hosts there are.
struct FoundIndex {
  // Filled by the constructor with the first result of each (check, host) and then replaced only
  // by a worse one.
  std::map<std::pair<std::string, std::string>, Outcome> worst;  // (check, host)
  // Every host with an SshPort result of any outcome, a failed port included.
  std::set<std::string> done;

  explicit FoundIndex(const CheckResults& found) {
    // Fail ranks above Warn, above Pass, above Skipped, so a skip never hides another result in
    // the same cell.
    auto rank = [](Outcome o) {
      switch (o) {
        case Outcome::kFail: return 3;
        case Outcome::kWarn: return 2;
        case Outcome::kPass: return 1;
        case Outcome::kSkipped: return 0;
      }
      return 0;
    };
    for (const auto& r : found) {
      // A later result replaces the stored one only when it ranks higher: Pass then Fail leaves
      // Fail, while Fail then Pass keeps Fail.
      auto [it, added] = worst.try_emplace({r.check, r.host}, r.outcome);
      if (!added && rank(r.outcome) > rank(it->second)) it->second = r.outcome;
      if (r.check == preflight::kSshPortCheck) done.insert(r.host);
    }
  }

  // nullopt when the cell has no result. Each lookup builds a std::string key from the check.
  std::optional<Outcome> of(std::string_view check, const std::string& host) const {
    auto it = worst.find({std::string(check), host});
    if (it == worst.end()) return std::nullopt;
    return it->second;
  }
};

// The symbol is padded to the cell width before it is styled, so the padding counts only visible
// text. A skip shows a dim dash.
std::string mark(Outcome outcome) {
  const auto& theme = ui::theme();
  switch (outcome) {
    case Outcome::kPass: return theme.success.render(ui::padRight("✓", kCellWidth));
    case Outcome::kWarn: return theme.caution.render(ui::padRight("!", kCellWidth));
    case Outcome::kFail: return theme.error.render(ui::padRight("✗", kCellWidth));
    case Outcome::kSkipped: break;
  }
  return theme.dim.render(ui::padRight("–", kCellWidth));
}

// The label is cut to hostWidth-1 with an ellipsis. The role is shown only when more than 3 cells
// remain, cut to fit. Blanks pad the three to hostWidth. For example, hostWidth 26 and
// "qx1.example.test" (16) leave room 9: " primary" (8) fits, and 2 blanks follow.
std::string row(const std::string& label, const std::string& role, int hostWidth,
                const std::function<std::string(const Column&)>& cell) {
  // One blank at least between the label and the first cell.
  std::string name = ui::truncate(shown(label), hostWidth - 1, "…");
  const int room = hostWidth - 1 - ui::displayWidth(name);
  std::string roleText = room > 3 ? ui::truncate(" " + role, room, "…") : "";
  std::string out =
      name + ui::theme().dim.render(roleText) + ui::repeat(" ", room + 1 - ui::displayWidth(roleText));
  for (const auto& column : kColumns) out += cell(column);
  return out;
}

// `text` wrapped to `width` under a two-cell indent.
std::string indented(const std::string& text, int width) {
  // The wrap width never drops below 10, so on a very narrow screen the indented lines can be
  // wider than `width`.
  const std::string wrapped = ui::wrap(text, std::max(width - 2, 10));
  std::string out;
  for (auto line : ui::splitLines(wrapped)) out += "  " + std::string(line) + "\n";
  return out;
}

// Only results of `outcome` are listed, each as sign, check, host and then its reason indented.
// The heading carries the count, and no match gives an empty string.
std::string section(const CheckResults& results, Outcome outcome, const std::string& heading, const std::string& sign,
                    const ui::Style& style, int width) {
  std::string out;
  int count = 0;
  for (const auto& r : results) {
    if (r.outcome != outcome) continue;
    ++count;
    out += style.render(sign) + " " + r.check + " · " + shown(r.host) + "\n" + indented(shown(r.reason), width);
  }
  if (count == 0) return {};
  return style.render(heading + " (" + std::to_string(count) + ")") + "\n" + out + "\n";
}

// The checks skipped, those of one host for one reason together ("Sudo,
// Platform · c1.example.test: no login").
std::string skippedSection(const CheckResults& results, int width) {
  struct Group {
    std::string host;
    std::string reason;
    std::string checks;
  };
  std::vector<Group> groups;
  std::map<std::pair<std::string, std::string>, std::size_t> groupOf;  // (host, reason) to its group
  int count = 0;
  for (const auto& r : results) {
    if (r.outcome != Outcome::kSkipped) continue;
    ++count;
    // The first skip of a (host, reason) pair opens a group in result order, and later ones append
    // their check. So Sudo then Platform on c2 for "no SSH session" gives "Sudo, Platform ·
    // c2.example.test".
    auto [it, added] = groupOf.try_emplace({r.host, r.reason}, groups.size());
    if (added) {
      groups.push_back({r.host, r.reason, r.check});
    } else {
      groups[it->second].checks += ", " + r.check;
    }
  }
  // The count is of checks, not groups: two grouped skips read "Skipped (2)".
  if (count == 0) return {};
  const auto& dim = ui::theme().dim;
  std::string out = dim.render("Skipped (" + std::to_string(count) + ")") + "\n";
  for (const auto& g : groups) {
    out += dim.render("–") + " " + g.checks + " · " + shown(g.host) + "\n" + indented(shown(g.reason), width);
  }
  // The trailing blank line separates this part from the next one.
  return out + "\n";
}

}  // namespace

std::string preflightGrid(const preflight::Inventory& inventory, const CheckResults& found, const std::string& pending,
                          int width) {
  // At width 80 the host column is 80-54=26. At width 40 it falls to the minimum of 12, and the
  // grid is then 66 wide, wider than asked.
  const int hostWidth = std::max(width - static_cast<int>(kColumns.size()) * kCellWidth, kMinHostWidth);
  const auto& theme = ui::theme();
  std::string out = ui::padRight("Host", hostWidth);
  for (const auto& column : kColumns) out += ui::padRight(column.header, kCellWidth);
  out = theme.label.render(out) + "\n";

  // A result draws its mark. Without one, the pending text is drawn only while the checks run
  // (`pending` not empty) and the host is still waiting; otherwise the cell is blank.
  auto cellOf = [&](const std::optional<Outcome>& outcome, bool waiting) {
    if (outcome) return mark(*outcome);
    return pending.empty() || !waiting ? ui::repeat(" ", kCellWidth)
                                       : theme.dim.render(ui::padRight(pending, kCellWidth));
  };
  const FoundIndex index(found);
  // distinctHosts gives one row per host, so a host with two roles is drawn once, with the worst
  // of its results.
  for (const auto& entry : preflight::distinctHosts(inventory)) {
    // Once a host's own checks are in, a check it lacks will not come (an
    // earlier one stopped it).
    const bool waiting = !index.done.contains(entry.host);
    out += row(entry.host, std::string(preflight::roleName(entry.role)), hostWidth,
               [&](const Column& column) { return cellOf(index.of(column.check, entry.host), waiting); }) +
           "\n";
  }
  // Alternative names have no port check to mark them done, so they wait until `pending` is empty.
  for (const auto& name : inventory.dnsAltNames) {
    out += row(name, "alt name", hostWidth,
               [&](const Column& column) {
                 // Only the DNS column carries a cell, filled from the DnsAltNames result of that
                 // name.
                 if (std::string_view(column.check) != preflight::kDnsForwardCheck) return ui::repeat(" ", kCellWidth);
                 return cellOf(index.of(preflight::kDnsAltNamesCheck, name), true);
               }) +
           "\n";
  }
  return out;
}

// Failures come first, then warnings, then grouped skips, then host keys; each part is empty when
// it has nothing.
std::string preflightFindings(const CheckResults& results, int width) {
  const auto& theme = ui::theme();
  std::string out = section(results, Outcome::kFail, "Failed", "✗", theme.error, width) +
                    section(results, Outcome::kWarn, "Warnings", "!", theme.caution, width);
  out += skippedSection(results, width);
  std::string keys;
  for (const auto& r : results) {
    // Keys come only from SshAuth results that carry one, in result order.
    if (r.check != preflight::kSshAuthCheck || r.hostKey.empty()) continue;
    keys += "  " + shown(r.host) + "\n" + indented(shown(r.hostKey), width);
  }
  if (!keys.empty()) {
    out += theme.label.render("Host keys") + "\n" +
           ui::wrap("Compare each with the host's own (ssh-keygen -lf on its public host key): a key you do not "
                    "recognise is another machine answering under that name.",
                    std::max(width, 10)) +
           "\n" + keys;
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  // The trailing newlines of the last part are trimmed, so when nothing is to be read the result
  // is empty.
  return out;
}

std::optional<AnswerAtFault> answerAtFault(const preflight::Inventory& inventory, const CheckResults& results,
                                           Mode mode) {
  using preflight::Role;
  // Only the first failure in the given order is looked at, so the order of `results` decides
  // which step is named.
  auto firstFailure = std::find_if(results.begin(), results.end(),
                                   [](const CheckResult& r) { return r.outcome == Outcome::kFail; });
  if (firstFailure == results.end()) return std::nullopt;
  const std::string& check = firstFailure->check;
  // Login and sudo failures lead to the SSH access answers in either mode, whatever the host.
  if (check == preflight::kSshAuthCheck || check == preflight::kSudoCheck) {
    return AnswerAtFault{kSshAccessStepName, "the SSH access"};
  }
  if (check == preflight::kDnsAltNamesCheck) {
    // In an upgrade the alternative names are no answer, so there is nowhere to lead.
    if (mode != Mode::kInstall) return std::nullopt;
    return AnswerAtFault{kAltDnsStepName, "the DNS alternative names"};
  }
  // Any other check, such as Platform, Resources or Clock, is about the host's own state, and no
  // step is named.
  if (check != preflight::kHostNamesCheck && check != preflight::kDnsForwardCheck &&
      check != preflight::kDnsReverseCheck && check != preflight::kSshPortCheck) {
    return std::nullopt;
  }
  // The first entry of inventory.hosts with the failed host decides the step. A host missing from
  // the inventory falls through to nullopt.
  for (const auto& entry : inventory.hosts) {
    if (entry.host != firstFailure->host) continue;
    if (mode == Mode::kUpgrade) {
      // Only the primary server is an answer of the upgrade; the other hosts were discovered.
      if (entry.role == Role::kPrimary) return AnswerAtFault{kUpgradePrimaryServerStepName, "the primary server"};
      return std::nullopt;
    }
    switch (entry.role) {
      case Role::kPrimary: return AnswerAtFault{kPrimaryServerStepName, "the primary server"};
      case Role::kReplica: return AnswerAtFault{kPrimaryReplicaStepName, "the primary server replica"};
      case Role::kPrimaryPostgresql: return AnswerAtFault{kDatabaseStepName, "the database server"};
      case Role::kReplicaPostgresql: return AnswerAtFault{kDatabaseReplicaStepName, "the database server replica"};
      case Role::kCompiler: return AnswerAtFault{kCompilerHostsStepName, "the compiler hosts"};
    }
  }
  return std::nullopt;
}

// Every failure in result order as "Check (host)", joined by ", ". The result is empty when
// nothing failed.
std::string failedChecks(const CheckResults& results) {
  std::string out;
  for (const auto& r : results) {
    if (r.outcome != Outcome::kFail) continue;
    out += (out.empty() ? "" : ", ") + r.check + " (" + shown(r.host) + ")";
  }
  return out;
}

}  // namespace otx::wizard
