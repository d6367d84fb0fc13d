/*
 * Builds the hooks that call the real runner library, and asks the runner its version through any
 * set of hooks, including a test's.
 */
#include "wizard/screens/runner_install/runner_hooks.h"

#include "runner/sarvik_get.h"
#include "runner/sarvik_version.h"

namespace otx::wizard {

// Each lambda only forwards to the runner library, and the pause keeps its default of 500 ms.
RunnerHooks RunnerHooks::real() {
  return {.version = [] { return runner::getSarvikVersion(); },
          .supported = [](std::string_view v) { return runner::isSarvikVersionSupported(v); },
          .startDownload =
              [](ChannelPtr<double> progress, ChannelPtr<std::string> reason) {
                runner::sarvik_get::startSarvikDownload(std::move(progress), std::move(reason));
              },
          .startInstall =
              [](ChannelPtr<double> progress, ChannelPtr<std::string> output) {
                runner::sarvik_get::startInstallSarvik(std::move(progress), std::move(output));
              }};
}

RunnerVersion queryRunner(const RunnerHooks& hooks) {
  // A missing version hook gives empty text, and a missing supported hook makes the answer
  // unsupported.
  RunnerVersion v{.text = hooks.version ? hooks.version() : std::string()};
  v.supported = hooks.supported && hooks.supported(v.text);
  return v;
}

}  // namespace otx::wizard
