#pragma once

#include <Qt>

#include "components/text_model/output_area_commands.h"

namespace components {

// Qt's modifiers as the window-free key rules know them.
inline unsigned TableModifiers(Qt::KeyboardModifiers held) {
  unsigned modifiers = text_model::kNoModifier;
  if (held & Qt::ShiftModifier) modifiers |= text_model::kShift;
  if (held & Qt::ControlModifier) modifiers |= text_model::kControl;
  if (held & Qt::AltModifier) modifiers |= text_model::kAlt;
  return modifiers;
}

// Whether a key types its text, by the window-free rule; Meta, which that
// rule does not know, makes it a shortcut too.
inline bool TypesCharacter(Qt::KeyboardModifiers held) {
  return !(held & Qt::MetaModifier) && text_model::TypesCharacter(TableModifiers(held));
}

}  // namespace components
