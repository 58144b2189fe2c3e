// windows_resources_test FILE.res FILE.ico [gtest options]
//
// Reads the compiled Windows resources of the program (a 32-bit .res file, a
// plain sequence of RESOURCEHEADER + data records) and checks the icon group,
// the icon image and the version record field by field.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "windows_resource_expectations.h"

namespace {

namespace expected = windows_resources;

using Bytes = std::vector<std::uint8_t>;

// The values of RT_ICON, RT_GROUP_ICON and RT_VERSION in the Windows headers, which this test does
// not include. Find turns them into the form ReadId gives, so 3 is looked up as "#3".
constexpr std::uint16_t kRtIcon = 3, kRtGroupIcon = 14, kRtVersion = 16;

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian reads that refuse to run past the end.
std::uint32_t Le(const Bytes& data, std::size_t at, int bytes) {
  if (at + bytes > data.size()) throw std::runtime_error("truncated data at " + std::to_string(at));
  std::uint32_t value = 0;
  // Starts from the highest byte, the last one stored: E3 04 gives 0x04, then 0x04 << 8 | 0xE3 =
  // 0x04E3 = 1251.
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | data[at + i];
  return value;
}
std::uint16_t U16(const Bytes& data, std::size_t at) {
  return static_cast<std::uint16_t>(Le(data, at, 2));
}
std::uint32_t U32(const Bytes& data, std::size_t at) { return Le(data, at, 4); }

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
std::size_t Align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

std::string Utf8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    // A high surrogate takes the next unit with it, and ++i keeps that unit from being read again:
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A high surrogate in last place has no
    // partner and is encoded by itself in three bytes.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // Cyrillic letters land here: U+0422 becomes D0 A2.
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A NUL-terminated UTF-16 string at `at`; moves `at` past the NUL.
std::u16string ReadWide(const Bytes& data, std::size_t& at, std::size_t limit) {
  std::u16string text;
  for (;;) {
    // The limit is the end of the enclosing header or node, so a string without its NUL fails here
    // instead of running on into the data that follows.
    if (at + 2 > limit) throw std::runtime_error("unterminated string");
    const char16_t c = U16(data, at);
    at += 2;
    if (c == 0) return text;
    text += c;
  }
}

// A type or name: 0xFFFF then a number ("#3"), or a NUL-terminated string.
std::string ReadId(const Bytes& data, std::size_t& at, std::size_t limit) {
  if (U16(data, at) == 0xFFFF) {
    const std::uint16_t number = U16(data, at + 2);
    at += 4;
    return "#" + std::to_string(number);
  }
  return Utf8(ReadWide(data, at, limit));
}

struct Resource {
  std::string type, name;
  std::uint16_t language = 0;
  Bytes data;
};

// Walks the records from the start of the file, each found from the two sizes that open the one
// before it. An empty file gives an empty list and no error; the tests then fail for want of
// resources.
std::vector<Resource> ReadRes(const Bytes& file) {
  std::vector<Resource> resources;
  std::size_t at = 0;
  bool first = true;
  while (at < file.size()) {
    const std::uint32_t data_size = U32(file, at);
    const std::uint32_t header_size = U32(file, at + 4);
    if (header_size < 16 || at + header_size + data_size > file.size())
      throw std::runtime_error("resource header out of bounds at " + std::to_string(at));
    std::size_t field = at + 8;
    Resource resource;
    resource.type = ReadId(file, field, at + header_size);
    resource.name = ReadId(file, field, at + header_size);
    // The ids can end off a 4-byte boundary. With a numeric type and the name "MAINICON", they end
    // at 8 + 4 + 18 = 30, the fixed fields begin at 32 and the header is 48 bytes long.
    field = Align4(field);
    // DataVersion (4), MemoryFlags (2), LanguageId (2), Version, Characteristics.
    resource.language = U16(file, field + 6);
    // The fixed fields take 4 + 2 + 2 + 4 + 4 = 16 bytes and must end just where the header does,
    // which also catches ids that were read wrongly.
    if (field + 16 != at + header_size)
      throw std::runtime_error("header size disagrees with its fields");
    const auto data_begin = file.begin() + static_cast<std::ptrdiff_t>(at + header_size);
    resource.data.assign(data_begin, data_begin + data_size);
    if (first) {
      // A 32-bit .res file opens with an empty record that marks its format.
      if (resource.type != "#0" || resource.name != "#0" || data_size != 0 || header_size != 32)
        throw std::runtime_error("not a 32-bit resource file");
      first = false;
    } else {
      // The opening marker record is checked but not kept, so the tests see real resources only.
      resources.push_back(std::move(resource));
    }
    // Records start on 4-byte boundaries, but the data size leaves the padding out. If the last
    // record has no padding, this steps past the end of the file and the loop stops all the same.
    at = Align4(at + header_size + data_size);
  }
  return resources;
}

// Read once in main(), before the tests run.
std::vector<Resource> resources;
// The whole .ico file, against which the compiled icon image is compared.
Bytes ico;

// One node of a version record: wLength, wValueLength, wType, szKey, Value,
// Children, each part aligned to 4 bytes from the start of the record.
struct VersionNode {
  std::string key;
  std::uint16_t type = 0;  // 1: text, 0: binary
  Bytes binary;
  std::u16string text;
  std::vector<VersionNode> children;
};

// Reads the node at `at` with all its children, and sets `end` to where its stated length stops,
// before any padding. Alignment is counted from the start of `data`, so `data` must be the version
// resource alone, not the .res file around it.
VersionNode ReadVersionNode(const Bytes& data, std::size_t at, std::size_t& end) {
  const std::uint16_t length = U16(data, at);
  const std::uint16_t value_length = U16(data, at + 2);
  VersionNode node;
  node.type = U16(data, at + 4);
  end = at + length;
  // The minimum of 6 also makes each child end after its start, so the loop over children moves
  // forward.
  if (length < 6 || end > data.size()) throw std::runtime_error("version node out of bounds");
  std::size_t field = at + 6;
  node.key = Utf8(ReadWide(data, field, end));
  field = Align4(field);
  if (node.type == 1) {
    // The length counts UTF-16 units, with or without the closing NUL.
    for (std::uint16_t i = 0; i < value_length; ++i) {
      const char16_t c = U16(data, field + 2 * i);
      if (c == 0) break;
      node.text += c;
    }
    // Skips the full stated length even if the loop stopped at a NUL: "0.0.1" stored with its NUL
    // has length 6, gives 5 characters and takes 12 bytes.
    field += 2 * value_length;
  } else {
    if (field + value_length > end) throw std::runtime_error("binary value out of bounds");
    node.binary.assign(data.begin() + static_cast<std::ptrdiff_t>(field),
                       data.begin() + static_cast<std::ptrdiff_t>(field + value_length));
    field += value_length;
  }
  // Aligns before the first child and again after each one, as a child's length does not count the
  // padding behind it. In a node without children the field is already at or past the end.
  for (field = Align4(field); field < end; field = Align4(field)) {
    std::size_t child_end = 0;
    node.children.push_back(ReadVersionNode(data, field, child_end));
    field = child_end;
  }
  return node;
}

class WindowsResources : public ::testing::Test {
 protected:
  // Gives the first match, whatever its language. The reference stays good because the list is not
  // changed once the tests run. A missing resource throws, which GoogleTest reports as a failure
  // of the calling test.
  static const Resource& Find(std::uint16_t type, const std::string& name) {
    const std::string type_id = "#" + std::to_string(type);
    for (const Resource& r : resources)
      if (r.type == type_id && r.name == name) return r;
    throw std::runtime_error("no resource " + type_id + " " + name);
  }

