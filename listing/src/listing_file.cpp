#include "listing/listing_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstddef>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <utility>

#include "listing/errors.h"
#include "listing_file_stream.h"

namespace listing {
namespace {

using file_stream::ThrowCannotCreate;
using file_stream::ThrowWriteFailure;

// Links are followed no further than the system itself would (SYMLOOP_MAX).
constexpr int kMaxLinks = 40;

// An open file, closed when it goes out of scope.
class OpenFile {
 public:
  explicit OpenFile(int descriptor) noexcept : descriptor_(descriptor) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() { Close(); }

  bool IsOpen() const noexcept { return descriptor_ >= 0; }
  int Descriptor() const noexcept { return descriptor_; }

  // A failing close may have lost written data, so its result counts.
  bool Close() noexcept {
    if (descriptor_ < 0) return true;
    const int descriptor = std::exchange(descriptor_, -1);
    return ::close(descriptor) == 0;
  }

  void Reset(int descriptor) noexcept {
    Close();
    descriptor_ = descriptor;
  }

 private:
  int descriptor_;
};

bool WriteAll(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    // A write that takes nothing would never finish.
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Streams the text to the file. Reports progress, and stops with ECancelled
// when asked to, where stopping is allowed.
void WriteText(int descriptor, const AreaText& text, const SaveProgress& progress, bool stoppable) {
  file_stream::WriteText(
      [descriptor](std::string_view chunk) { return WriteAll(descriptor, chunk); }, text, progress,
      stoppable);
}

bool Sync(int descriptor) {
  int result;
  do {
    result = ::fsync(descriptor);
  } while (result != 0 && errno == EINTR);
  // EINVAL: a file that cannot be synced at all, such as a terminal.
  return result == 0 || errno == EINVAL;
}

// A rename is durable only once its folder is synced.
void SyncFolder(const std::string& folder) {
  OpenFile directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder we may write to but not read cannot be opened for syncing; the
  // rename has been made all the same.
  if (!directory.IsOpen()) return;
  if (!Sync(directory.Descriptor())) ThrowWriteFailure();
  if (!directory.Close()) ThrowWriteFailure();
}

// The mode a file newly made by open(..., 0666) would get.
mode_t NewFileMode() {
  // Linux shows the umask without changing it; elsewhere it can only be read
  // by setting it, and is put back at once.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    constexpr std::string_view kKey = "Umask:";
    if (line.compare(0, kKey.size(), kKey) != 0) continue;
    std::size_t start = kKey.size();
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    const char* const first = line.data() + start;
    unsigned mask = 0;
    const auto [end, error] = std::from_chars(first, line.data() + line.size(), mask, 8);
    if (error == std::errc() && end != first) return 0666 & ~static_cast<mode_t>(mask);
    break;
  }
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::optional<std::string> ReadLink(const std::string& path) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return std::nullopt;
    // A result that fills the buffer may have been cut short.
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

// path up to its last "/" (kept), and the name after it.
std::pair<std::string_view, std::string_view> SplitFolder(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {std::string_view(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// A folder anyone may add to but where only owners may remove: /tmp. Others
// may plant names there for this user to save under.
bool IsSharedStickyFolder(const std::string& folder, struct stat& status) {
  const std::string path = folder.empty() ? std::string(".") : folder;
  if (::stat(path.c_str(), &status) != 0) return false;
  return (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
}

// As Debian's kernel (fs.protected_symlinks = 1) follows a link for open():
// in a shared sticky folder only a link of this user's or of the folder's
// owner's. The rule holds whatever the system's setting, so that a save is
// never led by another user to a file of this user's.
bool MayFollowLink(const std::string& folder, const struct stat& link) {
  struct stat status;
  if (!IsSharedStickyFolder(folder, status)) return true;
  return link.st_uid == ::geteuid() || link.st_uid == status.st_uid;
}

// As fs.protected_regular = 1 and fs.protected_fifos = 1 let open() with
// O_CREAT open an existing file: in a shared sticky folder only one of this
// user's or of the folder's owner's. Another user could otherwise plant a
// file there, writable by all, for this user to write into.
bool MayOpenExisting(const std::string& folder, const struct stat& file) {
  struct stat status;
  if (!IsSharedStickyFolder(folder, status)) return true;
  return file.st_uid == ::geteuid() || file.st_uid == status.st_uid;
}

// Keeps SIGPIPE from the thread while it saves: a reader that leaves makes a
// write fail with EPIPE, which fails the save, instead of ending the
// program. A SIGPIPE the save raised is taken back before the thread's mask
// is restored; one that was already waiting stays.
class PipeSignalGuard {
 public:
  PipeSignalGuard() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    blocked_ = ::pthread_sigmask(SIG_BLOCK, &pipe_, &old_) == 0;
    sigset_t pending;
    wasPending_ = blocked_ && ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  }
  PipeSignalGuard(const PipeSignalGuard&) = delete;
  PipeSignalGuard& operator=(const PipeSignalGuard&) = delete;
  ~PipeSignalGuard() {
    if (!blocked_) return;
    if (!wasPending_) {
      const struct timespec now {};
      while (::sigtimedwait(&pipe_, nullptr, &now) == SIGPIPE) {
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }

 private:
  sigset_t pipe_;
  sigset_t old_;
  bool blocked_ = false;
  bool wasPending_ = false;
};

// The file a save replaces, after following symbolic links.
struct Target {
  std::string path;
  std::optional<struct stat> status;  // empty: no file there yet
};

// Follows links from name to the file they lead to, which need not exist yet
// (a dangling link makes the file it points to). Empty when the chain cannot
// be followed: a loop, a missing or inaccessible folder part, a name too long,
// a link that another user planted in a shared sticky folder.
std::optional<Target> Locate(const std::string& name) {
  Target target{name, std::nullopt};
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat status;
    if (::lstat(target.path.c_str(), &status) != 0) {
      if (errno != ENOENT) return std::nullopt;
      return target;
    }
    if (!S_ISLNK(status.st_mode)) {
      target.status = status;
      return target;
    }
    if (!MayFollowLink(std::string(SplitFolder(target.path).first), status)) return std::nullopt;
    std::optional<std::string> pointee = ReadLink(target.path);
    if (!pointee || pointee->empty()) return std::nullopt;
    if ((*pointee)[0] == '/') {
      target.path = std::move(*pointee);
    } else {
      // Relative to the link's own folder, not to the working folder.
      const std::size_t slash = target.path.rfind('/');
      target.path.erase(slash == std::string::npos ? 0 : slash + 1);
      target.path += *pointee;
    }
  }
  return std::nullopt;
}

// Hidden, named after the target so a leftover shows what it belonged to,
// and kept within NAME_MAX so long names still get a temporary file.
std::string TemporaryPattern(std::string_view folder, std::string_view base) {
  constexpr std::string_view kSuffix = ".XXXXXX";
  const std::size_t room = NAME_MAX - 1 - kSuffix.size();
  std::string pattern(folder);
  pattern.append(".").append(base.substr(0, room)).append(kSuffix);
  return pattern;
}

// A private file (mode 0600) beside the target, which takes the target's
// place in one rename. Where the system allows, it has no name until just
// before that rename, so a save killed while writing leaves nothing behind;
// elsewhere it is named from the start, from a pattern ending in "XXXXXX".
// Closed, and removed if named, when it goes out of scope, unless it has
// taken the target's place.
class TemporaryFile {
 public:
  TemporaryFile(std::string_view folder, std::string_view base)
      : pattern_(TemporaryPattern(folder, base)), file_(OpenUnnamed(folder)) {
    if (file_.IsOpen()) {
      // It is given its name through /proc; where that is missing, a file
      // named from the start is made instead.
      self_ = "/proc/self/fd/" + std::to_string(file_.Descriptor());
      struct stat status;
      if (::stat(self_.c_str(), &status) == 0) return;
      file_.Close();
      self_.clear();
    }
    // Also where the unnamed file was refused for want of rights or room:
    // the named one then fails the same way.
    name_ = pattern_;
    file_.Reset(::mkostemp(name_.data(), O_CLOEXEC));
    if (!file_.IsOpen()) name_.clear();
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    file_.Close();
    if (!name_.empty()) ::unlink(name_.c_str());
  }

  bool IsOpen() const noexcept { return file_.IsOpen(); }
  OpenFile& File() noexcept { return file_; }
  const std::string& Name() const noexcept { return name_; }

  // Gives an unnamed file a name from the pattern, while it is still open.
  // False when the folder takes no new name.
  bool MakeNamed() {
    if (!name_.empty()) return true;
    if (self_.empty()) return false;
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Only uniqueness matters: linkat never follows or replaces what is there.
    std::minstd_rand random(static_cast<std::minstd_rand::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid()));
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = pattern_;
      for (std::size_t i = name.size() - 6; i < name.size(); ++i) {
        name[i] = kLetters[letter(random)];
      }
      if (::linkat(AT_FDCWD, self_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        name_ = std::move(name);
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  // It is the target now: there is nothing left to remove.
  void Keep() noexcept { name_.clear(); }

 private:
  static int OpenUnnamed(std::string_view folder) {
#ifdef O_TMPFILE
    const std::string path = folder.empty() ? std::string(".") : std::string(folder);
    return ::open(path.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
#else
    (void)folder;
    return -1;
#endif
  }

  std::string pattern_;
  std::string self_;  // the unnamed file as /proc shows it
  std::string name_;  // empty while unnamed, or once it is the target
  OpenFile file_;
};

// Gives the temporary file the target's owner, group and permission bits,
// less set-user-ID and set-group-ID: the kernel drops those too when a user
// writes a file, and the new text is no program. A new target gets what
// creating it directly would have given. False when the file cannot be made
// to match: most users may not give a file to another user or group, and
// another user's file is then written in place, not made this user's.
bool TakeOverMode(int descriptor, const Target& target) {
  if (!target.status) return ::fchmod(descriptor, NewFileMode()) == 0;
  const struct stat& old = *target.status;
  struct stat made;
  if (::fstat(descriptor, &made) != 0) return false;
  if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
      ::fchown(descriptor, old.st_uid, old.st_gid) != 0) {
    return false;
  }
  return ::fchmod(descriptor, old.st_mode & 01777) == 0;
}

// Writes the text to a temporary file and renames it over the target.
// Returns false, having left the target as it was, when the target is to be
// written in place instead: no temporary file could be made ready beside it
// (nor given the old file's owner), or an existing target could not be
// replaced (a sticky folder, a file mounted over).
bool ReplaceByRename(const std::string& targetName, const Target& target, const AreaText& text,
                     const SaveProgress& progress) {
  const auto [folder, base] = SplitFolder(target.path);
  TemporaryFile temporary(folder, base);
  if (!temporary.IsOpen()) return false;
  if (!TakeOverMode(temporary.File().Descriptor(), target)) return false;

  WriteText(temporary.File().Descriptor(), text, progress, /*stoppable=*/true);
  if (!Sync(temporary.File().Descriptor())) ThrowWriteFailure();
  const bool named = temporary.MakeNamed();
  if (!temporary.File().Close()) ThrowWriteFailure();
  if (!named || ::rename(temporary.Name().c_str(), target.path.c_str()) != 0) {
    // The file's own rights allow writing it where it is.
    if (target.status) return false;
    // The target could not be made: to the user, it could not be created.
    ThrowCannotCreate(targetName);
  }
  temporary.Keep();

  SyncFolder(folder.empty() ? std::string(".") : std::string(folder));
  return true;
}

// Removes a file this save has just made, unless the save got through.
class MadeFile {
 public:
  explicit MadeFile(const std::string* path) noexcept : path_(path) {}
  MadeFile(const MadeFile&) = delete;
  MadeFile& operator=(const MadeFile&) = delete;
  ~MadeFile() {
    if (path_ != nullptr) ::unlink(path_->c_str());
  }
  void Keep() noexcept { path_ = nullptr; }

 private:
  const std::string* path_;
};

// 0, or why the file system would not give the room.
int Allocate(int descriptor, off_t length) {
#ifdef __linux__
  // posix_fallocate imitates a file system without it by reading and writing
  // a byte in every block, which a file opened only for writing cannot do.
  while (::fallocate(descriptor, 0, 0, length) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
#else
  return ::posix_fallocate(descriptor, 0, length);
#endif
}

// Where the file system cannot reserve room, zeros written past the old end
// and synced claim it; the blocks under the old bytes are the file's already.
bool FillPastEnd(int descriptor, off_t from, off_t to) {
  static const char kZeros[1 << 16] = {};
  while (from < to) {
    const std::size_t size =
        static_cast<std::size_t>(std::min<off_t>(to - from, static_cast<off_t>(sizeof kZeros)));
    const ssize_t written = ::pwrite(descriptor, kZeros, size, from);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    from += written;
  }
  return Sync(descriptor);
}

// Makes sure the file system holds room for the new length before any old
// byte changes, so that a full disk fails the save while the old file is
// whole. The old bytes stay; the file may grow by zeros past its end, and
// gets its old length back when the room cannot be had.
bool Reserve(int descriptor, off_t oldLength, std::uint64_t length) {
  if (length == 0) return true;
  if (length > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
  const off_t newLength = static_cast<off_t>(length);
  const int error = Allocate(descriptor, newLength);
  if (error == 0) return true;
  const bool unsupported = error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
  if (unsupported && FillPastEnd(descriptor, oldLength, newLength)) return true;
  struct stat now;
  if (::fstat(descriptor, &now) == 0 && now.st_size != oldLength) {
    [[maybe_unused]] const int ignored =
        ::ftruncate(descriptor, oldLength);  // the save fails either way
  }
  return false;
}

// Writes the target itself: for files that cannot be renamed over (devices,
// pipes), for folders that take no new file, and for files a replacement
// cannot stand in for. A regular file gets the room for the new text first,
// is written over from its start and is then cut to the new length.
void WriteInPlace(const std::string& targetName, const Target& target, const AreaText& text,
                  const SaveProgress& progress) {
  // O_NONBLOCK: a pipe nobody reads would hold the open for good; it fails
  // with ENXIO instead. Only a target that was not there is created, so
  // that nothing made there meanwhile is written over.
  const int flags =
      O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (target.status ? 0 : O_CREAT | O_EXCL);
  OpenFile file(::open(target.path.c_str(), flags, 0666));
  if (!file.IsOpen()) ThrowCannotCreate(targetName);
  MadeFile made(target.status ? nullptr : &target.path);
  const int descriptor = file.Descriptor();
  // From here on, writes wait for a slow reader as they would anywhere.
  const int status = ::fcntl(descriptor, F_GETFL);
  if (status < 0 || ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) != 0) {
    ThrowCannotCreate(targetName);
  }
  struct stat opened;
  if (::fstat(descriptor, &opened) != 0) ThrowCannotCreate(targetName);

  const bool regular = S_ISREG(opened.st_mode);
  if (regular) {
    if (!Reserve(descriptor, opened.st_size, text.ByteSize())) ThrowWriteFailure();
    // As a replacement would: the kernel does it only for users without the right.
    if ((opened.st_mode & 06000) != 0) (void)::fchmod(descriptor, opened.st_mode & 01777);
  }
  WriteText(descriptor, text, progress, /*stoppable=*/false);
  if (regular && ::ftruncate(descriptor, static_cast<off_t>(text.ByteSize())) != 0) {
    ThrowWriteFailure();
  }
  if (!Sync(descriptor)) ThrowWriteFailure();
  if (!file.Close()) ThrowWriteFailure();
  made.Keep();
}

}  // namespace

void SaveListingFile(const std::string& targetName, std::string_view text) {
  SaveListingFile(targetName, AreaText(text));
}

void SaveListingFile(const std::string& targetName, const AreaText& text,
                     const SaveProgress& progress) {
  file_stream::CheckTargetName(targetName);
  const PipeSignalGuard pipeSignal;
  const std::optional<Target> target = Locate(targetName);
  if (!target) ThrowCannotCreate(targetName);
  // A name ending in "/" can only be a folder.
  if (SplitFolder(target->path).second.empty()) ThrowCannotCreate(targetName);

  if (target->status) {
    if (S_ISDIR(target->status->st_mode)) ThrowCannotCreate(targetName);
    if (!MayOpenExisting(std::string(SplitFolder(target->path).first), *target->status)) {
      ThrowCannotCreate(targetName);
    }
    // A folder that takes new files would let a rename replace a read-only
    // file; the file's own rights decide.
    if (::faccessat(AT_FDCWD, target->path.c_str(), W_OK, AT_EACCESS) != 0) {
      ThrowCannotCreate(targetName);
    }
    if (!S_ISREG(target->status->st_mode)) {
      WriteInPlace(targetName, *target, text, progress);
      return;
    }
  }
  if (!ReplaceByRename(targetName, *target, text, progress)) {
    WriteInPlace(targetName, *target, text, progress);
  }
}

}  // namespace listing
