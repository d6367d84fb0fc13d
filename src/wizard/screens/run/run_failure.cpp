/*
 * Shows a failed run as an overlay: a headline, a scrolling box with the runner's last lines, and
 * the texts and paths below it. The box content is rendered once in the constructor, and later
 * `fitViewport` calls only change the box size. `update` handles messages in a fixed order: resize
 * first, then the frame, then retry, then exit, and any other key scrolls the box. FailureTexts
 * decides the titles, the figures and what retry does.
 */
#include "wizard/screens/run/run_failure.h"

#include <algorithm>

#include "ui/markdown.h"
#include "ui/scroll_bar.h"
#include "ui/text.h"
#include "ui/theme.h"
#include "wizard/messages.h"
#include "wizard/run/run_text.h"
#include "wizard/screens/run/retry_run.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

// Rows the texts around the frame take.
constexpr int kOtherRows = 17;

// The lines as the operator reads them: cleaned as the log keeps them, made
// harmless for the terminal, and drawn as Markdown (a line starting with "#"
// is a heading), each line kept on its own.
std::string renderLines(const std::vector<std::string>& lines, int width) {
  // Only the last kShownLines are kept. For kShownLines + 5 lines, `first` is 5; with fewer lines
  // it is 0 and every line is kept.
  const std::size_t first = lines.size() > RunFailure::kShownLines ? lines.size() - RunFailure::kShownLines : 0;
  std::string joined;
  for (std::size_t i = first; i < lines.size(); ++i) {
    // Lines are joined with line breaks between them and none at the end, which keeps the box as
    // tall as its lines.
    if (i > first) joined += '\n';
    joined += cleanForScreen(lines[i]);
  }
  ui::MarkdownOptions options;
  // Two columns are left for the frame, and the width never drops below 1; a width of 2 or less
  // wraps at 1.
  options.wordWrap = std::max(width - 2, 1);
  options.preserveNewLines = true;
  auto rendered = ui::renderMarkdown(joined, options);
  // If Markdown rendering gives no result, the cleaned plain text is shown instead.
  return rendered ? *rendered : joined;
}

}  // namespace

// The figures value -1 marks the run as interrupted in the title. The empty `retry` makes CTRL+R
// open RetryRun in install mode.
FailureTexts installFailureTexts() {
  return {.title = "Install - Review and install",
          .headline = "❌ Your installation is incomplete.\n",
          .advice = "View the details of the installation log to understand what went wrong. To retry "
                    "installation, press CTRL+R.\n\n",
          .paramsIntro = "The parameters used for this installation can be found here: \n",
          .retryMode = Mode::kInstall,
          .figures = -1,
          .retry = {}};
}

RunFailure::RunFailure(FailureTexts texts, const std::vector<std::string>& lines, std::string logFilePath,
                       std::string paramsFilePath)
    : texts_(std::move(texts)),
      logFilePath_(std::move(logFilePath)),
      paramsFilePath_(std::move(paramsFilePath)),
      frame_({.title = texts_.title,
              .helpPage = {},
              .keys = createKeyMap({Control::kScroll, Control::kExit, Control::kRetry}, HelpEntry::kHidden),
              .saveToggleAtOnce = true}) {
  // The same value goes to both figures, so -1 shows the run as interrupted and 0 shows no
  // figures.
  frame_.setFigures(texts_.figures, texts_.figures);
  viewport_.setStyle(ui::theme().box);
  // The lines are rendered once, at the terminal width of this moment; a later resize refits the
  // box but does not re-render the lines.
  viewport_.setContent(renderLines(lines, terminalWidth()));
  fitViewport(terminalWidth(), terminalHeight());
}

// The box is as tall as the runner's lines, up to the room the texts around
// it leave.
void RunFailure::fitViewport(int width, int height) {
  // On an 80x24 terminal the box is 77 wide and 7 tall (24 - 17). On a terminal 10 rows high, 10 -
  // 17 is negative, so the height is held at the minimum of 3.
  viewport_.setSize(std::max(width - 3, 0), std::max(height - kOtherRows, 3));
  // The frame gets the headline above the box and the texts below it when it fits the box.
  frame_.fitBox(viewport_, texts_.headline, below());
}

std::string RunFailure::below() const {
  // Only the advice is word-wrapped; the paths are added unwrapped on their own lines.
  std::string text = "\n\n" + ui::wordWrap(texts_.advice, terminalWidth());
  text += "The log file is located here: \n" + logFilePath_ + "\n\n";
  // An empty paramsIntro leaves out the parameters line completely.
  if (!texts_.paramsIntro.empty()) text += texts_.paramsIntro + paramsFilePath_ + "\n";
  return text;
}

// The screen is cleared on entry, and the test counts this as one of the clear requests.
tea::Cmd RunFailure::init() { return tea::batch({tea::clearScreen(), frame_.request({})}); }

tea::Next RunFailure::update(const tea::Msg& msg) {
  // A resize updates the frame, refits the box and clears the screen. The frame's result is
  // ignored here, so a resize never returns early before the refit.
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    frame_.handle(msg);
    fitViewport(size->width, size->height);
    return tea::stay(tea::clearScreen());
  }
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (frame_.matches(Control::kRetry, msg)) {
    // A set `retry` in the texts replaces the default retry overlay.
    if (texts_.retry) return tea::stay(texts_.retry());
    return tea::stay(gotoSubscreenCmd(tea::Model(RetryRun(texts_.retryMode))));
  }
  if (frame_.matches(Control::kExit, msg)) return tea::stay(goToWarningScreenCmd());
  // Only keys the frame and the controls above left unused reach the box, where they scroll it;
  // other messages are dropped.
  if (std::any_cast<tea::KeyMsg>(&msg)) viewport_.update(msg);
  return tea::stay();
}

std::string RunFailure::view() const {
  return frame_.view(texts_.headline + ui::addScrollBar(viewport_) + below());
}

}  // namespace otx::wizard
