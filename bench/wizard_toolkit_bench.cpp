// Cost of what every wizard screen draws: the page frame, the key help, and
// a help page (decompressed and rendered on every frame it shows).

#include <benchmark/benchmark.h>

#include <string>

#include "ui/page.h"
#include "ui/selection_list.h"
#include "wizard/toolkit/help_menu.h"
#include "wizard/toolkit/key_map.h"
#include "wizard/toolkit/layout.h"
#include "wizard/toolkit/help_page.h"
#include "wizard/toolkit/markdown_view.h"

namespace {

namespace ui = otx::ui;
namespace wizard = otx::wizard;
using enum wizard::Control;

// A choice screen's key press and the frame after it, at 100x30.
void BM_ChoiceScreenKeyAndFrame(benchmark::State& state) {
  wizard::noteTerminalSize(100, 30);
  const auto keys = wizard::createKeyMap({kUpDownNav, kContinue, kBack, kExit});
  const ui::Help help = wizard::styleHelpMenu();
  ui::SelectionList list({"Yes, I would like to set up disaster recovery.",
                          "No, I do not want to set up disaster recovery at this time."});
  const otx::tea::KeyMsg down{"down"};
  for (auto _ : state) {
    list.update(down);
    benchmark::DoNotOptimize(wizard::printWithLayout(
        wizard::getTitle("Install - Disaster recovery", 6, 17),
        "You can set up disaster recovery to help ensure your systems can fail over to a replica of your "
        "primary server.\n\nDo you want to set up disaster recovery for this QX installation?\n\n" +
            list.view(),
        help.view(keys)));
  }
}
BENCHMARK(BM_ChoiceScreenKeyAndFrame);

// The largest help page opened at 100x30: lookup, gunzip, Markdown, frame.
void BM_HelpPageFrame(benchmark::State& state) {
  wizard::noteTerminalSize(100, 30);
  for (auto _ : state) {
    wizard::HelpPage page("Install - Infrastructure summary", "P1Summary.md");
    benchmark::DoNotOptimize(page.view(6, 17));
  }
}
BENCHMARK(BM_HelpPageFrame);

// The frame alone over a body taller than the terminal, at 250x80.
void BM_PageRenderLarge(benchmark::State& state) {
  std::string body;
  for (int i = 0; i < 200; ++i) body += "Starting step " + std::to_string(i) + " of the install plan on host.example.com\n";
  const ui::Page page{"Install - Progress", body, "CTRL+K: show keyboard shortcuts  CTRL+H: help"};
  for (auto _ : state) benchmark::DoNotOptimize(page.render(250, 80));
}
BENCHMARK(BM_PageRenderLarge);

}  // namespace
