/*
 * Defines the node-count choice screen. kOptions pairs each row's text with the count string saved
 * alongside it. The row list, the stored-row lookup and the answer all index into that same table,
 * so a row number and a kOptions position are interchangeable.
 */
#include "wizard/screens/sizing/managing_nodes.h"

#include <array>
#include <optional>
#include <utility>

namespace otx::wizard {
namespace {

// The order here is the row order on screen, and the answer lambda turns a row back into an option
// by this position.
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
    // The match is exact and case-sensitive, so "more than 20,000 nodes" gives "".
    if (text == option) return std::string(count);
  }
  return {};
}

// ENTER saves before moving on, so the next step's condition reads the new
// count; going back or leaving needs no such order.
ManagingNodes::ManagingNodes()
    : ChoiceScreen({
          .frame = {.title = "Install - Managing nodes",
                    .helpPage = "managingNodes.md",
                    .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kBack, Control::kExit}),
                    .stepScreen = true},
          .rows = optionTexts(),
          .body = questionThenList("How many nodes do you plan on managing?\n\n"),
          .storeKeys = {kManagedNodesOptionKey, kManagedNodeCountKey},
          .storedRow = [](const Values& v) -> std::optional<int> {
            auto option = readText(v, kManagedNodesOptionKey);
            // The option guard ends the loop at once when no text is read, which gives nullopt.
            for (std::size_t i = 0; option && i < kOptions.size(); ++i) {
              if (kOptions[i].first == *option) return static_cast<int>(i);
            }
            return std::nullopt;
          },
          .answer =
              [](int row) {
                const std::string option(kOptions[static_cast<std::size_t>(row)].first);
                return Values{{kManagedNodesOptionKey, option}, {kManagedNodeCountKey, managedNodeCount(option)}};
              },
      }) {}

}  // namespace otx::wizard
