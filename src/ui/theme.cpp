#include "ui/theme.h"

namespace otx::ui {
namespace {

Theme build() {
  Theme t;
  Palette& c = t.colors;
  c.accent = Color::adaptive(Color::hex("#5A48D8"), Color::hex("#7D6BF0"));
  c.accentEnd = Color::adaptive(Color::hex("#C8359F"), Color::hex("#EE6FF8"));
  c.error = Color::hex("#FF0000");
  c.success = Color::adaptive(Color::hex("#1E8A3A"), Color::hex("#4FD16B"));
  c.muted = Color::adaptive(Color::hex("#767676"), Color::hex("#8A8A8A"));
  c.placeholder = Color::adaptive(Color::hex("#9A9A9A"), Color::hex("#6C6C6C"));
  c.track = Color::adaptive(Color::hex("#C6C6C6"), Color::hex("#5A5A5A"));

  t.title = Style().bold();
  t.rule = Style().foreground(c.muted);
  t.label = Style().bold();
  t.dim = Style().faint();
  t.error = Style().foreground(c.error);
  t.success = Style().foreground(c.success);
  t.placeholder = Style().foreground(c.placeholder);
  t.selected = Style().foreground(c.accent).bold();
  t.helpKey = Style().foreground(c.muted);
  t.helpDesc = Style().foreground(c.placeholder);
  t.helpSeparator = Style().foreground(c.track);
  t.tab = Style().faint();
  t.activeTab = Style().reverse().bold();
  return t;
}

}  // namespace

const Theme& theme() {
  static const Theme t = build();
  return t;
}

}  // namespace otx::ui
