/*
 * Drives EditModel through its editing calls and compares text, caret and history afterwards.
 * Offsets and lengths count characters, not bytes, so typing "Од" moves the caret by 2. Select
 * takes the anchor first and the caret second, and equal values mean a bare caret. Insert and
 * Erase act on that selection or caret and leave a step for Undo and Redo, while SetText throws
 * the history away.
 */
#include "components/text_model/edit_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace text_model {
namespace {

EditModel WithText(const std::string& text) {
  EditModel model;
  model.SetText(listing::AreaText(text));
  return model;
}

std::string TextOf(const EditModel& model) { return model.Text().ToString(); }

TEST(EditModel, TypingIsOneUndoStepAndRedoRestoresIt) {
  EditModel model = WithText("1  2  ");
  model.MoveCaret(6, false);
  // Typed letters that each start where the last one ended merge, so the four inserts of this test
  // make two steps; moving the caret to 0 is what sets the x apart.
  for (const char* c : {"a", "b", "c"}) ASSERT_TRUE(model.Insert(c, /*typed=*/true));
  EXPECT_EQ(TextOf(model), "1  2  abc");
  model.MoveCaret(0, false);
  ASSERT_TRUE(model.Insert("x", true));  // elsewhere: a step of its own
  EXPECT_EQ(TextOf(model), "x1  2  abc");

  ASSERT_TRUE(model.Undo());
  EXPECT_EQ(TextOf(model), "1  2  abc");
  EXPECT_EQ(model.Caret(), 0u);
  ASSERT_TRUE(model.Undo());
  EXPECT_EQ(TextOf(model), "1  2  ");
  EXPECT_EQ(model.Caret(), 6u);
  EXPECT_FALSE(model.Undo());
  // Brings back abc alone. The x is still waiting to be redone at this point, which is what the
  // next edit discards.
  ASSERT_TRUE(model.Redo());
  EXPECT_EQ(TextOf(model), "1  2  abc");
  EXPECT_EQ(model.Caret(), 9u);
  // A new edit forgets what could be redone.
  ASSERT_TRUE(model.Erase(/*backward=*/true));
  EXPECT_FALSE(model.CanRedo());
  EXPECT_EQ(TextOf(model), "1  2  ab");
}

TEST(EditModel, ErasingAndReplacing) {
  const struct {
    std::uint64_t anchor, caret;
    bool backward;
    const char* inserted;  // nullptr: erase
    const char* result;
    std::uint64_t caretAfter;
  } cases[] = {
      {3, 3, true, nullptr, "1 2  3  ", 2},
      {3, 3, false, nullptr, "1    3  ", 3},
      {0, 0, true, nullptr, "1  2  3  ", 0},   // nothing before the start
      {9, 9, false, nullptr, "1  2  3  ", 9},  // nothing after the end
      {1, 7, true, nullptr, "1  ", 1},         // a selection goes, either way
      {7, 1, false, nullptr, "1  ", 1},
      {0, 9, true, "Од", "Од", 2},  // typing replaces the selection
      {3, 4, true, "-", "1  -  3  ", 4},
  };
  for (const auto& c : cases) {
    EditModel model = WithText("1  2  3  ");
    model.Select(c.anchor, c.caret);
    if (c.inserted == nullptr) {
      model.Erase(c.backward);
    } else {
      ASSERT_TRUE(model.Insert(c.inserted, true));
    }
    EXPECT_EQ(TextOf(model), c.result) << c.anchor << ".." << c.caret;
    EXPECT_EQ(model.Caret(), c.caretAfter) << c.anchor << ".." << c.caret;
    EXPECT_FALSE(model.HasSelection());
    // What changed can be undone; nothing changed, nothing to undo.
    EXPECT_EQ(model.Undo(), std::string(c.result) != "1  2  3  ");
    // A replacement removes and inserts, yet one Undo has to reverse both: "1  -  3  " returns to
    // "1  2  3  ".
    EXPECT_EQ(TextOf(model), "1  2  3  ");
  }
}

TEST(EditModel, RoomCountsCharactersAndTheSelection) {
  EditModel model = WithText(std::string(250, 'a'));
  model.SetMaxLength(256);
  model.MoveCaret(250, false);
  EXPECT_EQ(model.Room(), 6u);
  // One character over the room of 6, and the whole insert is refused, not cut to fit.
  EXPECT_FALSE(model.Insert("😀😀😀😀😀😀😀"));  // seven characters, 28 bytes
  EXPECT_EQ(model.Length(), 250u);
  EXPECT_TRUE(model.Insert("😀😀😀😀😀😀"));
  EXPECT_EQ(model.Length(), 256u);
  EXPECT_EQ(model.Room(), 0u);
  EXPECT_FALSE(model.Insert("b"));
  model.Select(0, 10);
  // The text is full, but a replacement frees what is selected: 256 - (256 - 10) = 10.
  EXPECT_EQ(model.Room(), 10u);
  EXPECT_TRUE(model.Insert("0123456789"));
  EXPECT_EQ(model.Length(), 256u);
}

TEST(EditModel, TextSetByACommandForgetsTheHistory) {
  EditModel model = WithText("ab");
  model.MoveCaret(2, false);
  model.Insert("c", true);
  model.SetText(listing::AreaText("1  "));
  EXPECT_FALSE(model.CanUndo());
  EXPECT_FALSE(model.CanRedo());
  EXPECT_EQ(model.Caret(), 0u);
}

TEST(EditModel, ALentTextGrowsInPlaceOnlyWhereSetTextWouldChangeNothingElse) {
  const auto listed = [] {
    EditModel model;
    listing::AreaText text;
    text.AppendListing({1, 3});
    model.SetText(std::move(text));
    return model;
  };
  EditModel model = listed();
  listing::AreaText::Lent lent = model.LendText(true);
  ASSERT_TRUE(lent.AppendListedInPlace(4));
  model.SetTextInPlace(lent);
  EXPECT_EQ(model.Text().ToString(), "1  2  3  4  ");

  // Each state breaks one condition. SetText would put the caret at 0, drop the selection and
  // clear the history, so growing in place is allowed only where all that holds already.
  const struct {
    const char* what;
    bool callerCanTakeItBack;
    void (*change)(EditModel&);
  } states[] = {
      {"the caller cannot take it back", false, [](EditModel&) {}},
      {"a caret away from the start", true, [](EditModel& m) { m.MoveCaret(4, false); }},
      {"a selection", true, [](EditModel& m) { m.Select(2, 0); }},
      {"an edit to undo", true,
       [](EditModel& m) {
         m.MoveCaret(m.Length(), false);
         m.Insert("x", true);
         // Back at 0, so that the undo step, and not the caret, is what bars growing in place.
         m.MoveCaret(0, false);
       }},
      {"an edit to redo", true,
       [](EditModel& m) {
         m.Insert("x", true);
         m.Undo();
         m.MoveCaret(0, false);
       }},
  };
  for (const auto& state : states) {
    EditModel changed = listed();
    state.change(changed);
    // The refusal shows in the append, not in LendText, which returns a Lent either way.
    EXPECT_FALSE(changed.LendText(state.callerCanTakeItBack).AppendListedInPlace(4)) << state.what;
  }
}

TEST(EditModel, WordBoundaries) {
  const EditModel model = WithText("12  345  -6\nab");
  const struct {
    // WordAround treats a run of spaces as a stretch of its own, {2, 4} at 2, while NextWordStart
    // skips it. The minus belongs to its number, {9, 11}, and from 9 the next start is 12, beyond
    // the line break.
    std::uint64_t offset, next, previous, wordStart, wordEnd;
  } cases[] = {
      {0, 4, 0, 0, 2}, {1, 4, 0, 0, 2},   {2, 4, 0, 2, 4},     {4, 9, 0, 4, 7},
      {5, 9, 4, 4, 7}, {9, 12, 4, 9, 11}, {12, 14, 9, 12, 14}, {14, 14, 12, 14, 14},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(model.NextWordStart(c.offset), c.next) << c.offset;
    EXPECT_EQ(model.PreviousWordStart(c.offset), c.previous) << c.offset;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    model.WordAround(c.offset, start, end);
    EXPECT_EQ(start, c.wordStart) << c.offset;
    EXPECT_EQ(end, c.wordEnd) << c.offset;
  }
}

TEST(EditModel, DeletingAndRestoringTheFullRangeCostsItsPieces) {
  EditModel model;
  listing::AreaText full;
  full.AppendListing(
      {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()});
  model.SetText(full);
  model.SelectAll();
  ASSERT_TRUE(model.Erase(true));
  EXPECT_EQ(model.Length(), 0u);
  ASSERT_TRUE(model.Undo());
  EXPECT_EQ(model.Length(), 51464868989u);
  EXPECT_EQ(model.SelectionLength(), 51464868989u);
  // The listing comes back as the one piece it was, so neither the erase nor the undo has to spell
  // out 51 GB of characters.
  EXPECT_EQ(model.Text().PieceCount(), 1u);
  EXPECT_EQ(model.Text().Read(model.Length() - 12, 12), "2147483647  ");
}

}  // namespace
}  // namespace text_model
