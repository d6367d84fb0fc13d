#include "wizard/screens/sizing/managing_nodes.h"

#include <array>
#include <utility>

#include "wizard/messages.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

const char* const kOptionKey = "managedNodesOption";
const char* const kCountKey = "managed_node_count";

constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kOptions{{
    {"Fewer than 2,000 nodes", "1999"},
    {"Up to 20,000 nodes", "19999"},
    {"More than 20,000 nodes", "20000"},
}};

std::vector<std::string> optionTexts() {
  std::vector<std::string> texts;
  for (auto [text, count] : kOptions) texts.emplace_back(text);
  return texts;
}

}  // namespace

std::string managedNodeCount(std::string_view option) {
  for (auto [text, count] : kOptions) {
    if (text == option) return std::string(count);
  }
  return {};
}

ManagingNodes::ManagingNodes()
    : frame_({.title = "Install - Managing nodes",
              .helpPage = "managingNodes.md",
              .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kBack, Control::kExit}),
              .stepScreen = true}),
      choices_(optionTexts()) {}

tea::Cmd ManagingNodes::init() { return frame_.request({kOptionKey, kCountKey}); }

// ENTER saves before moving on, so the next step's condition reads the new
// count; going back or leaving needs no such order.
tea::Next ManagingNodes::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    if (auto option = readText(data->values, kOptionKey)) choices_.selectOption(*option);
    return tea::stay();
  }
  if (choices_.update(msg)) return tea::stay();
  if (frame_.matches(Control::kContinue, msg)) {
    return tea::stay(saveThen(dataToSave(), nextScreenCmd()));
  }
  if (auto left = frame_.leave(msg, [this] { return dataToSave(); })) return std::move(*left);
  return tea::stay();
}

Values ManagingNodes::dataToSave() const {
  const std::string& option = choices_.selectedOption();
  return frame_.save({{kOptionKey, option}, {kCountKey, managedNodeCount(option)}});
}

std::string ManagingNodes::view() const {
  return frame_.view("How many nodes do you plan on managing?\n\n" + choices_.view());
}

}  // namespace otx::wizard
