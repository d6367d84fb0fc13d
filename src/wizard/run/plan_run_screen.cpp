#include "wizard/run/plan_run_screen.h"

#include <algorithm>

#include "base/terminal_text.h"
#include "ui/help.h"
#include "ui/progress.h"
#include "ui/scroll_bar.h"
#include "ui/text.h"
#include "ui/theme.h"
#include "wizard/messages.h"
#include "wizard/toolkit/key_map.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

// A milestone row as wide as the frame's inside; a blank row in the dim style.
std::string rowText(const std::string& row, int width) {
  const int room = std::max(width - 2, 0);
  if (row.empty()) return ui::theme().dim.render(std::string(static_cast<std::size_t>(room), ' '));
  std::string shown = neutraliseForTerminal(row);
  const int cells = ui::displayWidth(shown);
  if (cells < room) shown.append(static_cast<std::size_t>(room - cells), ' ');
  return shown;
}

// What the bar counts, under it: the title's figure is the wizard's own
// place among its steps (the last but one), the bar the run's steps, and
// the two must not read as one figure saying two things.
std::string runStepsCaption(const ProgressBar& bar, bool estimated) {
  const int done = bar.currentProgress();
  const int total = bar.totalProgress();
  if (total <= 0) return {};
  return ui::theme().dim.render("Steps of this run: " + std::to_string(done) + (estimated ? " of about " : " of ") +
                                std::to_string(total));
}

}  // namespace

PlanRunScreen::PlanRunScreen(RunSetup setup, RunHooks hooks)
    : setup_(std::make_shared<const RunSetup>(std::move(setup))),
      hooks_(std::make_shared<const RunHooks>(std::move(hooks))),
      frame_({.title = setup_->title, .helpPage = "", .keys = createKeyLine({{Control::kScroll}})}),
      errorFrame_({.title = setup_->title, .helpPage = "", .keys = createKeyLine({{Control::kExit}})}),
      spinner_(ui::spinners::points()),
      width_(terminalWidth()) {
  syncFigures();
  viewport_.setStyle(ui::theme().box);
  resize(terminalWidth(), terminalHeight());
}

// The first showing of a visit asks for the run's values; a later one (an
// overlay closed) picks the run up where it is, or asks again when the setup
// runs once an answer.
tea::Cmd PlanRunScreen::init() {
  std::vector<tea::Cmd> cmds{tea::clearScreen(), spinner_.tick()};
  if (!run_) {
    newRun();
    cmds.push_back(getDataCmd(setup_->keys));
  } else if (run_->phase() == PlanRun::Phase::kRunning) {
    cmds.push_back(run_->pump().rearm());
  } else if (setup_->runPerAnswer) {
    cmds.push_back(getDataCmd(setup_->keys));
  }
  syncFigures();
  return tea::batch(std::move(cmds));
}

void PlanRunScreen::newRun() { run_ = std::make_shared<PlanRun>(setup_, hooks_, std::max(width_ - kBarMargin, 0)); }

void PlanRunScreen::resize(int width, int height) {
  width_ = width;
  const int introRows = static_cast<int>(std::count(setup_->intro.begin(), setup_->intro.end(), '\n'));
  viewport_.setSize(std::max(width - 3, 0), std::max(height - kOtherRows - introRows, 3));
  if (run_) run_->bar().fitTo(width - 16);
  rowsChanged_ = true;
}

tea::Next PlanRunScreen::update(const tea::Msg& msg) {
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    resize(size->width, size->height);
    return tea::stay(tea::clearScreen());
  }
  if (std::any_cast<ui::SpinnerTickMsg>(&msg)) {
    tea::Cmd next = spinner_.update(msg);
    return tea::stay(tea::batch({std::move(next), run_ ? run_->bar().tick() : tea::Cmd{}}));
  }
  if (std::any_cast<ui::ProgressFrameMsg>(&msg)) return tea::stay(run_ ? run_->bar().frameUpdate(msg) : tea::Cmd{});
  const bool startError = run_ && run_->phase() == PlanRun::Phase::kStartError;
  if (auto used = (startError ? errorFrame_ : frame_).handle(msg)) return tea::stay(std::move(*used));
  if (std::any_cast<tea::KeyMsg>(&msg)) {
    // The start-error view offers only the way out.
    if (startError) return tea::stay(errorFrame_.matches(Control::kExit, msg) ? goToWarningScreenCmd() : tea::Cmd{});
    if (frame_.matches(Control::kScroll, msg)) {
      syncRows();
      viewport_.update(msg);
    }
    return tea::stay();
  }
  return run_ ? handleRun(msg) : tea::stay();
}

