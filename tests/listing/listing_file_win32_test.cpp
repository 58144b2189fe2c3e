// windows.h first: the other system headers build on it.
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "listing/errors.h"
#include "listing/listing_file.h"

namespace listing {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::ElementsAreArray;

// The save takes names in UTF-8; the tests make and read files by the
// system's UTF-16 names, so a name mangled on the way shows.
std::string Utf8(const fs::path& path) {
  const std::u8string bytes = path.u8string();
  return std::string(bytes.begin(), bytes.end());
}

fs::path FromUtf8(std::string_view name) {
  return fs::path(std::u8string(name.begin(), name.end()));
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.flush()) << Utf8(path);
}

DWORD AttributesOf(const fs::path& path) { return ::GetFileAttributesW(path.c_str()); }

// Every entry below folder, hidden ones too, as sorted relative UTF-8 paths
// with "/": shows a temporary file left behind as well as anything created
// or removed.
std::vector<std::string> Tree(const fs::path& folder) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    entries.push_back(Utf8(entry.path().lexically_relative(folder).generic_u8string()));
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

// An open handle, closed at the end of the test.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (IsOpen()) ::CloseHandle(handle_);
  }
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

class ListingFileWin32Test : public testing::Test {
 protected:
  void SetUp() override {
    // The machine's own temporary folder, under a name of its own.
    wchar_t name[MAX_PATH];
    const fs::path temporary = fs::temp_directory_path();
    ASSERT_NE(::GetTempFileNameW(temporary.c_str(), L"lst", 0, name), 0u);
    folder_ = name;
    fs::remove(folder_);
    fs::create_directory(folder_);
  }

  void TearDown() override {
    if (folder_.empty()) return;
    // A read-only file is not removed until it is writable again.
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(folder_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
      ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(folder_, ignored);
  }

  fs::path Path(std::string_view relative) const { return folder_ / FromUtf8(relative); }
  std::string Name(std::string_view relative) const { return Utf8(Path(relative)); }

  fs::path folder_;
};

TEST_F(ListingFileWin32Test, ReplacesAnExistingFileWithExactlyTheNewBytes) {
  const struct {
    std::string old;
    std::string text;
  } cases[] = {
      {std::string(5000, 'x'), "-2  -1  0  "},
      {"old", std::string(3 << 20, '7')},  // more than one write may take
      {"old listing", ""},
      {"a\r\nb", "1\n2\r\n\x1a 3"},  // no line-end or end-of-file conversion
  };
  for (const auto& c : cases) {
    WriteBytes(Path("numbers.txt"), c.old);
    SaveListingFile(Name("numbers.txt"), c.text);
    EXPECT_TRUE(ReadBytes(Path("numbers.txt")) == c.text) << c.old.substr(0, 20);
    EXPECT_THAT(Tree(folder_), ElementsAre("numbers.txt"));
  }
}

TEST_F(ListingFileWin32Test, ReplacedFileKeepsItsAttributesAndANewOneGetsTheUsualOnes) {
  // One the temporary file does not have, so only the old file can pass it on.
  WriteBytes(Path("kept.txt"), "old");
  ASSERT_TRUE(::SetFileAttributesW(Path("kept.txt").c_str(), FILE_ATTRIBUTE_SYSTEM));
  ASSERT_NE(AttributesOf(Path("kept.txt")) & FILE_ATTRIBUTE_SYSTEM, 0u)
      << "this file system keeps no attributes";

  SaveListingFile(Name("kept.txt"), "1  2  ");
  SaveListingFile(Name("new.txt"), "3  4  ");

  EXPECT_EQ(ReadBytes(Path("kept.txt")), "1  2  ");
  EXPECT_EQ(AttributesOf(Path("kept.txt")) & (FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN),
            static_cast<DWORD>(FILE_ATTRIBUTE_SYSTEM));
  EXPECT_EQ(ReadBytes(Path("new.txt")), "3  4  ");
  // The temporary file it was written as is hidden; the saved file is not.
  EXPECT_EQ(AttributesOf(Path("new.txt")) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), 0u);
  EXPECT_THAT(Tree(folder_), ElementsAre("kept.txt", "new.txt"));
}

