/*
 * Checks AreaText, which holds a text as pieces, either literal UTF-8 or runs of consecutive
 * numbers, against plain strings built the slow way. The helpers write one listing both as a
 * std::string and through AppendListed, then read it back by character or in chunks. The cases
 * cover piece counts, copies that must stay independent, texts that are lent, grown in place and
 * taken back, and edits that cut runs. Positions and lengths count characters, while ByteSize and
 * the chunk limit count bytes, so the two differ once Cyrillic text is involved.
 */
#include "listing/area_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "listing/format_number.h"

namespace listing {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The listing written out the obvious way.
std::string NaiveListing(std::int64_t lower, std::int64_t upper) {
  std::string text;
  // The counter has 64 bits so that the loop can end when upper is kMax; a 32-bit one would
  // overflow on the step past it.
  for (std::int64_t n = lower; n <= upper; ++n) {
    text += FormatNumber(static_cast<std::int32_t>(n));
    text += "  ";
  }
  return text;
}

// Appends number by number, as a listing grows, so the runs come from AppendListed joining
// neighbours and not from AppendListing.
AreaText Listed(std::int64_t lower, std::int64_t upper) {
  AreaText text;
  for (std::int64_t n = lower; n <= upper; ++n) text.AppendListed(static_cast<std::int32_t>(n));
  return text;
}

// Each character of a text, one read at a time, and every chunk of it.
std::string ReadOneByOne(const AreaText& text) {
  std::string characters;
  for (std::uint64_t at = 0; at < text.Length(); ++at) characters += text.Read(at, 1);
  return characters;
}

// Joins the chunks again and checks on the way that none is empty or larger than chunkBytes, which
// the joined text alone would not show.
std::string ReadInChunks(const AreaText& text, std::uint64_t from, std::uint64_t count,
                         std::size_t chunkBytes) {
  std::string joined;
  text.ForEachChunk(
      from, count,
      [&](std::string_view chunk) {
        EXPECT_LE(chunk.size(), chunkBytes);
        EXPECT_FALSE(chunk.empty());
        joined += chunk;
      },
      chunkBytes);
  return joined;
}

TEST(AreaText, ListingsReadAsTheirNaiveText) {
  // The ranges cross the places where a number's width changes, such as 9 to 10, -100 to -99 and
  // -1 to 0, and touch both ends of the 32-bit range.
  const struct {
    std::int64_t lower, upper;
  } ranges[] = {
      {1, 5},
      {0, 0},
      {-2, 2},
      {1, 100},
      {-120, -95},
      {-11, 11},
      {95, 1005},
      {9999990, 10000010},
      {kMax - 3, kMax},
      {kMin, kMin + 3},
      {-1000000010, -999999990},
      {999999990, 1000000010},
  };
  for (const auto& r : ranges) {
    SCOPED_TRACE(std::to_string(r.lower) + ".." + std::to_string(r.upper));
    const std::string naive = NaiveListing(r.lower, r.upper);
    const AreaText text = Listed(r.lower, r.upper);
    // A change of width inside the range does not start a new piece.
    EXPECT_EQ(text.PieceCount(), 1u);
    EXPECT_EQ(text.Length(), naive.size());
    EXPECT_EQ(text.ByteSize(), naive.size());
    EXPECT_EQ(text.ToString(), naive);
    EXPECT_EQ(ReadOneByOne(text), naive);
    // The longest listed number, -2147483648 with its two spaces, takes 13 bytes, so these sizes
    // fall below, at and above one number.
    for (std::size_t chunk : {4, 7, 13, 64}) {
      EXPECT_EQ(ReadInChunks(text, 0, naive.size(), chunk), naive) << "chunks of " << chunk;
    }
    // Reads that start and end anywhere, also past the end.
    for (std::uint64_t from = 0; from < naive.size(); from += 3) {
      // Near the end fewer than 17 characters are left, and Read must cut the count short just as
      // substr does.
      EXPECT_EQ(text.Read(from, 17), naive.substr(from, 17)) << "from " << from;
    }
    EXPECT_EQ(text.Read(naive.size(), 5), "");
  }
}

TEST(AreaText, TheFullRangeIsOnePieceOfExactLength) {
  AreaText text;
  text.AppendListing({kMin, kMax});
  // The 4294967296 numbers have 40727450749 digits, 2147483648 minus signs and 8589934592 spaces.
  // The sum does not fit in 32 bits, so lengths and positions need 64.
  EXPECT_EQ(text.Length(), 51464868989u);
  EXPECT_EQ(text.ByteSize(), 51464868989u);
  EXPECT_EQ(text.PieceCount(), 1u);
  // The first numbers take 13 characters each, so eleven of them give 143, enough for the 100
  // compared. At the other end eleven numbers of 12 characters give 132.
  EXPECT_EQ(text.Read(0, 100), NaiveListing(kMin, kMin + 10).substr(0, 100));
  const std::string tail = NaiveListing(kMax - 10, kMax);
  EXPECT_EQ(text.Read(text.Length() - 100, 100), tail.substr(tail.size() - 100));
  // Only five characters are left here, the end of 2147483647 and its two spaces; the rest of the
  // count is dropped.
  EXPECT_EQ(text.Read(text.Length() - 5, 100), "647  ");

  // Around zero, 25,032,704,000 characters in: every negative number has
  // come before it.
  const std::uint64_t zero = RunLength({kMin, -1});
  EXPECT_EQ(text.Read(zero - 8, 12), "-2  -1  0  1");

  // Appending number by number continues the same run.
  AreaText joined;
  joined.AppendListing({kMin, kMax - 3});
  for (std::int64_t n = kMax - 2; n <= kMax; ++n) joined.AppendListed(static_cast<std::int32_t>(n));
  EXPECT_EQ(joined.PieceCount(), 1u);
  EXPECT_EQ(joined.Length(), text.Length());
  EXPECT_EQ(joined.Read(joined.Length() - 40, 40), tail.substr(tail.size() - 40));
}

TEST(AreaText, SlicesAndTheirInsertionCostPiecesNotCharacters) {
  AreaText full;
  full.AppendListing({kMin, kMax});
  // Cut out everything but the ends, then put it back: as undoing a delete
  // of nearly the whole text would.
  const std::uint64_t from = 7;
  // Leaves 7 characters in front and 13 behind. Both cuts fall inside a listed number: the first
  // splits -2147483648 after "-214748", the last splits off the second space after 2147483646.
  const std::uint64_t count = full.Length() - 20;
  const AreaText cut = full.Slice(from, count);
  EXPECT_EQ(cut.Length(), count);
  AreaText edited = full;
  edited.Erase(from, count);
  EXPECT_EQ(edited.Length(), 20u);
  EXPECT_EQ(edited.ToString(), full.Read(0, 7) + full.Read(from + count, 13));
  edited.Insert(from, cut);
  EXPECT_EQ(edited.Length(), full.Length());
  // A cut number on each side of each cut, whatever the length.
  EXPECT_LE(edited.PieceCount(), 6u);
  // Reads from 0 and 5 pass over the first cut at 7, and the last one passes over the cut 13
  // characters before the end. The position 1 << 32 needs more than 32 bits.
  for (const std::uint64_t at :
       {std::uint64_t{0}, std::uint64_t{5}, std::uint64_t{1} << 32, full.Length() - 30}) {
    EXPECT_EQ(edited.Read(at, 30), full.Read(at, 30)) << at;
  }
}

TEST(AreaText, CopiesKeepTheirOwnText) {
  AreaText older("1  ");
  AreaText newer = older;
  // The newer copy grows first and the older one after it from the same end. If they wrote into
  // one buffer without care, the X would land on the newer copy's 2.
  newer.Append("2  ");
  EXPECT_EQ(older.ToString(), "1  ");
  EXPECT_EQ(newer.ToString(), "1  2  ");

  // Appending to the older copy must not show through in the newer one.
  older.Append("X");
  EXPECT_EQ(older.ToString(), "1  X");
  EXPECT_EQ(newer.ToString(), "1  2  ");

  // Two copies go on from the same end with different text, and neither may see the other's
  // number.
  AreaText sibling = newer;
  sibling.Append("3  ");
  newer.Append("9  ");
  EXPECT_EQ(sibling.ToString(), "1  2  3  ");
  EXPECT_EQ(newer.ToString(), "1  2  9  ");
}

TEST(AreaText, CopiesOfARunKeepTheirOwnNumbers) {
  AreaText older = Listed(1, 3);
  AreaText newer = older;
  newer.AppendListed(4);
  newer.AppendListed(5);
  older.AppendListed(4);  // continues older's own end, not newer's
  EXPECT_EQ(older.ToString(), "1  2  3  4  ");
  EXPECT_EQ(newer.ToString(), "1  2  3  4  5  ");

  AreaText branch = Listed(1, 3);
  AreaText longer = branch;
  longer.AppendListed(4);
  // The literal must follow the 3 where branch ends, although longer has meanwhile continued the
  // same run to 4.
  branch.Append("x");
  EXPECT_EQ(branch.ToString(), "1  2  3  x");
  EXPECT_EQ(longer.ToString(), "1  2  3  4  ");
}

TEST(AreaText, ReadAppendStoreKeepsOnePiece) {
  // What the listing does for every number; it must neither copy the text
  // nor add a piece per number.
  AreaText stored;
  for (std::int32_t n = -50; n <= 50000; ++n) {
    // The copy is appended to while stored still holds the same text, so two owners exist at every
    // append.
    AreaText read = stored;
    read.AppendListed(n);
    stored = std::move(read);
  }
  EXPECT_EQ(stored.PieceCount(), 1u);
  EXPECT_EQ(stored.ToString(), NaiveListing(-50, 50000));
}

TEST(AreaText, ALentTextGrowsInPlaceAndIsTakenBack) {
  AreaText text = Listed(1, 5);
  // The loan grows apart from its lender: until TakeBack the lender still reads 1 to 5, and only
  // then does it take over the 6 and 7.
  AreaText::Lent lent = text.Lend();
  ASSERT_TRUE(lent.AppendListedInPlace(6));
  ASSERT_TRUE(lent.AppendListedInPlace(7));
  EXPECT_EQ(lent.Length(), NaiveListing(1, 7).size());
  // Not taken back, as an area that refuses it: the lender is as it was.
  EXPECT_EQ(text.ToString(), NaiveListing(1, 5));
  text.TakeBack(lent);
  EXPECT_EQ(text.ToString(), NaiveListing(1, 7));
  EXPECT_EQ(text.PieceCount(), 1u);
  // After the loan is taken back the text still ends in a run, which the ordinary append
  // continues.
  text.AppendListed(8);
  EXPECT_EQ(text.ToString(), NaiveListing(1, 8));
}

// In-place growth needs a run at the end, the number right after it and an unchanged width. So 10
// is refused after 9, and -9 after -10, since both change the number of characters.
TEST(AreaText, ALentTextGrowsInPlaceOnlyByTheNextNumberOfTheSameWidth) {
  const struct {
    const char* what;
    AreaText text;
    std::int32_t number;
  } refused[] = {
      {"an empty text", AreaText(), 1},
      {"a literal end", AreaText("1  "), 2},
      {"a gap", Listed(1, 5), 7},
      {"the same number again", Listed(1, 5), 5},
      {"ten after nine", Listed(1, 9), 10},
      {"minus nine after minus ten", Listed(-12, -10), -9},
      {"zero after minus one", Listed(-3, -1), 0},
      {"a billion", Listed(999999998, 999999999), 1000000000},
      {"past the top", Listed(kMax - 1, kMax), kMin},
  };
  for (const auto& r : refused) {
    AreaText::Lent lent = r.text.Lend();
    EXPECT_FALSE(lent.AppendListedInPlace(r.number)) << r.what;
    // A refused append must leave the loan unchanged, because the same loan is then copied and
    // appended to in the general way.
    EXPECT_EQ(lent.Length(), r.text.Length()) << r.what;
    // The general way takes them all.
    AreaText general(lent);
    general.AppendListed(r.number);
    EXPECT_EQ(general.ToString(), r.text.ToString() + FormatNumber(r.number) + "  ") << r.what;
  }
}

TEST(AreaText, ALentTextGrowsOnlyAsFarAsItWasLentFor) {
  const AreaText text = Listed(1, 3);
  // With false as the first argument even the right next number is refused.
  EXPECT_FALSE(text.Lend(false).AppendListedInPlace(4));
  // "1  2  3  " is 9 characters; 4 makes 12.
  EXPECT_FALSE(text.Lend(true, 11).AppendListedInPlace(4));
  // The limit is inclusive: 4 brings the length to exactly 12 and is taken, while 5 would need 15.
  AreaText::Lent lent = text.Lend(true, 12);
  EXPECT_TRUE(lent.AppendListedInPlace(4));
  EXPECT_FALSE(lent.AppendListedInPlace(5));
}

TEST(AreaText, ACountedCopyOfALentTextStandsOnItsOwn) {
  AreaText lender("Од ");
  lender.AppendListing({1, 20});
  AreaText::Lent lent = lender.Lend();
  ASSERT_TRUE(lent.AppendListedInPlace(21));
  // The copy is made from the grown loan, so it includes 21, which the lender itself never gets
  // because nothing is taken back.
  const AreaText copy(lent);
  // The lender goes on otherwise; the copy keeps what it was lent, grown.
  lender.Append("x");
  // Removes two characters, the Cyrillic letters, which are four bytes; the space after them
  // stays.
  lender.Erase(0, 2);
  EXPECT_EQ(copy.ToString(), "Од " + NaiveListing(1, 21));
  EXPECT_EQ(copy.ByteSize(), copy.ToString().size());
  EXPECT_EQ(lender.ToString(), " " + NaiveListing(1, 20) + "x");

  // Taken back by a text that did not lend it, it is such a copy.
  AreaText other("old");
  // The text that was in other is replaced, and the y appended to lender afterwards must not
  // appear in it.
  other.TakeBack(lender.Lend());
  lender.Append("y");
  EXPECT_EQ(other.ToString(), " " + NaiveListing(1, 20) + "x");
}

TEST(AreaText, LiteralAndRunPiecesMix) {
  AreaText text("Од ");
  text.AppendListed(7);
  text.AppendListed(8);
  text.Append("|");
  text.AppendListed(9);
  EXPECT_EQ(text.ToString(), "Од 7  8  |9  ");
  // Three characters of prefix, six for the run 7 to 8, one for the bar and three for 9 make 13.
  // The two Cyrillic letters take a byte more each, hence 15 bytes.
  EXPECT_EQ(text.Length(), 13u);
  EXPECT_EQ(text.ByteSize(), 15u);
  ASSERT_EQ(text.PieceCount(), 4u);
  EXPECT_TRUE(text.PieceAt(1).isRun);
  EXPECT_EQ(text.PieceAt(1).run, (NumberRun{7, 8}));
  EXPECT_EQ(text.PieceAt(2).literal, "|");
  // The pieces start at characters 0, 3, 9 and 10, so 9 is the bar and 12 is the last space after
  // the 9.
  EXPECT_EQ(text.PieceIndexAt(0), 0u);
  EXPECT_EQ(text.PieceIndexAt(3), 1u);
  EXPECT_EQ(text.PieceIndexAt(9), 2u);
  EXPECT_EQ(text.PieceIndexAt(12), 3u);
}

TEST(AreaText, LengthCountsCharactersNotBytes) {
  AreaText text("Од");  // two Cyrillic letters, four bytes
  EXPECT_EQ(text.ByteSize(), 4u);
  EXPECT_EQ(text.Length(), 2u);
  text.Append("1  ");
  EXPECT_EQ(text.Length(), 5u);
  // Character 1 is the second letter, which begins at byte 2; reading by bytes would start in the
  // middle of the first.
  EXPECT_EQ(text.Read(1, 2), "д1");
}

TEST(AreaText, LongLiteralTextIsCutOnCharacterBoundaries) {
  std::string long_text;
  for (int i = 0; i < 5000; ++i) long_text += "аb€😀";  // 2, 1, 3 and 4 bytes
  AreaText text(long_text);
  // Each round adds 10 bytes and 4 characters, so the text has 50000 bytes and 20000 characters.
  EXPECT_EQ(text.ByteSize(), long_text.size());
  EXPECT_EQ(text.Length(), 20000u);
  EXPECT_GT(text.PieceCount(), 1u);
  for (std::size_t i = 0; i < text.PieceCount(); ++i) {
    EXPECT_LE(text.PieceAt(i).literal.size(), AreaText::kMaxLiteralPiece);
  }
  EXPECT_EQ(text.ToString(), long_text);
  // Chunks never split a character.
  EXPECT_EQ(ReadInChunks(text, 0, text.Length(), 5), long_text);
  // Only characters 19998 and 19999 are left, the last two of the final group.
  EXPECT_EQ(text.Read(19998, 5), "€😀");
}

TEST(AreaText, EqualWhenTheCharactersAre) {
  AreaText listed = Listed(1, 12);
  AreaText literal(NaiveListing(1, 12));
  AreaText edited = Listed(1, 12);
  // Takes out "  3" and puts it back as a literal, so the characters are the same while the pieces
  // are not. Equality must not depend on how a text is divided.
  edited.Erase(4, 3);
  edited.Insert(4, "  3");
  EXPECT_EQ(listed, literal);
  EXPECT_EQ(listed, edited);
  edited.Erase(0, 1);
  EXPECT_FALSE(listed == edited);
}

TEST(AreaText, ErasingInsideARunKeepsTheWholeNumbersAsRuns) {
  AreaText text = Listed(1, 2000);
  const std::string naive = NaiveListing(1, 2000);
  // From inside "10  " to inside "1500  ".
  const std::uint64_t from = naive.find("10  ") + 1;
  const std::uint64_t to = naive.find("1500  ") + 2;
  text.Erase(from, to - from);
  EXPECT_EQ(text.ToString(), naive.substr(0, from) + naive.substr(to));
  // 1..9, what is left of the two cut numbers, 1501..2000.
  ASSERT_EQ(text.PieceCount(), 3u);
  EXPECT_EQ(text.PieceAt(0).run, (NumberRun{1, 9}));
  EXPECT_EQ(text.PieceAt(1).literal, "100  ");
  EXPECT_EQ(text.PieceAt(2).run, (NumberRun{1501, 2000}));
}

TEST(AreaText, EditsLeaveOtherCopiesAlone) {
  const AreaText original = Listed(1, 30);
  AreaText edited = original;
  edited.Erase(2, 50);
  edited.Insert(1, "xy");
  edited.AppendListed(31);
  EXPECT_EQ(original.ToString(), NaiveListing(1, 30));
  // The same edits on a std::string give the expected text; character and byte positions agree
  // here because the text is ASCII.
  std::string expected = NaiveListing(1, 30);
  expected.erase(2, 50);
  expected.insert(1, "xy");
  expected += "31  ";
  EXPECT_EQ(edited.ToString(), expected);
}

// UTF-8 of code points, for a model that counts characters as the text does.
std::string Utf8(std::u32string_view text) {
  std::string bytes;
  for (const char32_t c : text) {
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | (c >> 6));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // For example U+20AC becomes E2 82 AC: the top four bits go into the first byte and six bits
      // into each of the two that follow.
      bytes += static_cast<char>(0xE0 | (c >> 12));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (c >> 18));
      bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

// Widens byte by byte, which is right only for ASCII; listings hold nothing but digits, minus
// signs and spaces.
std::u32string Ascii(const std::string& text) { return std::u32string(text.begin(), text.end()); }

// Random edits on a listing and on a string of code points must read the
// same after every step.
TEST(AreaText, EditsMatchTheSameEditsOnAString) {
  // The fixed seed makes a failing round and step come back on the next run.
  std::mt19937_64 random(20261218);
  const std::vector<std::u32string> insertions = {U"",  U"a",  U"  ", U"-",
                                                  U"7", U"Од", U"€😀", U"12  13  "};
  for (int round = 0; round < 20; ++round) {
    AreaText text = Listed(-120, 1200);
    std::u32string model = Ascii(NaiveListing(-120, 1200));
    // Both stay empty until a step cuts a slice, so an earlier insertion of the slice changes
    // neither text.
    AreaText slice;  // a piece of text cut out earlier, to put back somewhere
    std::u32string sliceModel;
    for (int step = 0; step < 200; ++step) {
      const std::uint64_t length = text.Length();
      ASSERT_EQ(length, model.size());
      // The position may equal the length, which tries edits at the very end, and adding 1 keeps
      // the modulus from being zero when the text is empty. A count that runs past the end is cut
      // short on both sides.
      const std::uint64_t at = random() % (length + 1);
      const std::uint64_t count = random() % 40;
      switch (random() % 6) {
        case 0:
          text.Erase(at, count);
          model.erase(at, count);
          break;
        case 1: {
          const std::u32string& inserted = insertions[random() % insertions.size()];
          text.Insert(at, Utf8(inserted));
          model.insert(at, inserted);
          break;
        }
        case 2: {
          // Gives -100 to 2899, so a number seldom follows the one before it and most appends
          // start a new run.
          const auto number = static_cast<std::int32_t>(random() % 3000) - 100;
          text.AppendListed(number);
          model += Ascii(FormatNumber(number) + "  ");
          break;
        }
        case 3:
          slice = text.Slice(at, count);
          sliceModel = model.substr(at, count);
          ASSERT_EQ(slice.ToString(), Utf8(sliceModel));
          break;
        case 4:
          text.Insert(at, slice);
          model.insert(at, sliceModel);
          break;
        default:
          ASSERT_EQ(text.Read(at, count), Utf8(model.substr(at, count)));
          break;
      }
      ASSERT_EQ(text.ToString(), Utf8(model)) << "round " << round << ", step " << step;
    }
  }
}

TEST(AreaText, MovedFromIsEmpty) {
  AreaText source("abc");
  AreaText target = std::move(source);
  EXPECT_EQ(target.ToString(), "abc");
  EXPECT_TRUE(source.Empty());  // NOLINT(bugprone-use-after-move): defined as empty
  // A moved-from text can be used again, and what it then receives must not reach the text it was
  // moved into.
  source.Append("d");
  EXPECT_EQ(source.ToString(), "d");
  EXPECT_EQ(target.ToString(), "abc");
}

TEST(AreaText, SelfAssignmentKeepsTheText) {
  AreaText text("abc");
  AreaText& alias = text;
  // Source and target are one object here, so an assignment that emptied its target before copying
  // would lose the text.
  text = alias;
  EXPECT_EQ(text.ToString(), "abc");
}

}  // namespace
}  // namespace listing
