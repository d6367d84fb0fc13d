/*
 * Builds the one Theme the program draws with and hands it out from a function-local static. build
 * fills the palette first because the named styles below are made from its entries.
 * Color::adaptive takes a light-background colour and then a dark-background one; the theme test
 * expects caution to render 214 on dark and 130 on light. The markdown and file-picker colours use
 * fixed 256-colour indexes, with separate markdown sets for dark and light backgrounds.
 */
#include "ui/theme.h"

namespace otx::ui {
namespace {

Theme build() {
  Theme t;
  // A short alias; every palette entry must be set before the styles that read c.muted, c.error
  // and the rest.
  Palette& c = t.colors;
  c.accent = Color::adaptive(Color::hex("#5A48D8"), Color::hex("#7D6BF0"));
  c.accentEnd = Color::adaptive(Color::hex("#C8359F"), Color::hex("#EE6FF8"));
  c.error = Color::hex("#FF0000");
  c.success = Color::adaptive(Color::hex("#1E8A3A"), Color::hex("#4FD16B"));
  c.muted = Color::adaptive(Color::hex("#767676"), Color::hex("#8A8A8A"));
  c.placeholder = Color::adaptive(Color::hex("#9A9A9A"), Color::hex("#6C6C6C"));
  c.track = Color::adaptive(Color::hex("#C6C6C6"), Color::hex("#5A5A5A"));

  // Shorthand for the fixed 256-palette entries used by the markdown and file-picker sets.
  auto c256 = [](int index) { return Color::ansi256(index); };
  t.markdownDark = {.text = c256(252),
                    .heading = c256(39),
                    .h1 = c256(212),
                    .code = c256(203),
                    .codeBackground = c256(236),
                    .codeBlock = c256(180),
                    .link = c256(30),
                    .linkText = c256(35),
                    .quote = c256(249),
                    .rule = c256(240)};
  t.markdownLight = {.text = c256(234),
                     .heading = c256(27),
                     .h1 = c256(161),
                     .code = c256(160),
                     .codeBackground = c256(254),
                     .codeBlock = c256(94),
                     .link = c256(36),
                     .linkText = c256(29),
                     .quote = c256(238),
                     .rule = c256(250)};
  t.filePicker = {.cursor = c256(212),
                  .disabled = c256(247),
                  .symlink = c256(36),
                  .directory = c256(99),
                  .disabledFile = c256(243),
                  .permission = c256(244),
                  .detail = c256(240)};

  t.title = Style().bold();
  t.rule = Style().foreground(c.muted);
  t.label = Style().bold();
  t.dim = Style().faint();
  t.error = Style().foreground(c.error);
  t.success = Style().foreground(c.success);
  // Yellow on 16-colour terminals, where the nearest entry to 130 is the
  // errors' red.
  t.caution = Style().foreground(Color::adaptive(Color::ansi256(130), Color::ansi256(214)).withBasic(3));
  t.placeholder = Style().foreground(c.placeholder);
  t.selected = Style().foreground(c.accent).bold();
  t.helpKey = Style().foreground(c.muted);
  t.helpDesc = Style().foreground(c.placeholder);
  t.helpSeparator = Style().foreground(c.track);
  t.tab = Style().faint();
  t.activeTab = Style().reverse().bold();
  // The viewport drops this style's width and height settings, so only the rounded border and the
  // right padding of 2 take room.
  t.box = Style().border(roundedBorder()).paddingRight(2);
  return t;
}

}  // namespace

// The static is built on the first call, and C++11 makes that initialization thread-safe. Every
// later call returns the same object, so the references handed out stay valid for the whole run.
const Theme& theme() {
  static const Theme t = build();
  return t;
}

}  // namespace otx::ui
