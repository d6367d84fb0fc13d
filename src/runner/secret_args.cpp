#include "runner/secret_args.h"

#include <array>

#include "base/json_text.h"
#include "base/terminal_text.h"
#include "runner/param_keys.h"

namespace otx::runner {

bool isSecretFlag(std::string_view arg) {
  if (!arg.starts_with('-')) return false;
  std::string_view name = arg.substr(0, arg.find('='));
  while (name.starts_with('-')) name.remove_prefix(1);
  std::string lower(name);
  for (auto& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // Short stems on purpose: "pass" covers password, passwd, passphrase and
  // sshpass; a flag that only looks secret loses nothing but its shown value.
  constexpr std::array<std::string_view, 5> kStems = {"pass", "pwd", "secret", "token", "credential"};
  for (const auto stem : kStems) {
    if (lower.find(stem) != std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> maskSecretArgs(const std::vector<std::string>& args) {
  std::vector<std::string> masked;
  masked.reserve(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto equals = arg.find('=');
    if (isSecretFlag(arg)) {
      if (equals != std::string::npos) {
        masked.push_back(arg.substr(0, equals + 1) + std::string(kSecretMask));
        continue;
      }
      masked.push_back(arg);
      // The value is the next argument whatever it looks like: a password may
      // well begin with "--", and the runner takes it as the value.
      if (i + 1 < args.size()) {
        masked.emplace_back(kSecretMask);
        ++i;
      }
    } else if (arg == "--params" && i + 1 < args.size()) {
      masked.push_back(arg);
      masked.push_back(maskJsonField(args[++i], kConsolePasswordKey, kSecretMask));
    } else {
      masked.push_back(arg);
    }
  }
  return masked;
}

std::vector<std::string> maskSecretArgsForLog(const std::vector<std::string>& args) {
  auto masked = maskSecretArgs(args);
  for (auto& arg : masked) arg = singleLine(arg);
  return masked;
}

}  // namespace otx::runner
