/*
 * Runs the checks made on a host through a RemoteRun, which executes a shell command with optional
 * standard input and returns its output and exit status. batchedRun wraps such a runner so that
 * the commands batchableCommands lists are sent as one script the first time any of them is asked
 * for; each later request is answered from that script's split output. checkSudo, checkPlatform,
 * checkResources and checkClock each parse one command's text into a CheckResult, and report a
 * runner error as a failure saying the host could not be asked.
 */
#include "preflight/remote_checks.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace otx::preflight {
namespace {

// Up to the first newline, or the whole text if there is none.
std::string firstLine(const std::string& text) {
  const auto end = text.find('\n');
  return text.substr(0, end);
}

// Strips one pair of matching quotes, single or double; a lone quote or a mismatched pair is kept.
std::string unquoted(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

// The value of `key` in os-release text.
std::string osReleaseValue(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  // Matches only at a line's start with the = attached, so "ID" does not take VERSION_ID= or
  // ID_LIKE= lines; the first match wins, and an absent key gives an empty string.
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(key + "=")) return unquoted(line.substr(key.size() + 1));
  }
  return {};
}

// "9" takes "9.4"; "22.04" takes "22.04" and not "22.10".
bool versionMatches(const std::string& wanted, const std::string& found) {
  if (!found.starts_with(wanted)) return false;
  // The wanted text must end where the found version ends or at a dot, so "9" does not take "94".
  return found.size() == wanted.size() || found[wanted.size()] == '.';
}

std::optional<long long> number(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

CheckResult failed(const char* check, const std::string& host, const Error& error) {
  return {check, host, Outcome::kFail, "the host could not be asked: " + error.message()};
}

constexpr const char* kSudoWithoutPassword = "sudo -n true";
// The empty echo puts the arch marker on a line of its own even when os-release lacks a final
// newline; osReleaseValue then reads it like any other key.
constexpr const char* kPlatformCommand = "cat /etc/os-release; echo; echo OTX-ARCH=$(uname -m)";

std::string resourcesCommand(const Requirements& requirements) {
  // Output lines in order: core count, MemTotal in KiB, the df header, then one df row per install
  // path, which checkResources reads by position; -P keeps each df row on one line.
  std::string command = "nproc; awk '/^MemTotal:/ {print $2}' /proc/meminfo; df -Pk";
  for (const auto& path : requirements.installPaths) command += " " + path;
  return command;
}

// The markers around each command's output in a batch; the numbers tell the
// commands apart, so a command that prints a marker's text cannot end
// another's output early.
std::string beginMarker(std::size_t i) { return "@@OTX-BEGIN " + std::to_string(i) + "@@\n"; }
// The end marker starts with the newline printf writes after the command, so the text between the
// markers is exactly what the command printed; the status and @@ follow it.
std::string endMarker(std::size_t i) { return "\n@@OTX-END " + std::to_string(i) + " "; }

// Each command's output and status from the batch's output.
std::map<std::string, RemoteOutput> splitBatch(const std::vector<std::string>& commands, const std::string& output) {
  std::map<std::string, RemoteOutput> answers;
  std::size_t from = 0;
  // Parts are searched in order, each after the previous status; the first missing marker or
  // unreadable status stops the split, and the commands from there on get no answer.
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const auto begin = output.find(beginMarker(i), from);
    if (begin == std::string::npos) break;
    const auto start = begin + beginMarker(i).size();
    const auto end = output.find(endMarker(i), start);
    if (end == std::string::npos) break;
    const auto statusStart = end + endMarker(i).size();
    // The status is the text between the end marker and the next @.
    const auto status = number(output.substr(statusStart, output.find('@', statusStart) - statusStart));
    if (!status) break;
    answers[commands[i]] = {static_cast<int>(*status), output.substr(start, end - start)};
    from = statusStart;
  }
  return answers;
}

}  // namespace

// The list's indices become the marker numbers; checkSudo and checkPlatform call run with these
// exact strings, and checkResources builds the same resources command, so those calls are answered
// from the batch.
std::vector<std::string> batchableCommands(const Requirements& requirements) {
  return {kSudoWithoutPassword, kPlatformCommand, resourcesCommand(requirements)};
}

