// Rendering costs of the ui library: a help page of Markdown at a terminal
// width, and the styling and text helpers every frame uses.

#include <benchmark/benchmark.h>

#include <string>

#include "ui/layout.h"
#include "ui/markdown.h"
#include "ui/style.h"
#include "ui/text.h"

namespace {

// About the size of the largest help page (1.3 KB).
constexpr std::string_view kPage = R"(# Infrastructure summary

Your installation is made of the **infrastructure nodes** below. Each one is a
separate Linux host that OTX reaches over *SSH*; Sarvik runs the `qxadm` plans on
them in order.

## Node kinds

- **Primary server**: hosts the console, the certificate authority and the code
  that agents apply. It compiles catalogs for up to 2,500 agent nodes.
- **Primary server replica**: a standby copy of the primary server, kept in sync
  for disaster recovery. It can be promoted when the primary server fails.
- **Database server**: runs the TolvaneDB service that stores reports and facts
  for installations of 20,000 nodes or more.
- **Database replica**: a standby copy of the database server.
- **Compilers**: extra hosts that compile catalogs, each for up to 2,500 nodes.

## Supported systems

| System | Versions | Notes |
|--------|----------|-------|
| Red Hat Enterprise Linux | 8, 9 | x86_64 only |
| Ubuntu | 20.04, 22.04 | LTS releases |
| SUSE Linux Enterprise | 15 | SP4 and later |

> Check that every host can reach the primary server on ports 8140 and 8143
> before you start the installation, and that their clocks agree within a few
> seconds.

Read more at [the sizing guide](https://docs.example.com/quarion/sizing.html).
)";

// Renders kPage once per iteration at the wrap width given by the argument, 100 or 40 columns, so
// the cost at a wide and a narrow terminal can be compared.
void BM_MarkdownHelpPage(benchmark::State& state) {
  otx::ui::setColorEnv({otx::ui::ColorProfile::kTrueColor, true});
  otx::ui::MarkdownOptions opts;
  opts.style = otx::ui::darkMarkdownStyle();
  // state.range(0) is the value passed by Arg below, so it takes 100 in one run and 40 in the
  // other.
  opts.wordWrap = static_cast<int>(state.range(0));
  opts.documentMargin = 0;
  opts.linkUnderline = false;
  for (auto _ : state) {
    auto out = otx::ui::renderMarkdown(kPage, opts);
    // DoNotOptimize keeps the rendered string in use, so the call to renderMarkdown is not dropped
    // as dead code.
    benchmark::DoNotOptimize(out);
  }
  // The bytes counted are the Markdown source, about 1.3 KB per iteration, not the styled output,
  // so the reported rate is input handled per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kPage.size()));
}
BENCHMARK(BM_MarkdownHelpPage)->Arg(100)->Arg(40);

// A bordered, padded box of 20 lines: what a screen draws around a log.
void BM_StyleBorderedBox(benchmark::State& state) {
  otx::ui::setColorEnv({otx::ui::ColorProfile::kTrueColor, true});
  // The style is built once, outside the timed loop, so only render is measured.
  const auto box = otx::ui::Style()
                       .border(otx::ui::roundedBorder())
                       .borderForeground(otx::ui::Color::hex("#7D56F4"))
                       .paddingRight(2)
                       .foreground(otx::ui::Color::ansi256(252));
  std::string text;
  for (int k = 0; k < 20; ++k) text += "Starting task " + std::to_string(k) + " on primary.example.com\n";
  // Each of the 20 lines ends in a newline; dropping the last one leaves exactly 20 lines in the
  // box, with no empty line after them.
  text.pop_back();
  for (auto _ : state) {
    auto out = box.render(text);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_StyleBorderedBox);

// One short styled line: the commonest render call.
void BM_StyleShortLine(benchmark::State& state) {
  otx::ui::setColorEnv({otx::ui::ColorProfile::kTrueColor, true});
  // The style and the colour are made once, so each iteration times only the render of an
  // 18-character line.
  const auto red = otx::ui::Style().foreground(otx::ui::Color::hex("#FF0000"));
  for (auto _ : state) {
    auto out = red.render("- Invalid hostname");
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_StyleShortLine);

void BM_WrapParagraph(benchmark::State& state) {
  std::string text;
  // Each of the 20 repeats mixes escape codes, plain words and double-width CJK characters, so
  // wrapping at 60 columns meets all three kinds of text.
  for (int k = 0; k < 20; ++k) text += "\x1b[1mword\x1b[0m another 日本語 text ";
  for (auto _ : state) {
    auto out = otx::ui::wrap(text, 60);
    benchmark::DoNotOptimize(out);
  }
  // As for the Markdown page, the bytes counted are the input text, built once before the loop.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_WrapParagraph);

void BM_JoinHorizontal(benchmark::State& state) {
  std::string left, right;
  // The left block has 30 lines of differing width and the right block 30 one-character lines, so
  // the two columns have equal height.
  for (int k = 0; k < 30; ++k) left += "left column line " + std::to_string(k) + "\n";
  for (int k = 0; k < 30; ++k) right += "█\n";
  for (auto _ : state) {
    auto out = otx::ui::joinHorizontal(otx::ui::Pos::kTop, {left, right});
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_JoinHorizontal);

}  // namespace
