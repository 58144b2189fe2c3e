#pragma once

// What the program's Windows resources hold, for both readers of them: the
// test that reads the compiled .res file on Linux and the one that asks
// Windows (Wine) about the linked program.

#include <cstdint>
#include <iterator>

namespace windows_resources {

inline constexpr std::uint16_t kMacedonian = 0x042F;  // LANG_MACEDONIAN, SUBLANG_DEFAULT
inline constexpr std::uint16_t kCodePage = 1251;      // Windows Cyrillic
inline constexpr char kStringBlock[] = "042F04E3";

// VS_FIXEDFILEINFO, its thirteen fields in order.
struct FixedField {
  const char* field;
  std::uint32_t expected;
};
inline constexpr FixedField kFixedFields[] = {
    {"dwSignature", 0xFEEF04BD},
    {"dwStrucVersion", 0x00010000},
    {"dwFileVersionMS (1.0)", 0x00010000},
    {"dwFileVersionLS (0.0)", 0},
    {"dwProductVersionMS (1.0)", 0x00010000},
    {"dwProductVersionLS (0.0)", 0},
    {"dwFileFlagsMask", 0x3F},
    {"dwFileFlags", 0},
    {"dwFileOS (VOS__WINDOWS32)", 0x4},
    {"dwFileType (VFT_APP)", 0x1},
    {"dwFileSubtype", 0},
    {"dwFileDateMS", 0},
    {"dwFileDateLS", 0},
};
static_assert(std::size(kFixedFields) * 4 == 52, "the size of VS_FIXEDFILEINFO");

// The string block's entries; nullptr: any text but an empty one.
struct StringEntry {
  const char* key;
  const char* value;
};
inline constexpr StringEntry kStrings[] = {
    {"FileVersion", "0.0.1"},     {"ProductVersion", "0.0.1"}, {"LegalTrademarks", ""},
    {"OriginalFilename", ""},     {"ProductName", ""},         {"CompanyName", nullptr},
    {"FileDescription", nullptr}, {"InternalName", nullptr},   {"LegalCopyright", nullptr},
    {"Comments", nullptr},
};
// How the file description starts: Cyrillic read in the wrong code page
// would come out as other letters.
inline constexpr char kDescriptionStart[] = "Тарвело";

// The icon group "MAINICON": a GRPICONDIR and its one GRPICONDIRENTRY, as
// offset, size in bytes and value.
inline constexpr char kIconGroup[] = "MAINICON";
inline constexpr std::uint16_t kIconId = 1;
inline constexpr std::uint32_t kIconBytes = 744;
struct GroupField {
  const char* field;
  std::uint32_t offset;
  int bytes;
  std::uint32_t expected;
};
inline constexpr GroupField kIconGroupFields[] = {
    {"reserved", 0, 2, 0},        {"type (icon)", 2, 2, 1},    {"count", 4, 2, 1},
    {"width", 6, 1, 32},          {"height", 7, 1, 32},        {"colours", 8, 1, 16},
    {"reserved", 9, 1, 0},        {"planes", 10, 2, 1},        {"bits a pixel", 12, 2, 4},
    {"bytes", 14, 4, kIconBytes}, {"icon id", 18, 2, kIconId},
};
inline constexpr std::uint32_t kIconGroupSize = 6 + 14;

// The manifest, resource 1 of RT_MANIFEST, language-neutral as Windows looks
// it up: the program is DPI-aware, and says so nowhere else.
inline constexpr std::uint16_t kManifestType = 24;
inline constexpr std::uint16_t kNeutral = 0;
inline constexpr char kDpiAware[] =
    "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>";

}  // namespace windows_resources
