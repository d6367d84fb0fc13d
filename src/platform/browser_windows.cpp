#include <thread>

#include "platform/browser.h"
#include "platform/process.h"

namespace otx::platform {

Status openBrowser(std::string_view url) {
  if (!url.starts_with("https://") && !url.starts_with("http://"))
    return fail("not a web address: " + std::string(url));
  Process process(ProcessOptions{"rundll32", {"url.dll,FileProtocolHandler", std::string(url)}, {}});
  process.setStdout(OutputMode::kDiscard);
  process.setStderr(OutputMode::kDiscard);
  if (auto started = process.start(); !started) return started;
  // Not waited for here: a background thread collects the handler's end.
  std::thread([p = std::move(process)]() mutable { (void)p.wait(); }).detach();
  return {};
}

}  // namespace otx::platform
