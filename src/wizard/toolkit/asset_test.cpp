/*
 * Tests help-page lookup over a hand-built page table, and the markdown views that show pages.
 * gzip builds the table's data with the same 16 + MAX_WBITS wrapper the lookup expects; the view
 * tests set a terminal size with noteTerminalSize and reset it to 0 x 0 at the end, so later tests
 * do not inherit it.
 */
#include "wizard/toolkit/asset.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

#include "ui/text.h"
#include "wizard/toolkit/layout.h"
#include "wizard/toolkit/help_page.h"
#include "wizard/toolkit/markdown_view.h"

namespace otx::wizard {
namespace {

std::vector<unsigned char> gzip(std::string_view text) {
  z_stream zs{};
  EXPECT_EQ(deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives the most output one Z_FINISH call can need, 32 spare bytes are added, and
  // the vector is cut to total_out once the stream is finished.
  std::vector<unsigned char> out(deflateBound(&zs, static_cast<uLong>(text.size())) + 32);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  zs.avail_in = static_cast<uInt>(text.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

TEST(Asset, LooksPagesUpByExactName) {
  const auto page = gzip("# Sessions\n\nPick one.\n");
  const auto nested = gzip("nested");
  // "cut" keeps only the first half, so inflation runs out of input; "corrupt" flips byte 12, past
  // the 10-byte gzip header and inside the compressed data.
  auto cut = page;
  cut.resize(cut.size() / 2);
  auto corrupt = page;
  corrupt[12] ^= 0xff;
  const EmbeddedPage pages[] = {{"loadsession.md", page}, {"dir/page.md", nested}, {"cut.md", cut},
                                {"corrupt.md", corrupt}};

  EXPECT_EQ(asset("loadsession.md", pages).value(), "# Sessions\n\nPick one.\n");
  EXPECT_EQ(asset("dir\\page.md", pages).value(), "nested") << "backslashes read as slashes";

  const auto missing = asset("loadSession.md", pages);
  ASSERT_FALSE(missing) << "names compare exactly";
  EXPECT_EQ(missing.error().message(), "There is no help page named \"loadSession.md\".");
  // An empty name matches no page.
  EXPECT_FALSE(asset("", pages));
  for (const char* broken : {"cut.md", "corrupt.md"}) {
    const auto r = asset(broken, pages);
    ASSERT_FALSE(r) << broken;
    EXPECT_TRUE(r.error().message().starts_with("The help page \"" + std::string(broken) + "\" cannot be read: "))
        << r.error().message();
  }
}

TEST(MarkdownView, PageCutToTheTerminalHeightMinusFive) {
  noteTerminalSize(30, 10);
  std::string page = "# Title\n\n";
  for (int i = 1; i <= 20; ++i) page += "- item " + std::to_string(i) + "\n";
  const std::string view = ui::stripAnsi(markdownViewPort(page));
  EXPECT_TRUE(view.ends_with("\n"));
  // The page has 22 lines; a height of 10 leaves 10 - 5 = 5 of them.
  EXPECT_EQ(ui::blockHeight(view), 6) << "5 lines and the final line break";
  EXPECT_TRUE(view.starts_with("# Title")) << "no leading blank line, no margin";
  EXPECT_LE(ui::blockWidth(view), 30);
  noteTerminalSize(0, 0);
}

TEST(MarkdownView, HelpViewOfAnUnknownPageSaysSoInsideTheFrame) {
  noteTerminalSize(60, 12);
  const std::string view = ui::stripAnsi(HelpPage("Install - Version", "nope.md").view(2, 4));
  EXPECT_TRUE(view.starts_with("Install - Version - Help")) << view;
  EXPECT_NE(view.find("There is no help page named \"nope.md\"."), std::string::npos) << view;
  EXPECT_TRUE(view.ends_with("Press any key to return")) << view;
  // The frame fills the whole noted height of 12 rows even for an error text.
  EXPECT_EQ(ui::blockHeight(view), 12);
  noteTerminalSize(0, 0);
}

TEST(MarkdownView, RendererForScreensWrapsNarrowerAndKeepsLineBreaks) {
  const auto renderer = initRenderer(25);
  // A width of 25 gives wrapping at 20, five columns narrower.
  EXPECT_EQ(renderer.options().wordWrap, 20);
  EXPECT_TRUE(renderer.options().preserveNewLines);
  const auto text = renderer.render("one\ntwo");
  ASSERT_TRUE(text);
  EXPECT_NE(ui::stripAnsi(*text).find("one\n"), std::string::npos) << *text;
}

}  // namespace
}  // namespace otx::wizard
