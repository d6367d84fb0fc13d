/*
 * Plays a frame set at its rate. tick() schedules one tagged tick through the tick chain, update()
 * advances a frame on the chain's current tick and schedules the next, and view() draws the
 * current frame in the style. Each ready-made set pairs its frames with a frames-per-second rate.
 */
#include "ui/spinner.h"

namespace otx::ui {

namespace spinners {
SpinnerFrames line() { return {{"|", "/", "-", "\\"}, 10}; }
SpinnerFrames dots() { return {{"⠋", "⠙", "⠹", "⠸", "⠼", "⠴", "⠦", "⠧", "⠇", "⠏"}, 12}; }
SpinnerFrames points() { return {{"∙∙∙", "●∙∙", "∙●∙", "∙∙●"}, 7}; }
SpinnerFrames pulse() { return {{"▁", "▃", "▅", "▇", "▅", "▃"}, 8}; }
}  // namespace spinners

Spinner::Spinner(SpinnerFrames frames) : frames_(std::move(frames)) {}

void Spinner::setFrames(SpinnerFrames frames) {
  frames_ = std::move(frames);
  frame_ = 0;
}

std::chrono::steady_clock::duration Spinner::interval() const {
  // One frame lasts 1/fps seconds as a double, converted to clock units; 10 fps gives 100 ms.
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / frames_.fps));
}

tea::Cmd Spinner::tick() {
  // One frame, or a rate that is not positive (the negated test also covers NaN), has nothing to
  // animate. Stopping the chain makes any tick still pending stale.
  if (frames_.frames.size() < 2 || !(frames_.fps > 0)) {
    ticks_.stop();
    return {};
  }
  return ticks_.schedule(interval(), [](tea::TickTag tag, std::chrono::steady_clock::time_point at) {
    return SpinnerTickMsg{tag, at};
  });
}

tea::Cmd Spinner::update(const tea::Msg& msg) {
  const auto* t = std::any_cast<SpinnerTickMsg>(&msg);
  // Only the chain's current tag advances the spinner; other spinners' ticks and older ticks
  // return no command.
  if (t == nullptr || !ticks_.current(t->tag)) return {};
  if (frames_.frames.empty()) return {};
  // The modulo wraps after the last frame; with four frames, index 3 goes back to 0.
  frame_ = (frame_ + 1) % frames_.frames.size();
  return tick();
}

std::string Spinner::view() const {
  if (frames_.frames.empty()) return {};
  // The modulo keeps the index within the frame list before it is indexed.
  return style_.render(frames_.frames[frame_ % frames_.frames.size()]);
}

}  // namespace otx::ui
