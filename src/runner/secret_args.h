#pragma once
// Runner arguments as they may be shown: the one rule that decides which
// values are secret. "Sarvik flags:", the debug line of the runner's command
// and the dry run's report all mask through here.

#include <string>
#include <string_view>
#include <vector>

namespace otx::runner {

// The mask that stands for a secret in shown text.
inline constexpr std::string_view kSecretMask = "********";

// True for a flag whose name (leading dashes removed, up to any "=", any
// case) holds "pass", "pwd", "secret", "token" or "credential":
// "--password", "--sshpass", "--PASSWD", "--api-token=x", "--credentials".
// Arguments that do not begin with "-" are not flags.
bool isSecretFlag(std::string_view arg);

// The arguments with every secret masked, bytes otherwise unchanged (so the
// result can still be quoted exactly): the value of a secret flag, which is
// the text after its "=" or else the next argument whatever it looks like
// (even "--x"), and inside the value after "--params" the value of every
// "console_password" member.
std::vector<std::string> maskSecretArgs(const std::vector<std::string>& args);

// maskSecretArgs() with line breaks and other controls escaped in each
// argument (singleLine), so that a logged argument list stays one record.
std::vector<std::string> maskSecretArgsForLog(const std::vector<std::string>& args);

}  // namespace otx::runner
