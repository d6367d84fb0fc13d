#pragma once
// The wizard program's message filter: when the main model is about to quit,
// the data store is written to ".lastsession" (password sealed) first.

#include <string>

#include "tea/program.h"
#include "wizard/password_crypt.h"

namespace otx::wizard {

// Writes the record to `recordPath` on the quit message; every message passes
// unchanged. A record that cannot be written is skipped silently.
tea::MessageFilter sessionFilter(KeySource key, std::string recordPath = ".lastsession");

}  // namespace otx::wizard
