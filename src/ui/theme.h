#pragma once
// The program's look in one place: the palette and the named styles that
// screens and widgets draw with. Nothing else spells a colour value; a screen
// that wants a new look adds a named style here.
//
//   out += ui::theme().title.render("Install - Disaster recovery");
//   out += ui::theme().error.render("- Invalid hostname");
//
// Colours render through the process-wide ColorEnv, so NO_COLOR and dumb
// terminals get plain text from the same styles.

#include "ui/color.h"
#include "ui/style.h"

namespace otx::ui {

struct Palette {
  Color accent;       // the brand colour: selection, frames, the progress fill
  Color accentEnd;    // where gradients of the accent end
  Color error;        // validation and failure texts
  Color success;      // finished runs
  Color muted;        // secondary text: hints, separators
  Color placeholder;  // the hint inside an empty input
  Color track;        // the empty part of bars and scroll tracks
};

struct Theme {
  Palette colors;
  Style title;        // a screen's title line
  Style rule;         // the line under the title
  Style label;        // a field's name in front of its input
  Style dim;          // secondary text
  Style error;        // validation and failure texts
  Style success;
  Style placeholder;  // hint text inside an empty input
  Style selected;     // the chosen row of a list
  Style helpKey;      // the key of a key help entry ("CTRL+K:")
  Style helpDesc;     // what it does
  Style helpSeparator;
  Style tab;          // an inactive tab name
  Style activeTab;
};

// The theme in use. Built on first use; its styles adapt to light and dark
// backgrounds themselves, so it never changes afterwards.
const Theme& theme();

}  // namespace otx::ui
