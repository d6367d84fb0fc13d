/*
 * Builds the wizard's text inputs and areas from the toolkit's own, rebinding two of their keys so
 * that screen shortcuts pass through the field untouched.
 */
#include "wizard/toolkit/text_fields.h"

namespace otx::wizard {
namespace {

template <class Field>
Field leaveScreenKeys(Field field) {
  // Each action keeps only the one key given, which leaves CTRL+F and CTRL+H unbound in the field.
  field.keys().characterForward.setKeys({"right"});
  field.keys().deleteCharacterBackward.setKeys({"backspace"});
  return field;
}

}  // namespace

ui::TextInput textInput(ui::TextInput::Options options) {
  return leaveScreenKeys(ui::TextInput(std::move(options)));
}
ui::TextArea textArea(ui::TextArea::Options options) { return leaveScreenKeys(ui::TextArea(std::move(options))); }

}  // namespace otx::wizard
