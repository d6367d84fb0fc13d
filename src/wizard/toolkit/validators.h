#pragma once
// Checks of what the operator types into the wizard's fields.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/host_name.h"  // isValidFqdn, the host fields' check

namespace otx::wizard {

// A login name: a lower-case letter or underscore, then up to 31 lower-case
// letters, digits, underscores or hyphens, or up to 30 and a final "$".
bool isValidUsername(std::string_view name);
// What is wrong with `name` as a login name, said so the operator can mend
// it ("You must provide an SSH username" when it is empty); nullopt when it
// is valid.
std::optional<std::string> usernameProblem(std::string_view name);

// A decimal integer with an optional sign, nothing else. The error reads
// "failed to convert string to integer: ..." and says why.
Status digitValidator(std::string_view text);

using LineTest = std::function<bool(std::string_view)>;

// The numbers (from 1, as decimal texts) of the non-empty lines of `text`
// that fail `test`; empty lines keep their number but are never listed.
std::vector<std::string> validateTextarea(const LineTest& test, std::string_view text);
// The same for the non-empty lines that pass.
std::vector<std::string> getValidCompilers(const LineTest& test, std::string_view text);

}  // namespace otx::wizard
