#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "listing/errors.h"
#include "listing/listing_file.h"
#include "listing_file_stream.h"

namespace listing {
namespace {

using file_stream::ThrowCannotCreate;
using file_stream::ThrowWriteFailure;

// The name in UTF-16, as the system takes names; empty when the bytes are no
// valid UTF-8, which no file can be named by.
std::optional<std::wstring> Utf16(const std::string& name) {
  if (name.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  const int bytes = static_cast<int>(name.size());
  const int units =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), bytes, nullptr, 0);
  if (units <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), bytes, wide.data(),
                            units) != units) {
    return std::nullopt;
  }
  return wide;
}

// The name as a full path, the form the folder and the temporary file's name
// are taken from.
std::optional<std::wstring> FullPath(const std::wstring& name) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return std::nullopt;
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);  // the room it needs, with the terminating NUL
  }
}

bool IsSeparator(wchar_t c) noexcept { return c == L'\\' || c == L'/'; }

// path up to its last separator (kept), and the name after it.
std::pair<std::wstring_view, std::wstring_view> SplitFolder(std::wstring_view path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring_view::npos) return {std::wstring_view(), path};
  return {path.substr(0, separator + 1), path.substr(separator + 1)};
}

// A name one of the temporary file's names is at most this much longer than
// the target's: "." before it, "." and six letters after it.
constexpr std::size_t kTemporaryExtra = 8;
// The longest name in a folder that NTFS and FAT take, in UTF-16 units.
constexpr std::size_t kMaxComponent = 255;

// Full paths reach beyond MAX_PATH only in the system's own namespace ("\\?\"),
// so a name near that limit, or its temporary file beside it, still works on
// systems that do not lift the limit for every program. A drive path or a UNC
// path can go there as it is once it is a full path; device paths ("\\.\") and
// paths in that namespace already stay as they are.
std::wstring LongPathForm(std::wstring full) {
  if (full.size() + kTemporaryExtra < MAX_PATH) return full;
  if (full.size() >= 3 && full[1] == L':' && IsSeparator(full[2])) return L"\\\\?\\" + full;
  if (full.size() >= 2 && IsSeparator(full[0]) && IsSeparator(full[1]) &&
      (full.size() < 3 || (full[2] != L'?' && full[2] != L'.'))) {
    return L"\\\\?\\UNC\\" + full.substr(2);
  }
  return full;
}

bool IsDevicePath(std::wstring_view path) noexcept {
  return path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] == L'.' &&
         IsSeparator(path[3]);
}

// An open handle, closed when it goes out of scope.
class OpenHandle {
 public:
  explicit OpenHandle(HANDLE handle) noexcept : handle_(handle) {}
  OpenHandle(const OpenHandle&) = delete;
  OpenHandle& operator=(const OpenHandle&) = delete;
  ~OpenHandle() { Close(); }

  bool IsOpen() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const noexcept { return handle_; }

  // A failing close may have lost written data, so its result counts.
  bool Close() noexcept {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    return ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0;
  }

  void Reset(HANDLE handle) noexcept {
    Close();
    handle_ = handle;
  }

 private:
  HANDLE handle_;
};

bool WriteAll(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    const DWORD size =
        static_cast<DWORD>(std::min<std::size_t>(text.size(), std::numeric_limits<DWORD>::max()));
    DWORD written = 0;
    // A write that takes nothing would never finish.
    if (!::WriteFile(file, text.data(), size, &written, nullptr) || written == 0) return false;
    text.remove_prefix(written);
  }
  return true;
}

void WriteText(HANDLE file, const AreaText& text, const SaveProgress& progress, bool stoppable) {
  file_stream::WriteText([file](std::string_view chunk) { return WriteAll(file, chunk); }, text,
                         progress, stoppable);
}