  static VersionNode Version() {
    const Bytes& data = Find(kRtVersion, "#1").data;
    std::size_t end = 0;
    VersionNode root = ReadVersionNode(data, 0, end);
    // Both sizes are rounded up, so padding counted in one and not in the other makes no
    // difference.
    EXPECT_EQ(Align4(end), Align4(data.size())) << "the record's length is not its resource's size";
    return root;
  }
};

TEST_F(WindowsResources, HoldsTheIconGroupItsIconAndTheVersionRecordInMacedonian) {
  const std::string manifest = "#" + std::to_string(expected::kManifestType);
  std::vector<std::pair<std::string, std::string>> found;
  for (const Resource& r : resources) {
    found.emplace_back(r.type, r.name);
    EXPECT_EQ(r.language, r.type == manifest ? expected::kNeutral : expected::kMacedonian)
        << r.type << " " << r.name;
  }
  // The ids sort as text, so "#24" comes before "#3"; the list below must keep that order.
  // Comparing whole lists also catches a resource that is extra or there twice.
  std::sort(found.begin(), found.end());
  const std::vector<std::pair<std::string, std::string>> all = {
      {"#14", expected::kIconGroup},
      {"#16", "#1"},
      {manifest, "#1"},
      {"#3", "#" + std::to_string(expected::kIconId)}};
  EXPECT_EQ(found, all);
}

TEST_F(WindowsResources, ManifestDeclaresTheProgramDpiAware) {
  const Bytes& data = Find(expected::kManifestType, "#1").data;
  const std::string manifest(data.begin(), data.end());
  EXPECT_NE(manifest.find(expected::kDpiAware), std::string::npos) << manifest;
}

TEST_F(WindowsResources, IconGroupHasOneEntryForIconOne) {
  const Bytes& group = Find(kRtGroupIcon, expected::kIconGroup).data;
  ASSERT_EQ(group.size(), expected::kIconGroupSize);  // GRPICONDIR and one GRPICONDIRENTRY
  for (const auto& f : expected::kIconGroupFields)
    EXPECT_EQ(Le(group, f.offset, f.bytes), f.expected) << f.field;
}

TEST_F(WindowsResources, IconOneIsTheIcoImage32x32At4Bits) {
  const Bytes& icon = Find(kRtIcon, "#" + std::to_string(expected::kIconId)).data;
  // 744 bytes are a 40-byte header, 16 colours of 4 bytes, 32 rows of 16 bytes for the image and
  // 32 rows of 4 bytes for the mask: 40 + 64 + 512 + 128.
  ASSERT_EQ(icon.size(), expected::kIconBytes);
  const struct {
    const char* field;
    std::size_t offset;
    int bytes;
    std::uint32_t expected;
  } header[] = {
      {"biSize", 0, 4, 40},   {"biWidth", 4, 4, 32},    {"biHeight (XOR + AND)", 8, 4, 64},
      {"biPlanes", 12, 2, 1}, {"biBitCount", 14, 2, 4}, {"biCompression", 16, 4, 0},
  };
  for (const auto& f : header) EXPECT_EQ(Le(icon, f.offset, f.bytes), f.expected) << f.field;

  // The compiler copies the image of the .ico unchanged.
  ASSERT_GE(ico.size(), 22u);
  // An .ico file opens with a 6-byte directory and 16-byte entries, hence the 22 above. The first
  // entry holds the image's size at 6 + 8 = 14 and its offset at 6 + 12 = 18.
  const std::uint32_t offset = U32(ico, 18), size = U32(ico, 14);
  // Must stop the test on a mismatch: the comparison below reads as many bytes from the .ico as
  // the icon has.
  ASSERT_EQ(size, icon.size());
  ASSERT_LE(offset + size, ico.size());
  EXPECT_TRUE(std::equal(icon.begin(), icon.end(), ico.begin() + offset));
}

TEST_F(WindowsResources, VersionRecordFixedPart) {
  const VersionNode root = Version();
  EXPECT_EQ(root.key, "VS_VERSION_INFO");
  EXPECT_EQ(root.type, 0);
  ASSERT_EQ(root.binary.size(), 52u);  // VS_FIXEDFILEINFO
  const auto& fields = expected::kFixedFields;
  for (std::size_t i = 0; i < std::size(fields); ++i)
    EXPECT_EQ(U32(root.binary, 4 * i), fields[i].expected) << fields[i].field;
}

TEST_F(WindowsResources, VersionRecordStrings) {
  const VersionNode root = Version();
  // These point into root, which must outlive them and keep its children unchanged.
  std::vector<const VersionNode*> string_infos;
  for (const VersionNode& child : root.children)
    if (child.key == "StringFileInfo") string_infos.push_back(&child);
  ASSERT_EQ(string_infos.size(), 1u);
  ASSERT_EQ(string_infos[0]->children.size(), 1u) << "one string table";
  const VersionNode& table = string_infos[0]->children[0];
  EXPECT_EQ(table.key, expected::kStringBlock);

  std::map<std::string, std::string> values;
  for (const VersionNode& entry : table.children) {
    EXPECT_EQ(entry.type, 1) << entry.key;
    EXPECT_TRUE(entry.children.empty()) << entry.key;
    // emplace refuses a key already present, so a repeated string is reported instead of being
    // lost in the map.
    EXPECT_TRUE(values.emplace(entry.key, Utf8(entry.text)).second) << "twice: " << entry.key;
  }
  // With the count equal and each expected key found below, there is no room for an unexpected
  // string.
  EXPECT_EQ(values.size(), std::size(expected::kStrings));
  for (const auto& e : expected::kStrings) {
    const auto it = values.find(e.key);
    if (it == values.end()) {
      ADD_FAILURE() << "missing " << e.key;
    } else if (e.value) {
      EXPECT_EQ(it->second, e.value) << e.key;
    } else {
      EXPECT_FALSE(it->second.empty()) << e.key;
    }
  }
  // The script is UTF-8, and the compiler must read it so.
  EXPECT_EQ(values["FileDescription"].rfind(expected::kDescriptionStart, 0), 0u)
      << values["FileDescription"];
}

TEST_F(WindowsResources, TranslationIsMacedonianInCodePage1251) {
  const VersionNode root = Version();
  std::vector<const VersionNode*> var_infos;
  for (const VersionNode& child : root.children)
    if (child.key == "VarFileInfo") var_infos.push_back(&child);
  ASSERT_EQ(var_infos.size(), 1u);
  ASSERT_EQ(var_infos[0]->children.size(), 1u);
  const VersionNode& var = var_infos[0]->children[0];
  EXPECT_EQ(var.key, "Translation");
  EXPECT_EQ(var.type, 0);
  ASSERT_EQ(var.binary.size(), 4u);
  // The language comes first, then the code page: the same pair that the string table's key
  // "042F04E3" spells in hexadecimal.
  EXPECT_EQ(U16(var.binary, 0), expected::kMacedonian);
  EXPECT_EQ(U16(var.binary, 2), expected::kCodePage);
  EXPECT_EQ(root.children.size(), 2u) << "StringFileInfo and VarFileInfo only";
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already taken its own options out of argv, so what remains is the program
  // name and the two paths.
  if (argc != 3) {
    std::fprintf(stderr, "usage: windows_resources_test FILE.res FILE.ico [gtest options]\n");
    return 2;
  }
  // Reading happens before the tests start, so a bad file ends the run with one message and code
  // 1, apart from code 2 for wrong usage.
  try {
    resources = ReadRes(ReadFile(argv[1]));
    ico = ReadFile(argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "windows_resources_test: %s\n", error.what());
    return 1;
  }
  return RUN_ALL_TESTS();
}