RemoteRun batchedRun(std::vector<std::string> commands, RemoteRun run) {
  struct Batch {
    std::vector<std::string> commands;
    RemoteRun run;
    std::optional<Result<std::map<std::string, RemoteOutput>>> answers;
  };
  // Shared so that every copy of the returned function uses the same cached answers.
  auto batch = std::make_shared<Batch>(Batch{std::move(commands), std::move(run), std::nullopt});
  return [batch](const std::string& command, const std::string& input) -> Result<RemoteOutput> {
    const auto& listed = batch->commands;
    // Calls with input, such as the sudo password, and commands not in the batch run on their own.
    if (!input.empty() || std::find(listed.begin(), listed.end(), command) == listed.end()) {
      return batch->run(command, input);
    }
    // The first batchable call runs the whole script; a runner failure is cached too, so later
    // batchable calls return the same error without running again.
    if (!batch->answers) {
      // Each in a subshell of its own: an exit ends only its own part.
      // printf writes the markers; "\n" in its format is a line break.
      std::string script;
      for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string n = std::to_string(i);
        script += "printf '@@OTX-BEGIN " + n + "@@\\n'; ( " + listed[i] + " ); printf '\\n@@OTX-END " + n +
                  " %d@@\\n' $?; ";
      }
      auto ran = batch->run(script, {});
      if (!ran) {
        batch->answers = fail(ran.error());
      } else {
        batch->answers = splitBatch(listed, ran->output);
      }
    }
    if (!*batch->answers) return fail(batch->answers->error());
    const auto& answers = **batch->answers;
    auto it = answers.find(command);
    // A listed command whose part could not be split out of the output.
    if (it == answers.end()) return fail(Error("the host's answer to \"" + command + "\" could not be read"));
    return it->second;
  };
}

RoleMinimum minimumFor(Role role, long long managedNodes, const Requirements& r) {
  // 20000 managed nodes and up count as large: 19999 takes the ordinary minimums, 20000 the large
  // ones.
  const bool large = managedNodes > 19999;
  switch (role) {
    case Role::kPrimary: return large ? r.largePrimary : r.primary;
    // A large replica needs what a large primary does; compilers need the same at any size.
    case Role::kReplica: return large ? r.largePrimary : r.replica;
    case Role::kPrimaryPostgresql:
    case Role::kReplicaPostgresql: return large ? r.largeDatabase : r.database;
    case Role::kCompiler: return r.compiler;
  }
  // Reached only for a value outside the listed roles.
  return r.primary;
}

CheckResult checkSudo(const std::string& host, const std::string& user, const std::string& sudoPassword,
                      const RemoteRun& run) {
  // root needs no sudo, so nothing is run.
  if (user == "root") return {kSudoCheck, host, Outcome::kPass, "logged in as root: no sudo needed"};
  // -n makes sudo fail rather than prompt when a password would be needed.
  auto plain = run(kSudoWithoutPassword, {});
  if (!plain) return failed(kSudoCheck, host, plain.error());
  if (plain->exitStatus == 0) return {kSudoCheck, host, Outcome::kPass, user + " may use sudo without a password"};
  // The shell's status for a command it cannot find.
  if (plain->exitStatus == 127) {
    return {kSudoCheck, host, Outcome::kFail, "sudo is not installed, so " + user + " cannot act as root"};
  }
  if (sudoPassword.empty()) {
    return {kSudoCheck, host, Outcome::kFail,
            user + " cannot use sudo without a password, and no sudo password was given"};
  }
  // The password goes on standard input, never on a command line.
  auto withPassword = run("sudo -S -p '' true", sudoPassword + "\n");
  if (!withPassword) return failed(kSudoCheck, host, withPassword.error());
  if (withPassword->exitStatus == 0) return {kSudoCheck, host, Outcome::kPass, user + " may use sudo with the password"};
  return {kSudoCheck, host, Outcome::kFail, user + " cannot use sudo: the sudo password was refused, or the user may not"};
}

CheckResult checkPlatform(const std::string& host, const RemoteRun& run, const Requirements& requirements) {
  auto answer = run(kPlatformCommand, {});
  if (!answer) return failed(kPlatformCheck, host, answer.error());
  const std::string id = osReleaseValue(answer->output, "ID");
  const std::string version = osReleaseValue(answer->output, "VERSION_ID");
  const std::string arch = osReleaseValue(answer->output, "OTX-ARCH");
  // For example ID=ubuntu, VERSION_ID=22.04 and OTX-ARCH=x86_64 give "ubuntu 22.04 on x86_64".
  const std::string found = (id.empty() ? "an unknown system" : id + " " + version) + " on " +
                            (arch.empty() ? "an unknown architecture" : arch);
  // An entry is an ID alone, matching any version, or an ID, a space and a version prefix: "rhel
  // 9" accepts VERSION_ID 9.4.
  const bool systemOk = std::any_of(requirements.platforms.begin(), requirements.platforms.end(), [&](const auto& p) {
    const auto space = p.find(' ');
    return p.substr(0, space) == id && (space == std::string::npos || versionMatches(p.substr(space + 1), version));
  });
  const bool archOk =
      std::find(requirements.architectures.begin(), requirements.architectures.end(), arch) != requirements.architectures.end();
  if (systemOk && archOk) return {kPlatformCheck, host, Outcome::kPass, found};
  // When both the system and the architecture miss, the reason names the system.
  return {kPlatformCheck, host, Outcome::kFail,
          found + " is not supported (" + (systemOk ? "architecture" : "system") + " not in the supported list)"};
}

