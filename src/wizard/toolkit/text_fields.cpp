#include "wizard/toolkit/text_fields.h"

namespace otx::wizard {
namespace {

template <class Field>
Field leaveScreenKeys(Field field) {
  field.keys().characterForward.setKeys({"right"});
  field.keys().deleteCharacterBackward.setKeys({"backspace"});
  return field;
}

}  // namespace

ui::TextInput textInput() { return leaveScreenKeys(ui::TextInput()); }
ui::TextArea textArea() { return leaveScreenKeys(ui::TextArea()); }

}  // namespace otx::wizard
