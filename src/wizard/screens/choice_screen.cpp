#include "wizard/screens/choice_screen.h"

#include <utility>

#include "wizard/messages.h"

namespace otx::wizard {

std::function<std::string(const std::string&, int, const Values&)> questionThenList(std::string question) {
  return [question = std::move(question)](const std::string& list, int, const Values&) { return question + list; };
}

std::function<std::optional<int>(const Values&)> storedYesNo(std::string key) {
  return [key = std::move(key)](const Values& values) -> std::optional<int> {
    if (auto yes = readBool(values, key)) return *yes ? 0 : 1;
    return std::nullopt;
  };
}

std::function<Values(int)> yesNoAnswer(std::string key) {
  return [key = std::move(key)](int row) { return Values{{key, row == 0}}; };
}

ChoiceScreen::ChoiceScreen(ChoiceSetup setup)
    : setup_(std::make_shared<const ChoiceSetup>(std::move(setup))),
      frame_(setup_->frame),
      choices_(setup_->rows) {}

tea::Cmd ChoiceScreen::init() {
  return tea::batch({setup_->clearsOnInit ? tea::clearScreen() : tea::Cmd{},
                     setup_->asksStore ? frame_.request(setup_->storeKeys) : tea::Cmd{}});
}

tea::Next ChoiceScreen::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    stored_ = data->values;
    if (setup_->storedRow) {
      if (auto row = setup_->storedRow(stored_)) choices_.select(*row);
    }
    return tea::stay(setup_->clearsOnData ? tea::clearScreen() : tea::Cmd{});
  }
  if (choices_.update(msg)) return tea::stay();
  if (frame_.matches(Control::kContinue, msg)) {
    if (setup_->choose) return tea::stay(setup_->choose(choices_.selected(), saved()));
    return tea::stay(saveThen(saved(), nextScreenCmd()));
  }
  if (setup_->back && frame_.matches(Control::kBack, msg)) return tea::stay(setup_->back(saved()));
  if (setup_->exit && frame_.matches(Control::kExit, msg)) return tea::stay(setup_->exit(saved()));
  if (auto left = frame_.leave(msg, [this] { return saved(); })) return tea::stay(std::move(*left));
  return tea::stay();
}

Values ChoiceScreen::saved() const {
  return frame_.save(setup_->answer ? setup_->answer(choices_.selected()) : Values{});
}

std::string ChoiceScreen::view() const {
  return frame_.view(setup_->body(choices_.view(), choices_.selected(), stored_));
}

}  // namespace otx::wizard