CheckResult checkResources(const std::string& host, const RoleMinimum& minimum, const RemoteRun& run,
                           const Requirements& requirements) {
  auto answer = run(resourcesCommand(requirements), {});
  if (!answer) return failed(kResourcesCheck, host, answer.error());
  std::istringstream lines(answer->output);
  std::string line;
  std::optional<long long> cores, memoryKiB;
  // The first two lines must both be numbers; otherwise nothing else is judged.
  if (std::getline(lines, line)) cores = number(line);
  if (std::getline(lines, line)) memoryKiB = number(line);
  if (!cores || !memoryKiB) return {kResourcesCheck, host, Outcome::kFail, "the host's cores and memory could not be read"};
  std::getline(lines, line);  // the header of df
  std::vector<std::string> shortfalls;
  // Whole GiB rounded down, for messages only. With a 16 GiB minimum (16777216 KiB), a MemTotal of
  // 15500000 KiB is above nine tenths of it and passes, yet is shown as 14 GiB.
  const long long memoryGiB = *memoryKiB / (1024 * 1024);
  if (*cores < minimum.cores) shortfalls.push_back(std::to_string(*cores) + " cores of " + std::to_string(minimum.cores));
  // MemTotal leaves out what the kernel keeps: allow a tenth less.
  if (*memoryKiB * 10 < static_cast<long long>(minimum.memoryGiB) * 1024 * 1024 * 9) {
    shortfalls.push_back(std::to_string(memoryGiB) + " GiB of memory of " + std::to_string(minimum.memoryGiB));
  }
  // df rows are matched to install paths by position; a row whose available column is not a number
  // is passed over, and a missing row ends the loop.
  for (std::size_t i = 0; i < requirements.installPaths.size() && std::getline(lines, line); ++i) {
    std::istringstream fields(line);
    std::string device, size, used, available, percent, mount;
    fields >> device >> size >> used >> available >> percent >> mount;
    const auto freeKiB = number(available);
    if (!freeKiB) continue;
    // Available space is in KiB, so the minimum's GiB is multiplied by 1024 * 1024 before
    // comparing.
    if (*freeKiB < static_cast<long long>(minimum.diskGiB) * 1024 * 1024) {
      shortfalls.push_back(std::to_string(*freeKiB / (1024 * 1024)) + " GiB free on " + requirements.installPaths[i] +
                       " of " + std::to_string(minimum.diskGiB));
    }
  }
  const std::string found = std::to_string(*cores) + " cores, " + std::to_string(memoryGiB) + " GiB of memory";
  if (shortfalls.empty()) return {kResourcesCheck, host, Outcome::kPass, found};
  std::string reason = "short of what its role needs: ";
  for (std::size_t i = 0; i < shortfalls.size(); ++i) reason += (i ? ", " : "") + shortfalls[i];
  return {kResourcesCheck, host, Outcome::kFail, reason};
}

CheckResult checkClock(const std::string& host, const RemoteRun& run, const Requirements& requirements,
                       const std::function<std::chrono::system_clock::time_point()>& now) {
  // Local time is read on both sides of the remote call and the midpoint taken, so the round trip
  // counts against neither side: 100.0 s and 100.4 s give 100.2 s, truncated to 100.
  const auto before = now();
  auto answer = run("date +%s", {});
  const auto after = now();
  if (!answer) return failed(kClockCheck, host, answer.error());
  const auto remote = number(firstLine(answer->output));
  // Both a number on the first line and an exit status of 0 are needed.
  if (!remote || answer->exitStatus != 0) return {kClockCheck, host, Outcome::kFail, "the host's clock could not be read"};
  using std::chrono::duration_cast;
  using std::chrono::seconds;
  const auto middle = before + (after - before) / 2;
  const long long local = duration_cast<seconds>(middle.time_since_epoch()).count();
  const long long skew = *remote - local;
  const long long size = skew < 0 ? -skew : skew;
  // A skew equal to the limit still passes; the pass message shows at least 1 s, even when there
  // is no skew.
  if (size <= requirements.maxClockSkew.count()) {
    return {kClockCheck, host, Outcome::kPass, "within " + std::to_string(std::max(size, 1LL)) + " s of this workstation"};
  }
  return {kClockCheck, host, Outcome::kFail,
          std::string("the clock is ") + std::to_string(size) + " s " + (skew > 0 ? "ahead of" : "behind") +
              " this workstation's (at most " + std::to_string(requirements.maxClockSkew.count()) + " s)"};
}

}  // namespace otx::preflight