TEST_F(ListingFileWin32Test, CyrillicFoldersAndNamesAreTheSystemsOwn) {
  const fs::path folder = folder_ / L"\u041b\u0438\u0441\u0442\u0438";         // Листи
  const fs::path file = folder / L"\u0431\u0440\u043e\u0435\u0432\u0438.txt";  // броеви.txt
  fs::create_directory(folder);
  const std::string name = Name("Листи/броеви.txt");

  SaveListingFile(name, "1  2  3  ");
  EXPECT_EQ(ReadBytes(file), "1  2  3  ");
  SaveListingFile(name, "-1  0  ");  // and replaced under the same name
  EXPECT_EQ(ReadBytes(file), "-1  0  ");
  EXPECT_THAT(Tree(folder_), ElementsAre("Листи", "Листи/броеви.txt"));
}

TEST_F(ListingFileWin32Test, RefusesNamesItCannotCreate) {
  fs::create_directory(Path("folder"));
  WriteBytes(Path("plain.txt"), "plain");
  const std::vector<std::string> before = Tree(folder_);

  const std::string names[] = {
      Name("нема/numbers.txt"),  // a missing folder
      Name("folder"),
      Name("folder") + "\\",
      Name("plain.txt") + "/numbers.txt",  // a file where a folder should be
      Name("a<b>.txt"),                    // characters no Windows name may have
      Name("a|b.txt"),
      Name("") + "\xff\xfe.txt",  // no UTF-8
      Name("") + "\xd0.txt",      // a character cut short
      Name("plain") + std::string(1, '\0') + ".txt",
      Name(std::string(300, 'x') + ".txt"),  // longer than a name in a folder may be
      "",
  };
  for (const std::string& name : names) {
    try {
      SaveListingFile(name, "1  2  3  ");
      ADD_FAILURE() << "no error for " << name;
    } catch (const EFCreateError& error) {
      EXPECT_EQ(error.Message(), "Cannot create file " + name);
    }
    EXPECT_EQ(Tree(folder_), before) << name;
  }
  EXPECT_EQ(ReadBytes(Path("plain.txt")), "plain");
}