// A private file (no sharing) beside the target, hidden and named after it so
// that a leftover of a killed save shows what it belonged to. Closed and
// removed when it goes out of scope, unless it has taken the target's place.
class TemporaryFile {
 public:
  TemporaryFile(std::wstring_view folder, std::wstring_view base) : file_(INVALID_HANDLE_VALUE) {
    // Within the longest name a folder takes; a UTF-16 pair is never cut.
    std::size_t kept = std::min(base.size(), kMaxComponent - kTemporaryExtra);
    if (kept < base.size() && kept > 0 && base[kept - 1] >= 0xD800 && base[kept - 1] <= 0xDBFF) {
      --kept;
    }
    std::wstring pattern(folder);
    pattern.append(L".").append(base.substr(0, kept)).append(L".XXXXXX");

    static constexpr wchar_t kLetters[] =
        L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Only uniqueness matters: CREATE_NEW never opens what is there.
    std::minstd_rand random(static_cast<std::minstd_rand::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ ::GetCurrentProcessId()));
    std::uniform_int_distribution<std::size_t> letter(0, std::size(kLetters) - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::wstring name = pattern;
      for (std::size_t i = name.size() - 6; i < name.size(); ++i) {
        name[i] = kLetters[letter(random)];
      }
      file_.Reset(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_HIDDEN, nullptr));
      if (file_.IsOpen()) {
        name_ = std::move(name);
        return;
      }
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return;
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    file_.Close();
    if (!name_.empty()) ::DeleteFileW(name_.c_str());
  }

  bool IsOpen() const noexcept { return file_.IsOpen(); }
  OpenHandle& File() noexcept { return file_; }
  const std::wstring& Name() const noexcept { return name_; }

  // It is the target now, or the only copy of the text: it stays.
  void Keep() noexcept { name_.clear(); }

 private:
  OpenHandle file_;
  std::wstring name_;
};

// Gives the temporary file the attributes the target has (hidden, system,
// archive...), or the usual one of a new file, in place of its own hidden
// one. ReplaceFileW would pass the old ones on by itself; Wine's does not.
bool TakeOverAttributes(HANDLE file, bool existing, DWORD old) {
  constexpr DWORD kPassedOn = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                              FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO info{};  // times of 0 stay as they are
  info.FileAttributes = existing ? old & kPassedOn : FILE_ATTRIBUTE_ARCHIVE;
  // 0 would leave them as they are: NORMAL is the one way to say none.
  if (info.FileAttributes == 0) info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return ::SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info) != 0;
}

enum class Replaced { kDone, kWriteInPlace };

