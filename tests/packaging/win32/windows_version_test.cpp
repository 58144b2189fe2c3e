// windows_version_test PROGRAM.exe [gtest options]
//
// Asks Windows itself (under Wine here) about a linked program's resources:
// the version record through GetFileVersionInfoW and VerQueryValueW, the way
// Explorer's properties page reads it, the icon group through
// FindResourceExW in the program's language, the way the shell picks the
// program's icon, and the manifest where the loader finds it.

#include <windows.h>
// After windows.h, which they need.
#include <gtest/gtest.h>
#include <shellapi.h>
#include <winver.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "windows_resource_expectations.h"

namespace {

namespace expected = windows_resources;

std::wstring program;  // from the command line

std::wstring Wide(const char* text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), size);
  out.resize(out.size() - 1);
  return out;
}

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

class VersionRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_NE(size, 0u) << "no version record, error " << GetLastError();
    record_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, record_.data()));
  }

  // A value of the record; nullptr when there is none.
  const void* Query(const std::wstring& path, UINT& length) {
    void* value = nullptr;
    length = 0;
    if (!VerQueryValueW(record_.data(), path.c_str(), &value, &length)) return nullptr;
    return value;
  }

  std::vector<std::uint8_t> record_;
};

TEST_F(VersionRecord, FixedPart) {
  UINT length = 0;
  const void* value = Query(L"\\", length);
  ASSERT_NE(value, nullptr);
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  std::uint32_t fields[std::size(expected::kFixedFields)];
  std::memcpy(fields, value, sizeof fields);
  for (std::size_t i = 0; i < std::size(fields); ++i)
    EXPECT_EQ(fields[i], expected::kFixedFields[i].expected) << expected::kFixedFields[i].field;
}

TEST_F(VersionRecord, TranslationIsMacedonianInCodePage1251) {
  UINT length = 0;
  const void* value = Query(L"\\VarFileInfo\\Translation", length);
  ASSERT_NE(value, nullptr);
  ASSERT_EQ(length, 4u) << "one language and code page";
  std::uint16_t translation[2];
  std::memcpy(translation, value, sizeof translation);
  EXPECT_EQ(translation[0], expected::kMacedonian);
  EXPECT_EQ(translation[1], expected::kCodePage);
}

TEST_F(VersionRecord, StringsOfTheMacedonianBlock) {
  for (const auto& entry : expected::kStrings) {
    const std::wstring path =
        L"\\StringFileInfo\\" + Wide(expected::kStringBlock) + L"\\" + Wide(entry.key);
    UINT length = 0;
    const void* value = Query(path, length);
    // An empty value may come back as no characters or as the bare NUL.
    const std::string text =
        value != nullptr && length > 0 ? Utf8(static_cast<const wchar_t*>(value)) : std::string();
    if (entry.value != nullptr) {
      EXPECT_NE(value, nullptr) << "no " << entry.key;
      EXPECT_EQ(text, entry.value) << entry.key;
    } else {
      EXPECT_FALSE(text.empty()) << entry.key;
    }
  }
  UINT length = 0;
  const void* description =
      Query(L"\\StringFileInfo\\" + Wide(expected::kStringBlock) + L"\\FileDescription", length);
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(Utf8(static_cast<const wchar_t*>(description)).rfind(expected::kDescriptionStart, 0),
            0u);
}

TEST_F(VersionRecord, NoOtherStringBlock) {
  UINT length = 0;
  EXPECT_EQ(Query(L"\\StringFileInfo\\040904B0\\FileVersion", length), nullptr);
  EXPECT_EQ(Query(L"\\StringFileInfo\\040904E4\\FileVersion", length), nullptr);
}

class ProgramIcon : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExW(program.c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "error " << GetLastError();
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }

  // A resource's bytes in the program's language; empty when there is none.
  std::vector<std::uint8_t> Resource(const wchar_t* type, const wchar_t* name,
                                     WORD language = expected::kMacedonian) const {
    HRSRC found = FindResourceExW(module_, type, name, language);
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(module_, found);
    const auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
    return {bytes, bytes + SizeofResource(module_, found)};
  }

  HMODULE module_ = nullptr;
};

TEST_F(ProgramIcon, GroupMainIconHoldsOne32x32ImageIn16Colours) {
  const std::vector<std::uint8_t> group =
      Resource(RT_GROUP_ICON, Wide(expected::kIconGroup).c_str());
  ASSERT_EQ(group.size(), expected::kIconGroupSize);
  for (const auto& f : expected::kIconGroupFields) {
    std::uint32_t value = 0;
    for (int i = f.bytes - 1; i >= 0; --i) value = value << 8 | group[f.offset + i];
    EXPECT_EQ(value, f.expected) << f.field;
  }
}

TEST_F(ProgramIcon, ImageOneIsTheIconTheGroupNames) {
  const std::vector<std::uint8_t> image = Resource(RT_ICON, MAKEINTRESOURCEW(expected::kIconId));
  ASSERT_EQ(image.size(), expected::kIconBytes);
  // The system makes an icon of it at the size the group gives.
  HICON icon = CreateIconFromResourceEx(const_cast<std::uint8_t*>(image.data()),
                                        static_cast<DWORD>(image.size()), TRUE, 0x00030000, 32, 32,
                                        LR_DEFAULTCOLOR);
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP mask{};
  GetObjectW(info.hbmMask, sizeof mask, &mask);
  EXPECT_EQ(mask.bmWidth, 32);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(icon);
}

TEST_F(ProgramIcon, IsTheFilesOnlyIcon) {
  EXPECT_EQ(ExtractIconExW(program.c_str(), -1, nullptr, nullptr, 0), 1u);
}

// The loader reads manifest 1 before the program runs: the program is
// DPI-aware from its start.
using ProgramManifest = ProgramIcon;  // the same program, loaded as data
TEST_F(ProgramManifest, DeclaresTheProgramDpiAware) {
  const std::vector<std::uint8_t> manifest =
      Resource(MAKEINTRESOURCEW(expected::kManifestType), MAKEINTRESOURCEW(1), expected::kNeutral);
  ASSERT_FALSE(manifest.empty()) << "no manifest";
  EXPECT_NE(std::string(manifest.begin(), manifest.end()).find(expected::kDpiAware),
            std::string::npos);
}

}  // namespace

int main() {
  // The arguments as UTF-16, so that any folder name works.
  int argc = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(Utf8(wide[i]));
  LocalFree(wide);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  ::testing::InitGoogleTest(&argc, argv.data());
  if (argc != 2) {
    std::fprintf(stderr, "usage: windows_version_test PROGRAM.exe [gtest options]\n");
    return 2;
  }
  program = Wide(argv[1]);
  return RUN_ALL_TESTS();
}
