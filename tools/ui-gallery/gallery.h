/*
 * Declares the gallery model that the tea program drives through init, update and view. Update
 * takes each message and may return follow-up commands; view renders from the stored state. The
 * current section picks which body method draws the screen, and every section's widgets are
 * members, so their state lives as long as the gallery.
 */
#pragma once
// The gallery model: one section per widget, switched with tab and
// shift+tab. Its key bindings are data, and the footer is drawn from them.

#include <array>
#include <string>
#include <vector>

#include "tea/model.h"
#include "ui/help.h"
#include "ui/key.h"
#include "ui/progress.h"
#include "ui/selection_list.h"
#include "ui/spinner.h"
#include "ui/text_area.h"
#include "ui/text_input.h"
#include "ui/viewport.h"

namespace otx::gallery {

enum class Section { kKeys, kList, kInput, kArea, kSpinner, kProgress, kPages };
// Kept by hand equal to the number of Section enumerators, seven; adding a section means changing
// both.
inline constexpr int kSectionCount = 7;

struct GalleryKeys {
  // Each binding pairs the keys that trigger it with a help label and description; quit answers to
  // q or ctrl+c.
  ui::Binding next{{"tab"}, {"tab", "next"}};
  ui::Binding prev{{"shift+tab"}, {"shift+tab", "back"}};
  ui::Binding quit{{"q", "ctrl+c"}, {"q", "quit"}};
  ui::Binding more{{"?"}, {"?", "more keys"}};
  ui::Binding up{{"up"}, {"↑", "up"}};
  ui::Binding down{{"down"}, {"↓", "down"}};
  ui::Binding scrollUp{{"pgup"}, {"pgup", "scroll up"}};
  ui::Binding scrollDown{{"pgdown"}, {"pgdn", "scroll down"}};
  ui::Binding fill{{"right", "+"}, {"→/+", "fill"}};
  ui::Binding drain{{"left", "-"}, {"←/-", "drain"}};
  ui::Binding reset{{"r"}, {"r", "reset"}};

  // shortHelp returns one flat row of bindings, fullHelp returns them in groups.
  std::vector<ui::Binding> shortHelp() const;
  std::vector<std::vector<ui::Binding>> fullHelp() const;
};

class Gallery {
 public:
  Gallery();

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

  Section section() const { return section_; }

 private:
  tea::Cmd show(Section s);
  void applyBindings();
  void resize(int width, int height);
  tea::Cmd focusField(int index);
  tea::Cmd forwardToWidgets(const tea::Msg& msg);
  std::string tabs() const;
  std::string body() const;
  std::string keysBody() const;
  std::string listBody() const;
  std::string pagesBody() const;
  std::string inputBody() const;
  std::string areaBody() const;
  std::string spinnerBody() const;
  std::string progressBody() const;

  Section section_ = Section::kKeys;
  // Defaults to an 80 by 24 terminal until resize stores real dimensions.
  int width_ = 80;
  int height_ = 24;
  GalleryKeys keys_;
  ui::Help help_;

  ui::SelectionList choices_;
  ui::Viewport log_;
  int page_ = 0;  // the help page shown in the Pages section

  std::array<ui::TextInput, 3> fields_;  // host, count, password
  // Index of the focused entry in fields_, from 0 to 2.
  int field_ = 0;
  ui::TextArea area_;
  std::vector<std::pair<std::string, ui::Spinner>> spinners_;
  ui::Progress solid_;
  ui::Progress gradient_;
  ui::Progress fixed_;
};

}  // namespace otx::gallery
