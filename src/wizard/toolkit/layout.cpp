#include "wizard/toolkit/layout.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/tty.h"
#include "ui/page.h"
#include "ui/text.h"
#include "ui/theme.h"

namespace otx::wizard {
namespace {

// Written by the event loop's size handling, read by views on the same
// thread; atomic so that a size noted from another thread is never torn.
std::atomic<int> gWidth{0};
std::atomic<int> gHeight{0};

constexpr int kDefaultWidth = 100;
constexpr int kDefaultHeight = 30;

}  // namespace

void noteTerminalSize(int width, int height) {
  gWidth = width;
  gHeight = height;
}

int terminalWidth() {
  if (const int w = gWidth; w > 0) return w;
  const int w = platform::stdoutTerminalSize().width;
  return w > 0 ? w : kDefaultWidth;
}

int terminalHeight() {
  if (const int h = gHeight; h > 0) return h;
  const int h = platform::stdoutTerminalSize().height;
  return h > 0 ? h : kDefaultHeight;
}

std::string printWithLayout(std::string_view title, std::string_view body, std::string_view footer) {
  const std::string styledTitle = title.empty() ? std::string() : ui::theme().title.render(title);
  return ui::Page{styledTitle, std::string(body), std::string(footer)}.render(terminalWidth(), terminalHeight());
}

std::string getTitle(std::string_view title, int step, int total) {
  std::string progress;
  if (step == -1 || total == -1) {
    progress = "Progress: Interrupted";
  } else if (step > 0 && total > 0) {
    const int percent = static_cast<int>(static_cast<double>(step) / total * 100 + 0.5);
    progress = "Progress: " + std::to_string(percent) + "%";
  }
  // At least one blank between the two, so a long title never runs into the progress.
  const int minGap = progress.empty() ? 0 : 1;
  const int gap = std::max(terminalWidth() - ui::displayWidth(title) - ui::displayWidth(progress), minGap);
  return std::string(title) + std::string(static_cast<std::size_t>(gap), ' ') + progress;
}

std::string errorStyle(std::string_view text) { return ui::theme().error.render(text); }

std::string_view modeTitle(std::string_view mode) {
  if (mode == "install") return "Install";
  if (mode == "upgrade") return "Upgrade";
  return mode;
}

}  // namespace otx::wizard