// Writes the text to a temporary file beside the target and puts it in the
// target's place: ReplaceFileW for an existing target, which keeps its
// attributes, security and identity; a move for a new one. kWriteInPlace
// when an existing target is to be written in place instead: no temporary
// file could be made beside it, or it could not be replaced (another program
// holds it open for writing but not for deletion, say).
// attributes: the existing target's, INVALID_FILE_ATTRIBUTES for a new one.
Replaced ReplaceByRename(const std::string& targetName, const std::wstring& target,
                         DWORD attributes, const AreaText& text, const SaveProgress& progress) {
  const bool existing = attributes != INVALID_FILE_ATTRIBUTES;
  const auto [folder, base] = SplitFolder(target);
  TemporaryFile temporary(folder, base);
  if (!temporary.IsOpen()) {
    if (existing) return Replaced::kWriteInPlace;
    ThrowCannotCreate(targetName);
  }

  WriteText(temporary.File().Get(), text, progress, /*stoppable=*/true);
  if (!::FlushFileBuffers(temporary.File().Get())) ThrowWriteFailure();
  if (!TakeOverAttributes(temporary.File().Get(), existing, attributes)) ThrowWriteFailure();
  // ReplaceFileW opens it without sharing.
  if (!temporary.File().Close()) ThrowWriteFailure();

  if (!existing) {
    if (!::MoveFileExW(temporary.Name().c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      ThrowCannotCreate(targetName);
    }
    temporary.Keep();
    return Replaced::kDone;
  }

  // Alternate streams and attributes the old file cannot pass on are no
  // reason to fail; security it cannot pass on is (it is written in place).
  if (::ReplaceFileW(target.c_str(), temporary.Name().c_str(), nullptr,
                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    temporary.Keep();
    return Replaced::kDone;
  }
  if (::GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
    // The old file is gone and the new text has not taken its name: it goes
    // there now, or stays where it is, the only copy left.
    if (::MoveFileExW(temporary.Name().c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      temporary.Keep();
      return Replaced::kDone;
    }
    temporary.Keep();
    ThrowWriteFailure();
  }
  return Replaced::kWriteInPlace;
}

bool SetLength(HANDLE file, std::uint64_t length) {
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(length);
  return ::SetFilePointerEx(file, position, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
}

// Writes an existing target itself: a device or pipe, a file in a folder that
// takes no new file, a file that cannot be replaced. A file on disk first
// gets the room for the new text, so a full disk fails the save before an old
// byte changes; it is then written over from its start and cut to the new
// length.
void WriteInPlace(const std::string& targetName, const std::wstring& target, const AreaText& text,
                  const SaveProgress& progress) {
  OpenHandle file(::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsOpen()) ThrowCannotCreate(targetName);
  const bool onDisk = ::GetFileType(file.Get()) == FILE_TYPE_DISK;
  const std::uint64_t length = text.ByteSize();
  if (onDisk) {
    LARGE_INTEGER oldLength;
    if (!::GetFileSizeEx(file.Get(), &oldLength)) ThrowWriteFailure();
    if (length > static_cast<std::uint64_t>(oldLength.QuadPart) && !SetLength(file.Get(), length)) {
      // The save fails either way; the old length back keeps the old file whole.
      (void)SetLength(file.Get(), static_cast<std::uint64_t>(oldLength.QuadPart));
      ThrowWriteFailure();
    }
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN)) ThrowWriteFailure();
  }
  WriteText(file.Get(), text, progress, /*stoppable=*/false);
  if (onDisk && !SetLength(file.Get(), length)) ThrowWriteFailure();
  // A device or pipe may have nothing to flush and say so.
  if (!::FlushFileBuffers(file.Get()) && onDisk) ThrowWriteFailure();
  if (!file.Close()) ThrowWriteFailure();
}

}  // namespace

void SaveListingFile(const std::string& targetName, std::string_view text) {
  SaveListingFile(targetName, AreaText(text));
}

void SaveListingFile(const std::string& targetName, const AreaText& text,
                     const SaveProgress& progress) {
  file_stream::CheckTargetName(targetName);
  const std::optional<std::wstring> wide = Utf16(targetName);
  if (!wide) ThrowCannotCreate(targetName);
  const std::optional<std::wstring> full = FullPath(*wide);
  if (!full) ThrowCannotCreate(targetName);
  const std::wstring target = LongPathForm(*full);
  // A name ending in a separator can only be a folder.
  if (SplitFolder(target).second.empty()) ThrowCannotCreate(targetName);

  // A name in the device namespace ("\\.\pipe\...") is a device or a pipe:
  // nothing to replace, and looking at its attributes would take a pipe's
  // instance or fail.
  if (IsDevicePath(target)) {
    WriteInPlace(targetName, target, text, progress);
    return;
  }

  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const bool existing = attributes != INVALID_FILE_ATTRIBUTES;
  // Only a name that is not there is made; a missing folder, a name the
  // system refuses, a place it cannot look into cannot be created.
  if (!existing && ::GetLastError() != ERROR_FILE_NOT_FOUND) ThrowCannotCreate(targetName);
  if (existing) {
    // A read-only file may not be written by anyone, though a replacement
    // might be allowed to take its place.
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
      ThrowCannotCreate(targetName);
    }
    // The file's own rights decide, and a program holding it open without
    // letting others write it: such a save is refused before anything is
    // written.
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    OpenHandle probe(::CreateFileW(target.c_str(), GENERIC_WRITE | DELETE, kShareAll, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // A program that lets others write the file but not remove it keeps it
    // from being replaced; it can still be written in place. (Wine would
    // replace it all the same and leave the old file behind under another
    // name.)
    const bool replaceable = probe.IsOpen();
    if (!replaceable) {
      probe.Reset(::CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    if (!probe.IsOpen()) ThrowCannotCreate(targetName);
    if (!replaceable || ::GetFileType(probe.Get()) != FILE_TYPE_DISK) {
      probe.Close();
      WriteInPlace(targetName, target, text, progress);
      return;
    }
  }
  if (ReplaceByRename(targetName, target, attributes, text, progress) == Replaced::kWriteInPlace) {
    WriteInPlace(targetName, target, text, progress);
  }
}

}  // namespace listing
