// The widget gallery in a pseudo-terminal, read as a person would read it.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/pty_driver.h"

namespace {

using otx::testing::PtyDriver;
using otx::testing::VtScreen;

// The gallery of the build tree this test binary belongs to (build/<x>/tests/e2e_tests).
std::string galleryPath() {
  if (const char* dir = std::getenv("OTX_BINARY_DIR")) return std::string(dir) + "/tools/ui-gallery/ui-gallery";
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path().parent_path() / "tools/ui-gallery/ui-gallery").string();
}

struct Size {
  int cols, rows;
};

PtyDriver::Options galleryAt(int cols, int rows) {
  PtyDriver::Options o;
  o.argv = {galleryPath()};
  o.cols = cols;
  o.rows = rows;
  return o;
}

class GalleryTest : public ::testing::TestWithParam<Size> {
 protected:
  PtyDriver::Options options() const {
    return galleryAt(GetParam().cols, GetParam().rows);
  }
};

// The footer is the key help drawn from the gallery's bindings, on the last row.
bool footerReads(const VtScreen& s, const std::string& text) {
  return s.row(s.rows() - 1).find(text) != std::string::npos;
}

TEST_P(GalleryTest, WalksThroughEverySectionAndQuits) {
  PtyDriver d(options());
  ASSERT_TRUE(d.waitFor("Bindings carry their own help text."));
  const auto& s = d.screen();
  EXPECT_TRUE(s.altScreen());
  EXPECT_EQ(s.row(0), "Keys List Input Area Spinner Bars Pages");
  EXPECT_TRUE(s.cell(0, 0).reverse);    // the current section
  EXPECT_FALSE(s.cell(0, 10).reverse);  // "Input"
  EXPECT_TRUE(footerReads(s, "q quit"));
  EXPECT_TRUE(d.waitFor("CTRL+K: show keyboard shortcuts")) << d.screenText();

  // The choice list and a log with its scroll bar.
  d.press("tab");
  ASSERT_TRUE(d.waitFor("[*] Yes, I would like to set up"));
  d.press("down");
  ASSERT_TRUE(d.waitFor("[ ] Yes, I would like to set up"));
  EXPECT_TRUE(d.waitFor("[*] No, I do not want")) << d.screenText();
  EXPECT_TRUE(footerReads(s, "↓ down"));

  // Text fields: typing, a refused keystroke, password echo.
  d.press("tab");
  ASSERT_TRUE(d.waitFor("Host     > primary.example.com"));
  EXPECT_TRUE(s.cell(0, 10).reverse);
  EXPECT_TRUE(footerReads(s, "ctrl+c quit"));
  d.type("db01.example.com");
  ASSERT_TRUE(d.waitFor("host = db01.example.com"));
  d.press("down");
  d.type("12a3");
  ASSERT_TRUE(d.waitFor("Count    > 123"));
  EXPECT_TRUE(d.waitFor("count: ok")) << d.screenText();
  d.press("down");
  d.type("s3cr3t");
  ASSERT_TRUE(d.waitFor("password: 6 characters"));
  EXPECT_TRUE(d.waitFor("Password > ******")) << d.screenText();
  EXPECT_EQ(d.output().find("s3cr3t"), std::string::npos);

  // Text area: lines and the cursor position.
  d.press("tab");
  ASSERT_TRUE(d.waitFor("Hosts, one per line:"));
  d.type("a.example.com");
  d.press("enter");
  d.type("b.example.com");
  ASSERT_TRUE(d.waitFor("line 2, column 14"));
  EXPECT_TRUE(d.waitFor("> a.example.com\n> b.example.com")) << d.screenText();

  // Spinners turn by themselves.
  d.press("tab");
  ASSERT_TRUE(d.waitFor("points"));
  const std::string first = s.row(3);
  EXPECT_TRUE(d.waitUntil([&](const VtScreen& v) { return v.row(3) != first; }));

  // Progress bars glide to the target.
  d.press("tab");
  ASSERT_TRUE(d.waitFor("target 0%"));
  for (int i = 0; i < 5; ++i) d.press("right");
  ASSERT_TRUE(d.waitFor("target 50%"));
  EXPECT_TRUE(d.waitUntil([](const VtScreen& v) {
    return v.row(3).ends_with(" 50%") && v.row(4).ends_with(" 50%");
  }));
  EXPECT_TRUE(s.row(5).ends_with(" 25%"));

  // The wizard's help pages, rendered for the terminal.
  d.press("tab");
  ASSERT_TRUE(d.waitFor("P1Compilers.md (1/25)"));
  EXPECT_TRUE(d.waitFor("Compilers")) << d.screenText();
  d.press("up");
  ASSERT_TRUE(d.waitFor("(25/25)"));

  d.press("q");
  EXPECT_EQ(d.waitExit(), 0);
  EXPECT_FALSE(d.screen().altScreen());
  EXPECT_TRUE(d.screen().cursorVisible());
}

INSTANTIATE_TEST_SUITE_P(Sizes, GalleryTest, ::testing::Values(Size{100, 30}, Size{40, 10}),
                         [](const auto& info) {
                           return std::to_string(info.param.cols) + "x" + std::to_string(info.param.rows);
                         });

TEST(Gallery, LaysItselfOutAgainAfterAResize) {
  PtyDriver d(galleryAt(100, 30));
  ASSERT_TRUE(d.waitFor("Bindings carry their own help text."));
  EXPECT_TRUE(footerReads(d.screen(), "q quit"));
  d.resize(40, 10);
  // The full form of the sample is cut at the narrower width.
  EXPECT_TRUE(d.waitFor("    ↑↓: navigate                …"));
  // The footer stays on the new last row right after the resize.
  EXPECT_TRUE(d.waitUntil([](const VtScreen& v) { return footerReads(v, "q quit"); })) << d.screenText();
  // And on the next frames too.
  d.press("tab");
  EXPECT_TRUE(d.waitUntil([](const VtScreen& v) { return footerReads(v, "pgdn scroll down"); })) << d.screenText();
  d.press("tab");
  EXPECT_TRUE(d.waitUntil([](const VtScreen& v) { return footerReads(v, "ctrl+c quit"); })) << d.screenText();
  EXPECT_EQ(d.screen().row(0), "Keys List Input Area Spinner Bars Pages");
  d.press("ctrl+c");
  EXPECT_EQ(d.waitExit(), 0);
}

TEST(Gallery, CtrlCQuitsWhileAFieldHasTheFocusAndQIsText) {
  PtyDriver d(galleryAt(100, 30));
  ASSERT_TRUE(d.waitFor("Bindings carry their own help text."));
  d.press("tab");
  d.press("tab");
  ASSERT_TRUE(d.waitFor("Host     >"));
  d.type("q");
  ASSERT_TRUE(d.waitFor("host = q"));
  d.press("ctrl+c");
  EXPECT_EQ(d.waitExit(), 0);
}

TEST(Gallery, TerminationSignalRestoresTheScreen) {
  PtyDriver d(galleryAt(100, 30));
  ASSERT_TRUE(d.waitFor("Bindings carry their own help text."));
  for (int i = 0; i < 4; ++i) d.press("tab");  // spinners running
  ASSERT_TRUE(d.waitFor("points"));
  d.signal(SIGTERM);
  const auto status = d.waitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(d.screen().altScreen());
  EXPECT_TRUE(d.screen().cursorVisible());
}

}  // namespace