tea::Next PlanRunScreen::handleRun(const tea::Msg& msg) {
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    // Data answers meant for other screens pass by here too: only the first
    // answer of the visit starts the run (or, when the setup runs once an
    // answer, one that finds no run going).
    const auto phase = run_->phase();
    const bool going = phase == PlanRun::Phase::kStarting || phase == PlanRun::Phase::kRunning;
    if (phase != PlanRun::Phase::kWaitingForData && (!setup_->runPerAnswer || going)) return tea::stay();
    // The previous step's answer can still be on its way when this screen
    // shows; only the run's own request asks for "config".
    if (!data->values.contains(kConfigKey)) return tea::stay();
    if (phase != PlanRun::Phase::kWaitingForData) newRun();
    run_->receive(data->values);
    syncFigures();
    return tea::stay(tea::send(StartRunMsg{run_.get()}));
  }
  if (auto* start = std::any_cast<StartRunMsg>(&msg)) {
    if (start->run != run_.get() || run_->phase() != PlanRun::Phase::kStarting) return tea::stay();
    return tea::stay(run_->start());
  }
  if (auto* mail = std::any_cast<MailMsg>(&msg)) {
    if (run_->phase() != PlanRun::Phase::kRunning || !run_->pump().owns(*mail)) return tea::stay();
    if (run_->takeLines()) rowsChanged_ = true;
    if (run_->pump().finished()) {
      // The status comes once the runner has been waited for: wait off the
      // event loop.
      return tea::stay([run = run_]() -> tea::Msg { return RunEndedMsg{run.get(), run->pump().exitStatus()}; });
    }
    return tea::stay(run_->pump().wait());
  }
  if (auto* ended = std::any_cast<RunEndedMsg>(&msg)) {
    if (ended->run != run_.get() || run_->phase() != PlanRun::Phase::kRunning) return tea::stay();
    return end(ended->exitStatus);
  }
  return tea::stay();
}

// The outcome screen takes this screen's place in the step and shows on top.
tea::Next PlanRunScreen::end(int exitStatus) {
  RunOutcome outcome = run_->finish(exitStatus);
  // After a hang-up nobody is there to read an outcome screen: the record is
  // written, and the program ends (through the quit path, so the session
  // record is written too).
  if (run_->hungUp()) return tea::stay(tea::quit());
  if (setup_->conclude) return tea::stay(setup_->conclude(outcome));
  tea::Model next = exitStatus == 0 ? setup_->success(outcome) : setup_->failure(outcome);
  tea::Cmd push = gotoSubscreenCmd(next);
  return tea::Next(std::move(push), std::make_unique<tea::Model>(std::move(next)));
}

void PlanRunScreen::syncFigures() {
  const bool own = setup_->stepFigures && run_;
  for (ScreenFrame* frame : {&frame_, &errorFrame_}) {
    frame->setFigures(own ? run_->stepNumber() : 98, own ? run_->totalSteps() : 100);
  }
}

void PlanRunScreen::syncRows() const {
  if (!rowsChanged_) return;
  rowsChanged_ = false;
  std::string text;
  if (run_) {
    for (const auto& row : run_->rows()) {
      if (!text.empty()) text += '\n';
      text += rowText(row, width_);
    }
  } else {
    for (std::size_t i = 0; i < PlanRun::kBlankRows; ++i) text += (i ? "\n" : "") + rowText({}, width_);
  }
  viewport_.setContent(text);
  // The milestones take the room the activity line, the bar's caption, the
  // intro and the key help leave.
  frame_.fitBox(viewport_, std::string(setup_->showBar ? "\n\n\n" : "\n\n") + setup_->intro, "\n");
  viewport_.gotoBottom();
}

std::string PlanRunScreen::startErrorView() const {
  const std::string body = "💔 Something went wrong!\n\n" + run_->startError() + "\n" +
                           "Please check the full logs here " + run_->logFilePath() + " for more information.";
  return errorFrame_.view(body);
}

std::string PlanRunScreen::view() const {
  if (run_ && run_->phase() == PlanRun::Phase::kStartError) return startErrorView();
  syncRows();
  std::string body = spinner_.view() + setup_->activity;
  if (setup_->showBar) {
    const int barWidth = run_ ? run_->bar().width() : 0;
    const int gap = width_ - (barWidth + 38);
    if (gap > 0) body.append(static_cast<std::size_t>(gap), ' ');
    if (run_) body += run_->bar().view();
  }
  body += "\n";
  if (setup_->showBar) body += (run_ ? runStepsCaption(run_->bar(), setup_->fixedTotal <= 0) : "") + "\n";
  body += "\n" + setup_->intro;
  body += ui::addScrollBar(viewport_) + "\n";
  return frame_.view(body);
}

}  // namespace otx::wizard
