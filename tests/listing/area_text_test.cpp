#include "listing/area_text.h"

#include <gtest/gtest.h>

#include <string>

namespace listing {
namespace {

TEST(AreaText, StartsEmpty) {
  const AreaText text;
  EXPECT_TRUE(text.Empty());
  EXPECT_EQ(text.View(), "");
  EXPECT_EQ(text.Length(), 0u);
}

TEST(AreaText, CopiesKeepTheirOwnText) {
  AreaText older("1  ");
  AreaText newer = older;
  newer.Append("2  ");
  EXPECT_EQ(older.View(), "1  ");
  EXPECT_EQ(newer.View(), "1  2  ");

  // Appending to the older copy must not show through in the newer one.
  older.Append("X");
  EXPECT_EQ(older.View(), "1  X");
  EXPECT_EQ(newer.View(), "1  2  ");

  AreaText sibling = newer;
  sibling.Append("3  ");
  newer.Append("9  ");
  EXPECT_EQ(sibling.View(), "1  2  3  ");
  EXPECT_EQ(newer.View(), "1  2  9  ");
}

TEST(AreaText, OlderViewsSurviveGrowthOfNewerCopies) {
  AreaText first("start");
  const std::string_view firstView = first.View();
  AreaText grown = first;
  for (int i = 0; i < 10000; ++i) grown.Append("0123456789");
  EXPECT_EQ(firstView, "start");
  EXPECT_EQ(grown.ByteSize(), 5u + 100000u);
  EXPECT_EQ(grown.View().substr(0, 15), "start0123456789");
}

TEST(AreaText, AppendingToTheNewestCopySharesItsStorage) {
  // This is what makes reading an area's text and extending it cost nothing
  // in proportion to the text already there.
  AreaText stored("1  ");
  AreaText read = stored;
  read.Append("2  ");
  EXPECT_EQ(read.View().data(), stored.View().data());
}

TEST(AreaText, LengthCountsCharactersNotBytes) {
  AreaText text("Од");  // two Cyrillic letters, four bytes
  EXPECT_EQ(text.ByteSize(), 4u);
  EXPECT_EQ(text.Length(), 2u);
  text.Append("1  ");
  EXPECT_EQ(text.Length(), 5u);
}

TEST(AreaText, MovedFromIsEmpty) {
  AreaText source("abc");
  AreaText target = std::move(source);
  EXPECT_EQ(target.View(), "abc");
  EXPECT_TRUE(source.Empty());  // NOLINT(bugprone-use-after-move): defined as empty
  source.Append("d");
  EXPECT_EQ(source.View(), "d");
  EXPECT_EQ(target.View(), "abc");
}

TEST(AreaText, SelfAssignmentKeepsTheText) {
  AreaText text("abc");
  AreaText& alias = text;
  text = alias;
  EXPECT_EQ(text.View(), "abc");
}

}  // namespace
}  // namespace listing
