/*
 * Turns a key with its held modifiers into an output area command by searching one constant table,
 * and tells which keys open the context menu and which modifiers leave a key typing its character.
 * The functions keep no state, so they can be called in any order.
 */
#include "components/text_model/output_area_commands.h"

#include <algorithm>
#include <array>

namespace text_model {
namespace {

using C = Command;
using K = KeyCode;

constexpr unsigned kControlShift = kControl | kShift;

// Modifiers are compared as a whole, so a combination without a row of its own gives no command:
// Shift+Backspace needs its row although it does the same as Backspace. No key stands here twice;
// if one did, the earlier row would win.
constexpr std::array kBindings = {
    KeyBinding{{K::kLeft}, C::kCharLeft},
    KeyBinding{{K::kRight}, C::kCharRight},
    KeyBinding{{K::kLeft, kControl}, C::kWordLeft},
    KeyBinding{{K::kRight, kControl}, C::kWordRight},
    KeyBinding{{K::kHome}, C::kLineStart},
    KeyBinding{{K::kEnd}, C::kLineEnd},
    KeyBinding{{K::kUp}, C::kLineUp},
    KeyBinding{{K::kDown}, C::kLineDown},
    KeyBinding{{K::kPageUp}, C::kPageUp},
    KeyBinding{{K::kPageDown}, C::kPageDown},
    KeyBinding{{K::kHome, kControl}, C::kTextStart},
    KeyBinding{{K::kEnd, kControl}, C::kTextEnd},

    KeyBinding{{K::kLeft, kShift}, C::kCharLeftExtend},
    KeyBinding{{K::kRight, kShift}, C::kCharRightExtend},
    KeyBinding{{K::kLeft, kControlShift}, C::kWordLeftExtend},
    KeyBinding{{K::kRight, kControlShift}, C::kWordRightExtend},
    KeyBinding{{K::kHome, kShift}, C::kLineStartExtend},
    KeyBinding{{K::kEnd, kShift}, C::kLineEndExtend},
    KeyBinding{{K::kUp, kShift}, C::kLineUpExtend},
    KeyBinding{{K::kDown, kShift}, C::kLineDownExtend},
    KeyBinding{{K::kPageUp, kShift}, C::kPageUpExtend},
    KeyBinding{{K::kPageDown, kShift}, C::kPageDownExtend},
    KeyBinding{{K::kHome, kControlShift}, C::kTextStartExtend},
    KeyBinding{{K::kEnd, kControlShift}, C::kTextEndExtend},

    KeyBinding{{K::kBackspace}, C::kDeleteBack},
    KeyBinding{{K::kBackspace, kShift}, C::kDeleteBack},
    KeyBinding{{K::kDelete}, C::kDeleteForward},
    KeyBinding{{K::kBackspace, kControl}, C::kDeleteWordBack},
    KeyBinding{{K::kDelete, kControl}, C::kDeleteWordForward},

    KeyBinding{{K::kZ, kControl}, C::kUndo},
    KeyBinding{{K::kBackspace, kAlt}, C::kUndo},
    KeyBinding{{K::kY, kControl}, C::kRedo},
    KeyBinding{{K::kZ, kControlShift}, C::kRedo},
    KeyBinding{{K::kBackspace, kAlt | kShift}, C::kRedo},
    KeyBinding{{K::kX, kControl}, C::kCut},
    KeyBinding{{K::kDelete, kShift}, C::kCut},
    KeyBinding{{K::kC, kControl}, C::kCopy},
    KeyBinding{{K::kInsert, kControl}, C::kCopy},
    KeyBinding{{K::kV, kControl}, C::kPaste},
    KeyBinding{{K::kInsert, kShift}, C::kPaste},
    KeyBinding{{K::kA, kControl}, C::kSelectAll},
};

// These keys have no row in kBindings, so CommandForKey gives nothing for them and a caller has to
// ask about them separately.
constexpr std::array kContextMenuKeys = {Key{K::kMenu}, Key{K::kF10, kShift}};

}  // namespace

std::span<const KeyBinding> KeyBindings() noexcept { return kBindings; }

// Ctrl+Z carries modifiers 2 and gives kUndo, while Ctrl+Shift+Z carries 3, matches another row
// and gives kRedo.
std::optional<Command> CommandForKey(Key key) noexcept {
  const auto found = std::find_if(kBindings.begin(), kBindings.end(),
                                  [key](const KeyBinding& binding) { return binding.key == key; });
  if (found == kBindings.end()) return std::nullopt;
  return found->command;
}

bool OpensContextMenu(Key key) noexcept {
  return std::find(kContextMenuKeys.begin(), kContextMenuKeys.end(), key) != kContextMenuKeys.end();
}

// Shift is left out of the mask: 1 & 6 is 0, so a capital letter is typed, while Ctrl+Shift, 3 & 6
// = 2, types nothing.
bool TypesCharacter(unsigned modifiers) noexcept { return (modifiers & (kControl | kAlt)) == 0; }

}  // namespace text_model
