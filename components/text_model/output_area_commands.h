#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace text_model {

// What the user can ask of the output area by key or menu. A back end turns
// its keys into these through the one table below (and, where its desktop
// names keys of its own, through its desktop's bindings), and the
// controller carries them out.
enum class Command {
  // Moves of the caret, and each with the selection's other end kept.
  kCharLeft,
  kCharRight,
  kWordLeft,
  kWordRight,
  kLineStart,
  kLineEnd,
  kLineUp,
  kLineDown,
  kPageUp,
  kPageDown,
  kTextStart,
  kTextEnd,
  kCharLeftExtend,
  kCharRightExtend,
  kWordLeftExtend,
  kWordRightExtend,
  kLineStartExtend,
  kLineEndExtend,
  kLineUpExtend,
  kLineDownExtend,
  kPageUpExtend,
  kPageDownExtend,
  kTextStartExtend,
  kTextEndExtend,
  // Edits: the selection, or else what the key names.
  kDeleteBack,
  kDeleteForward,
  kDeleteWordBack,
  kDeleteWordForward,
  kDeleteSelection,
  kUndo,
  kRedo,
  kCut,
  kCopy,
  kPaste,
  kSelectAll,
};

// A key as the output area knows it, whatever the window system.
enum class KeyCode {
  kLeft,
  kRight,
  kUp,
  kDown,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kBackspace,
  kDelete,
  kInsert,
  kA,
  kC,
  kV,
  kX,
  kY,
  kZ,
  kF10,
  kMenu,  // the context menu key
};

// Held with a key.
enum KeyModifier : unsigned { kNoModifier = 0, kShift = 1, kControl = 2, kAlt = 4 };

struct Key {
  KeyCode code;
  unsigned modifiers = kNoModifier;
  friend bool operator==(const Key&, const Key&) = default;
};

struct KeyBinding {
  Key key;
  Command command;
};

// The keys of the output area, as a Windows edit control and Qt's text
// controls on a PC keyboard have them.
std::span<const KeyBinding> KeyBindings() noexcept;

// The command a key gives, if any.
std::optional<Command> CommandForKey(Key key) noexcept;

// Whether a key opens the context menu, at the caret: the Menu key and
// Shift+F10, as on both systems' own text controls.
bool OpensContextMenu(Key key) noexcept;

// Whether a key held with these modifiers types its character. Ctrl or Alt
// make it a shortcut, and with no access keys on the form, Alt with a
// letter is nothing at all: it types nothing, in the output area as in the
// fields.
bool TypesCharacter(unsigned modifiers) noexcept;

}  // namespace text_model