TEST_F(ListingFileWin32Test, ReadOnlyFileIsRefusedAndKept) {
  WriteBytes(Path("read-only.txt"), "old bytes");
  ASSERT_TRUE(::SetFileAttributesW(Path("read-only.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string name = Name("read-only.txt");

  try {
    SaveListingFile(name, "1  2  3  ");
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message(), "Cannot create file " + name);
  }
  EXPECT_EQ(ReadBytes(Path("read-only.txt")), "old bytes");
  EXPECT_NE(AttributesOf(Path("read-only.txt")) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_THAT(Tree(folder_), ElementsAre("read-only.txt"));
}

TEST_F(ListingFileWin32Test, FileHeldOpenByAnotherProgramIsRefusedOrWrittenAsItAllows) {
  const struct {
    const char* holder;
    DWORD access;
    DWORD sharing;
    bool saved;
  } cases[] = {
      {"writing, sharing nothing", GENERIC_WRITE, 0, false},
      {"reading, sharing reading only", GENERIC_READ, FILE_SHARE_READ, false},
      // It cannot be replaced, but it can be written where it is.
      {"reading, sharing reading and writing", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
       true},
      {"reading, sharing everything", GENERIC_READ,
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
  };
  const std::string name = Name("held.txt");
  for (const auto& c : cases) {
    WriteBytes(Path("held.txt"), "an older and longer listing");
    std::string thrown = "none";
    {
      const Handle holder(::CreateFileW(Path("held.txt").c_str(), c.access, c.sharing, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      ASSERT_TRUE(holder.IsOpen()) << c.holder;
      try {
        SaveListingFile(name, "1  2  3  ");
      } catch (const Exception& error) {
        thrown = std::string(error.ClassName()) + " " + error.Message();
      }
    }
    if (c.saved) {
      EXPECT_EQ(thrown, "none") << c.holder;
      EXPECT_EQ(ReadBytes(Path("held.txt")), "1  2  3  ") << c.holder;
    } else {
      EXPECT_EQ(thrown, "EFCreateError Cannot create file " + name) << c.holder;
      EXPECT_EQ(ReadBytes(Path("held.txt")), "an older and longer listing") << c.holder;
    }
    EXPECT_THAT(Tree(folder_), ElementsAre("held.txt")) << c.holder;
  }
}

TEST_F(ListingFileWin32Test, StoppedSaveLeavesNothingBesideTheTarget) {
  AreaText text;
  text.AppendListing({1, 3000000});  // about 22 MB: several reports
  const std::string old = "3  4  5  ";
  for (const std::string& name : {Name("old.txt"), Name("new.txt"), Name("нов.txt")}) {
    WriteBytes(Path("old.txt"), old);
    int reports = 0;
    EXPECT_THROW(
        SaveListingFile(name, text, [&](std::uint64_t, std::uint64_t) { return ++reports < 2; }),
        ECancelled)
        << name;
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(ReadBytes(Path("old.txt")), old);
    EXPECT_THAT(Tree(folder_), ElementsAre("old.txt")) << name;
  }
}

TEST_F(ListingFileWin32Test, FullDiskFailsTheSaveAndKeepsTheOldFile) {
  // Set by the test listing_file_full_disk, which runs this one with the
  // files it writes limited to that many bytes.
  const char* const limit = std::getenv("TARVELO_FILE_SIZE_LIMIT");
  if (limit == nullptr) GTEST_SKIP() << "needs a file size limit (see listing_file_full_disk)";
  AreaText text;
  text.AppendListing({1, 40000});  // about 230 KB
  ASSERT_GT(text.ByteSize(), std::strtoull(limit, nullptr, 10));
  const std::string old = "3  4  5  ";
  for (const std::string& name : {Name("old.txt"), Name("new.txt")}) {
    WriteBytes(Path("old.txt"), old);
    std::string thrown = "none";
    try {
      SaveListingFile(name, text);
    } catch (const Exception& error) {
      thrown = std::string(error.ClassName()) + " " + error.Message();
    }
    EXPECT_EQ(thrown, "EOutOfResources Failed to Save Stream") << name;
    EXPECT_EQ(ReadBytes(Path("old.txt")), old);
    EXPECT_THAT(Tree(folder_), ElementsAre("old.txt")) << name;
  }
}

TEST_F(ListingFileWin32Test, FailedPutInPlaceLeavesNothingBesideTheTarget) {
  // The folder takes the temporary file, but the target's name is a folder
  // made meanwhile, which no file replaces: the text is written in full and
  // then has nowhere to go.
  const std::string name = Name("late.txt");
  std::string thrown = "none";
  try {
    SaveListingFile(name, AreaText("1  2  3  "), [&](std::uint64_t written, std::uint64_t total) {
      if (written == total) fs::create_directory(Path("late.txt"));
      return true;
    });
  } catch (const Exception& error) {
    thrown = std::string(error.ClassName()) + " " + error.Message();
  }
  EXPECT_EQ(thrown, "EFCreateError Cannot create file " + name);
  EXPECT_TRUE(fs::is_directory(Path("late.txt")));
  EXPECT_THAT(Tree(folder_), ElementsAre("late.txt"));
}

// The names in one folder, hidden ones too, sorted; by the system's own
// calls, which take a long path where the C++ library's do not.
std::vector<std::string> NamesIn(const std::wstring& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {"no such folder"};
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8(fs::path(name)));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

// A named pipe whose reader takes the first bytes and leaves: the save fails
// with the write's message, and the program goes on.
TEST_F(ListingFileWin32Test, PipeWhoseReaderLeavesFailsTheSave) {
  const std::wstring name =
      L"\\\\.\\pipe\\tarvelo-test-" + std::to_wstring(::GetCurrentProcessId()) + L".txt";
  // The save opens the pipe twice, to see what it is and then to write it:
  // each open takes an instance of its own.
  constexpr int kInstances = 2;
  constexpr DWORD kReadFirst = 1000;
  HANDLE instances[kInstances];
  for (HANDLE& instance : instances) {
    instance = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                  kInstances, 0, 1 << 16, 0, nullptr);
    ASSERT_NE(instance, INVALID_HANDLE_VALUE) << ::GetLastError();
  }
  DWORD received[kInstances] = {};
  std::vector<std::thread> readers;
  for (int i = 0; i < kInstances; ++i) {
    readers.emplace_back([&, i] {
      HANDLE instance = instances[i];
      if (::ConnectNamedPipe(instance, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED) {
        char buffer[100];
        while (received[i] < kReadFirst) {
          DWORD got = 0;
          const DWORD want = std::min<DWORD>(sizeof buffer, kReadFirst - received[i]);
          if (!::ReadFile(instance, buffer, want, &got, nullptr) || got == 0) break;
          received[i] += got;
        }
      }
      ::DisconnectNamedPipe(instance);
      ::CloseHandle(instance);
    });
  }
  std::string text;
  for (int n = 0; text.size() < (4 << 20); ++n) text += std::to_string(n) + "  ";

  std::string thrown = "none";
  try {
    SaveListingFile(Utf8(fs::path(name)), text);
  } catch (const Exception& error) {
    thrown = std::string(error.ClassName()) + " " + error.Message();
  }
  // A reader still waiting for a connection is let go.
  for (int i = 0; i < kInstances; ++i) {
    const HANDLE wake =
        ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (wake != INVALID_HANDLE_VALUE) ::CloseHandle(wake);
  }
  for (std::thread& reader : readers) reader.join();

  EXPECT_EQ(thrown, "EOutOfResources Failed to Save Stream");
  EXPECT_EQ(std::max(received[0], received[1]), kReadFirst);
}

TEST_F(ListingFileWin32Test, NameLongerThanTheOldPathLimitIsSaved) {
  // Folders whose full path alone passes MAX_PATH (260), made through the
  // system's long-path form, which every Windows takes.
  fs::path folder = folder_;
  for (int level = 0; level < 5; ++level) {
    folder /= std::wstring(60, static_cast<wchar_t>(L'a' + level));
    ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + folder.wstring()).c_str(), nullptr))
        << ::GetLastError();
  }
  const fs::path file = folder / L"\u0431\u0440\u043e\u0435\u0432\u0438.txt";
  ASSERT_GT(file.wstring().size(), static_cast<std::size_t>(MAX_PATH));

  SaveListingFile(Utf8(file), "1  2  ");
  SaveListingFile(Utf8(file), "3  4  5  ");
  EXPECT_EQ(ReadBytes(L"\\\\?\\" + file.wstring()), "3  4  5  ");
  EXPECT_THAT(NamesIn(L"\\\\?\\" + folder.wstring()), ElementsAre("броеви.txt"));
}

// The bytes of the saved file at offset, read by the system's calls.
std::string BytesAt(const fs::path& path, std::uint64_t offset, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

std::uint64_t PeakWorkingSet() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.PeakWorkingSetSize;
}

TEST_F(ListingFileWin32Test, LargeListingIsStreamedNotHeld) {
  AreaText text;
  text.AppendListing({-5, 30000000});  // about 290 MB
  text.Append("крај");
  const std::uint64_t size = text.ByteSize();
  ASSERT_GT(size, 250u << 20);
  const std::uint64_t peakBefore = PeakWorkingSet();

  std::vector<std::uint64_t> reports;
  SaveListingFile(Name("large.txt"), text, [&](std::uint64_t written, std::uint64_t total) {
    EXPECT_EQ(total, size);
    reports.push_back(written);
    return true;
  });

  // A save that held the text would have needed all of its bytes at once.
  EXPECT_LT(PeakWorkingSet(), peakBefore + (64u << 20));
  EXPECT_EQ(fs::file_size(Path("large.txt")), size);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), size);
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  // Characters and bytes are one to one up to the closing word.
  for (const std::uint64_t at :
       {std::uint64_t{0}, std::uint64_t{1} << 20, size / 3, size / 2 + 7, size - 40}) {
    EXPECT_EQ(BytesAt(Path("large.txt"), at, 32), text.Read(at, 32)) << at;
  }
  EXPECT_EQ(BytesAt(Path("large.txt"), size - 10, 10), "  крај");
  EXPECT_THAT(Tree(folder_), ElementsAre("large.txt"));
}

}  // namespace
}  // namespace listing
