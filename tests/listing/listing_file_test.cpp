#include "listing/listing_file.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "listing/errors.h"
#include "listing/format_number.h"

namespace listing {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::ElementsAreArray;

// The user a child drops to when the tests run as root, who may write any file.
constexpr uid_t kUnprivileged = 65534;  // nobody

// A file that cannot be opened reads as an empty string, so where the expected text is empty a
// Tree check has to show that the file exists.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ASSERT_TRUE needs a void function and ends only this helper, not the test that called it. The
// flush pushes buffered bytes out first, so that a failed write shows up here.
void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.flush()) << path;
}

// The mask drops the file type bits but keeps set-user-ID, set-group-ID and sticky beside the nine
// permission bits. stat follows links, so a link reports the mode of its target.
mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// Every entry below folder, as sorted relative paths: shows a temporary file
// left behind as well as anything created or removed.
std::vector<std::string> Tree(const std::string& folder) {
  std::vector<std::string> entries;
  // The iterator lists a symbolic link as an entry but does not walk into a folder behind it, so a
  // looping link cannot trap it.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    entries.push_back(entry.path().lexically_relative(folder).string());
  }
  // Directory order is unspecified; without sorting, comparing two listings would depend on the
  // file system.
  std::sort(entries.begin(), entries.end());
  return entries;
}

// What a save in a child process ended with: the class name and message of
// what it threw, or "none" when it returned.
struct Outcome {
  // Also carries the helper's own failures, such as "fork failed", "setup failed" or "child
  // failed", so a broken setup cannot pass for an expected exception.
  std::string thrown;
  // The exception's message, the errno text of a failed setup, or whatever the child had reported
  // before it ended badly.
  std::string message;
};

// Runs save() in a forked child, once prepare() has set the child up (fewer
// rights, a lower limit); the parent keeps its own. A child that a signal
// ends reports "signal <number>".
Outcome SaveInChild(const std::function<bool()>& prepare, const std::function<void()>& save) {
  // The child writes its report to pipeEnds[1] and the parent reads it from pipeEnds[0]. Each side
  // closes the end it does not use.
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {"pipe failed", std::strerror(errno)};
  const pid_t child = ::fork();
  if (child < 0) return {"fork failed", std::strerror(errno)};

  if (child == 0) {
    ::close(pipeEnds[0]);
    // The report is the class name, a newline, then the message, for example
    // "EFCreateError\nCannot create file x". The parent splits it at that newline.
    std::string report;
    // prepare() must leave errno as its failing call set it, because that is the reason reported.
    if (!prepare()) {
      report = std::string("setup failed\n") + std::strerror(errno);
    } else {
      try {
        save();
        // The newline is needed even with no message: without it the parent would answer "no
        // report".
        report = "none\n";
      } catch (const Exception& error) {
        report = std::string(error.ClassName()) + "\n" + error.Message();
      } catch (...) {
        report = "other\n";
      }
    }
    std::string_view rest = report;
    // A write may take only part of the report, so the loop drops what was taken and goes on with
    // the rest.
    while (!rest.empty()) {
      const ssize_t written = ::write(pipeEnds[1], rest.data(), rest.size());
      // The nonzero exit status makes the parent return "child failed" rather than trust a cut
      // report.
      if (written <= 0) ::_exit(2);
      rest.remove_prefix(static_cast<std::size_t>(written));
    }
    // No exit handlers: they belong to the parent's test run.
    ::_exit(0);
  }

  ::close(pipeEnds[1]);
  // The parent reads to the end before it waits. Waiting first could hang both sides if a long
  // report filled the pipe. Its own write end has to be closed by now, or read would never return
  // 0.
  std::string report;
  char buffer[512];
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    report.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  // An interrupted wait is repeated, so that status is filled in and no zombie child stays behind.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Checked before the exit status, which means something only for a child that exited by itself.
  if (WIFSIGNALED(status)) return {"signal " + std::to_string(WTERMSIG(status)), report};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {"child failed", report};

  // Only the first newline separates, so a message with newlines of its own stays whole.
  const std::size_t newline = report.find('\n');
  if (newline == std::string::npos) return {"no report", report};
  return {report.substr(0, newline), report.substr(newline + 1)};
}

// Shorthand for a plain text. Capturing by reference is enough because the child runs the lambda
// before this call returns.
Outcome SaveInChild(const std::function<bool()>& prepare, const std::string& target,
                    std::string_view text) {
  return SaveInChild(prepare, [&] { SaveListingFile(target, text); });
}

// Root ignores permission bits, so a root child becomes the unprivileged
// user; anyone else has no such rights to give up.
bool BecomeUnprivileged() {
  if (::geteuid() != 0) return true;
  // The user must go last: once root is given up, the process may no longer change its groups. A
  // leftover group 0 would let the child use rights these tests mean to deny.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivileged) == 0 &&
         ::setuid(kUnprivileged) == 0;
}

// Writes past the limit then fail with EFBIG instead of killing the child.
std::function<bool()> LimitFileSize(rlim_t bytes) {
  return [bytes] {
    // By default SIGXFSZ ends the process. While it is ignored, the write itself fails and the
    // save can report the error.
    if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR) return false;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    // Only the soft limit changes, which needs no special rights as long as it stays within the
    // hard limit.
    limit.rlim_cur = bytes;
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  };
}

// A file system mounted for one test (only root may), unmounted when the
// test ends.
class ScopedMount {
 public:
  // The body uses at_ because the parameter has already been moved from. A failed mount does not
  // throw; the caller asks Mounted() and skips its test with Error() as the reason.
  ScopedMount(const std::string& source, std::string at, const char* type, unsigned long flags,
              const char* options)
      : at_(std::move(at)) {
    mounted_ = ::mount(source.c_str(), at_.c_str(), type, flags, options) == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  // A copy would unmount the same place a second time.
  ScopedMount(const ScopedMount&) = delete;
  ScopedMount& operator=(const ScopedMount&) = delete;
  ~ScopedMount() {
    // MNT_DETACH takes the mount out of the tree even if something still uses it. This object is
    // local to a test body, so it goes before TearDown deletes the folder, which would otherwise
    // meet a busy mount point.
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }

  bool Mounted() const { return mounted_; }
  const std::string& Error() const { return error_; }

 private:
  std::string at_;
  bool mounted_ = false;
  // Kept as text at once, because later calls may overwrite errno. Empty when the mount succeeded.
  std::string error_;
};

// Gives tests the inode number and owner to compare around a save. If stat fails, the test is
// marked failed and a zeroed status comes back.
struct stat StatusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status;
}

// Gives each test a fresh folder, plus helpers to hand files to the child's user and to run the
// full-disk scenario that three tests share.
class ListingFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so it needs this writable string. The folder it makes
    // is open to its owner only, mode 0700.
    std::string pattern = (fs::temp_directory_path() / "listing-file-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    // Set only after success; TearDown takes an empty folder_ to mean that there is nothing to
    // remove.
    folder_ = pattern;
  }

  void TearDown() override {
    if (folder_.empty()) return;
    // Folders a test locked must open again before they can be emptied.
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(folder_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
      // is_directory follows links, so the second check keeps the chmod from reaching a folder
      // behind a link. Rights are added when a folder is met, before the iterator steps into it.
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
      }
    }
    fs::remove_all(folder_, ignored);
  }

  // Joins as plain text, so a trailing slash or a NUL byte in name reaches the save as the test
  // wrote it.
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  // Lets the unprivileged user of a child own path (only root may give it).
  void HandOver(const std::string& path) const {
    // Without root the child keeps the parent's user, who already owns the files, so there is
    // nothing to do.
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(path.c_str(), kUnprivileged, kUnprivileged), 0) << path;
    }
  }

  // A save in place on a disk too small for the new text, by a child that
  // limit() has set up: it fails before an old byte changes, and a text that
  // fits is then written whole.
  void ExpectFullDiskKeepsTheOldFile(const std::string& disk, const std::function<bool()>& limit) {
    // The folder will refuse new files, so the save cannot put a temporary file beside the old one
    // and has to write in place.
    fs::create_directory(disk + "/locked");
    const std::string name = disk + "/locked/w.txt";
    WriteBytes(name, "OLD CONTENT\n");
    HandOver(name);
    HandOver(disk + "/locked");
    // Mode 0555 lets the child enter and list the folder but not create, rename or remove entries
    // in it. The lock comes last because w.txt has to be made first.
    ASSERT_EQ(::chmod((disk + "/locked").c_str(), 0555), 0);
    // The && stops at the first failing step, so the errno reported is that step's.
    const auto prepare = [&limit] { return BecomeUnprivileged() && limit(); };

    AreaText text;
    text.AppendListing({1, 20000});  // about 110 KB
    // The 20,000 numbers carry two spaces each, 40,000 bytes in spaces alone, which already
    // exceeds the 16 KB that the callers' disk or limit allows.
    Outcome outcome = SaveInChild(prepare, [&] { SaveListingFile(name, text); });
    // The class matters: EFCreateError would mean that the file could not be opened, while here
    // opening works and finding room fails.
    EXPECT_EQ(outcome.thrown, "EOutOfResources") << outcome.message;
    EXPECT_EQ(outcome.message, "Failed to Save Stream");
    EXPECT_EQ(ReadBytes(name), "OLD CONTENT\n");
    EXPECT_THAT(Tree(disk + "/locked"), ElementsAre("w.txt"));

    // 8 << 10 is 8,192 bytes, half of the 16 KB. Its success shows that size caused the first
    // failure, not the locked folder.
    const std::string fits(8 << 10, '5');
    outcome = SaveInChild(prepare, name, fits);
    EXPECT_EQ(outcome.thrown, "none") << outcome.message;
    // Compared inside EXPECT_TRUE so that a failure does not print thousands of bytes.
    EXPECT_TRUE(ReadBytes(name) == fits);
    EXPECT_THAT(Tree(disk + "/locked"), ElementsAre("w.txt"));
  }

  std::string folder_;
};

// Covers text that a save might be tempted to translate: line ends of both kinds, UTF-8, and a NUL
// byte, which needs the explicit length 3 because a plain literal would stop at it.
TEST_F(ListingFileTest, WritesTheTextByteForByte) {
  const struct {
    std::string_view text;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"1  2  3  ", {0x31, 0x20, 0x20, 0x32, 0x20, 0x20, 0x33, 0x20, 0x20}},
      {"-2  -1  0  ", {0x2D, 0x32, 0x20, 0x20, 0x2D, 0x31, 0x20, 0x20, 0x30, 0x20, 0x20}},
      {"", {}},
      {"Тарвело",
       {0xD0, 0xA2, 0xD0, 0xB0, 0xD1, 0x80, 0xD0, 0xB2, 0xD0, 0xB5, 0xD0, 0xBB, 0xD0, 0xBE}},
      {"a\nb\r\n", {0x61, 0x0A, 0x62, 0x0D, 0x0A}},
      {std::string_view("a\0b", 3), {0x61, 0x00, 0x62}},
  };
  std::vector<std::string> names;
  for (const auto& c : cases) {
    // The size is read before the name is added, so names run from listing0.txt to listing5.txt.
    // With one digit each, they are already in the sorted order Tree returns.
    names.push_back("listing" + std::to_string(names.size()) + ".txt");
    SaveListingFile(Path(names.back()), c.text);
    const std::string saved = ReadBytes(Path(names.back()));
    // Plain char may be signed, which would turn 0xD0 negative; unsigned char keeps the values as
    // the table gives them.
    EXPECT_THAT(std::vector<unsigned char>(saved.begin(), saved.end()), ElementsAreArray(c.bytes))
        << names.back();
  }
  // The case with empty text has to leave a file too, which its bytes alone cannot show.
  EXPECT_THAT(Tree(folder_), ElementsAreArray(names));
}

// A longer old text would show through as a tail if the file were not cut, and 3 << 20 is
// 3,145,728 bytes, enough to need repeated writes.
TEST_F(ListingFileTest, ReplacesAnExistingFileWholly) {
  const struct {
    std::string old;
    std::string text;
  } cases[] = {
      {std::string(5000, 'x'), "-2  -1  0  "},
      {"old", std::string(3 << 20, '7')},  // more than one write may take
      {"old listing", ""},
  };
  for (const auto& c : cases) {
    WriteBytes(Path("numbers.txt"), c.old);
    SaveListingFile(Path("numbers.txt"), c.text);
    EXPECT_EQ(ReadBytes(Path("numbers.txt")), c.text);
    EXPECT_THAT(Tree(folder_), ElementsAre("numbers.txt"));
  }
}

TEST_F(ListingFileTest, NewFileGetsTheUsualModeUnderTheUmask) {
  const struct {
    mode_t umask;
    mode_t mode;
  } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}, {0, 0666}};
  // The expected mode is 0666 without the umask bits: 0666 less 022 gives 0644. Each umask gets
  // its own name, in decimal (022 gives umask18.txt), so each save creates a new file.
  for (const auto& c : cases) {
    const std::string name = Path("umask" + std::to_string(c.umask) + ".txt");
    // The umask belongs to the whole process, so it is put back straight after the save, before
    // other files are made.
    const mode_t previous = ::umask(c.umask);
    SaveListingFile(name, "1  ");
    ::umask(previous);
    EXPECT_EQ(ModeOf(name), c.mode) << "umask " << c.umask;
  }
}

TEST_F(ListingFileTest, ExistingFileKeepsItsModeAndOwner) {
  const bool root = ::geteuid() == 0;
  // None of these modes is what a new file would get under the common umask 022, apart from chance
  // equality, so a save that made a fresh file without copying the mode would be noticed.
  for (const mode_t mode : {0604, 0640, 0755, 0600}) {
    const std::string name = Path("numbers.txt");
    WriteBytes(name, "old");
    ASSERT_EQ(::chmod(name.c_str(), mode), 0);
    if (root) {
      // Gives the file an owner other than the saver, so that a replacement left in root's name
      // would fail the checks below.
      ASSERT_EQ(::chown(name.c_str(), kUnprivileged, kUnprivileged), 0);
    }

    SaveListingFile(name, "1  2  ");
    EXPECT_EQ(ReadBytes(name), "1  2  ");
    EXPECT_EQ(ModeOf(name), mode);
    if (root) {
      struct stat status {};
      ASSERT_EQ(::stat(name.c_str(), &status), 0);
      EXPECT_EQ(status.st_uid, kUnprivileged);
      EXPECT_EQ(status.st_gid, kUnprivileged);
    }
  }
}

// A save through a link must change the file at the end of the chain and leave the links
// themselves alone, also when that file does not exist yet.
TEST_F(ListingFileTest, WritesThroughSymbolicLinks) {
  const struct {
    std::vector<std::pair<std::string, std::string>> links;  // link, what it points to
    std::string saved;                                       // the name the save is given
    std::string reached;                                     // the file that gets the text
    bool existing;
  } cases[] = {
      {{{"link.txt", "real.txt"}}, "link.txt", "real.txt", true},
      {{{"link.txt", "made.txt"}}, "link.txt", "made.txt", false},
      // Relative to the link's folder, not the working folder.
      {{{"a/link.txt", "../b/real.txt"}}, "a/link.txt", "b/real.txt", true},
      {{{"first.txt", "second.txt"}, {"second.txt", "real.txt"}}, "first.txt", "real.txt", true},
  };
  int number = 0;
  for (const auto& c : cases) {
    // Each case gets a folder of its own, case0 to case3, since several use the same names.
    const std::string base = Path("case" + std::to_string(number++));
    const auto at = [&base](const std::string& name) {
      std::string path = base;
      return path.append("/").append(name);
    };
    fs::create_directories(fs::path(at(c.reached)).parent_path());
    if (c.existing) {
      WriteBytes(at(c.reached), "old content, longer than the new");
      ASSERT_EQ(::chmod(at(c.reached).c_str(), 0640), 0);
    }
    for (const auto& [link, pointee] : c.links) {
      fs::create_directories(fs::path(at(link)).parent_path());
      // The target is stored as written and need not exist. In case2 a/link.txt holds
      // ../b/real.txt, which leads from folder a to b/real.txt.
      fs::create_symlink(pointee, at(link));
    }
    std::vector<std::string> before = Tree(base);
    // The dangling link's target is the one entry the save may add, so it joins the expected
    // listing, which is sorted again to match Tree.
    if (!c.existing) {
      before.push_back(c.reached);
      std::sort(before.begin(), before.end());
    }

    SaveListingFile(at(c.saved), "3  4  ");

    EXPECT_EQ(ReadBytes(at(c.reached)), "3  4  ") << c.saved;
    EXPECT_FALSE(fs::is_symlink(at(c.reached))) << c.reached;
    if (c.existing) {
      EXPECT_EQ(ModeOf(at(c.reached)), 0640u) << c.saved;
    }
    // A rename over the link instead of its target would turn the link into a plain file and fail
    // here.
    for (const auto& [link, pointee] : c.links) {
      EXPECT_TRUE(fs::is_symlink(at(link))) << link;
      EXPECT_EQ(fs::read_symlink(at(link)), pointee) << link;
    }
    EXPECT_EQ(Tree(base), before) << c.saved;
  }
}

TEST_F(ListingFileTest, RefusesTargetsItCannotCreate) {
  fs::create_directory(Path("folder"));
  WriteBytes(Path("folder/inside.txt"), "inside");
  WriteBytes(Path("plain.txt"), "plain");
  // The link points to itself, so resolving it never reaches a file and has to end in an error.
  fs::create_symlink("loop.txt", Path("loop.txt"));
  const std::vector<std::string> before = Tree(folder_);

  // The long name has 304 bytes, above the usual limit of 255. The name with a NUL byte must be
  // refused whole: a C string call would stop at the NUL and create "plain" instead.
  const std::string names[] = {
      Path("missing folder/numbers.txt"),
      Path("folder"),
      Path(std::string(300, 'x') + ".txt"),  // longer than a name may be
      Path("plain.txt/numbers.txt"),         // a file where a folder should be
      Path("numbers.txt/"),
      Path("loop.txt"),
      Path("plain") + std::string(1, '\0') + ".txt",
      "",
  };
  for (const std::string& name : names) {
    try {
      SaveListingFile(name, "1  2  3  ");
      ADD_FAILURE() << "no error for " << name;
    } catch (const EFCreateError& error) {
      // The message repeats the name as given, including the NUL byte and the empty name. An
      // exception of another class would leave the try block and fail the test.
      EXPECT_EQ(error.Message(), "Cannot create file " + name);
    }
    EXPECT_EQ(Tree(folder_), before) << name;
  }
  // Tree compares names only, so the contents are checked separately.
  EXPECT_EQ(ReadBytes(Path("folder/inside.txt")), "inside");
  EXPECT_EQ(ReadBytes(Path("plain.txt")), "plain");
}

TEST_F(ListingFileTest, RefusesWhatTheUserMayNotWrite) {
  HandOver(folder_);  // a folder that takes new files: only the file's rights refuse
  WriteBytes(Path("read-only.txt"), "old bytes");
  HandOver(Path("read-only.txt"));
  // The mode is set after the text is written and the file handed over, since an ordinary user
  // could not open a 0444 file to write it.
  ASSERT_EQ(::chmod(Path("read-only.txt").c_str(), 0444), 0);
  fs::create_directory(Path("locked"));
  HandOver(Path("locked"));
  ASSERT_EQ(::chmod(Path("locked").c_str(), 0555), 0);
  // Some users without uid 0 still pass permission checks through extra privileges; the refusals
  // tested here would not happen for them.
  if (::geteuid() != 0 && ::access(Path("read-only.txt").c_str(), W_OK) == 0) {
    GTEST_SKIP() << "this user may write read-only files";
  }
  const std::vector<std::string> before = Tree(folder_);

  // The first file could be replaced by a rename, as its folder allows it, so its own mode has to
  // be respected. The second does not exist and its folder takes no new files, so neither way of
  // saving is open.
  for (const std::string& name : {Path("read-only.txt"), Path("locked/numbers.txt")}) {
    const Outcome outcome = SaveInChild(BecomeUnprivileged, name, "1  2  3  ");
    EXPECT_EQ(outcome.thrown, "EFCreateError") << name << ": " << outcome.message;
    EXPECT_EQ(outcome.message, "Cannot create file " + name);
    EXPECT_EQ(Tree(folder_), before) << name;
  }
  EXPECT_EQ(ReadBytes(Path("read-only.txt")), "old bytes");
  EXPECT_EQ(ModeOf(Path("read-only.txt")), 0444u);
}

TEST_F(ListingFileTest, WriteFailingPartWayKeepsTheOldFile) {
  const std::string old = "3  4  5  6  7  ";
  WriteBytes(Path("old.txt"), old);
  const std::string text(4096, '9');  // far beyond the limit below

  // Covers a replacement and a new file: the first must keep its old text, the second must not
  // appear at all. The child's report still gets through, because the size limit does not apply to
  // pipes.
  for (const std::string& name : {Path("old.txt"), Path("new.txt")}) {
    const Outcome outcome = SaveInChild(LimitFileSize(100), name, text);
    EXPECT_EQ(outcome.thrown, "EOutOfResources") << name << ": " << outcome.message;
    EXPECT_EQ(outcome.message, "Failed to Save Stream");
    EXPECT_EQ(ReadBytes(Path("old.txt")), old);
    EXPECT_THAT(Tree(folder_), ElementsAre("old.txt")) << name;
  }
}

TEST_F(ListingFileTest, FolderWithoutWriteRightsGetsItsFileWrittenInPlace) {
  // The temporary folder has mode 0700, so the child could not even enter it while root owned it.
  HandOver(folder_);
  fs::create_directory(Path("locked"));
  WriteBytes(Path("locked/kept.txt"), "an older and longer listing");
  ASSERT_EQ(::chmod(Path("locked/kept.txt").c_str(), 0604), 0);
  HandOver(Path("locked/kept.txt"));
  HandOver(Path("locked"));
  ASSERT_EQ(::chmod(Path("locked").c_str(), 0555), 0);

  // The new text is shorter than the old one, so the file must also be cut to its new length.
  const Outcome outcome = SaveInChild(BecomeUnprivileged, Path("locked/kept.txt"), "1  2  3  ");
  EXPECT_EQ(outcome.thrown, "none") << outcome.message;
  EXPECT_EQ(ReadBytes(Path("locked/kept.txt")), "1  2  3  ");
  EXPECT_EQ(ModeOf(Path("locked/kept.txt")), 0604u);
  EXPECT_THAT(Tree(Path("locked")), ElementsAre("kept.txt"));
}

TEST_F(ListingFileTest, StreamsRunsAndLiteralPiecesAsTheirBytes) {
  // Runs across digit lengths and signs, cut numbers and literal text, in
  // more than one write.
  AreaText text("Од ");
  std::string expected = "Од ";
  // Starts below zero and ends at six digits, so the text passes from four digits down to one and
  // up again, with the sign dropping out at zero.
  for (std::int32_t n = -1005; n <= 120000; ++n) {
    text.AppendListed(n);
    expected += FormatNumber(n) + "  ";
  }
  // Position 10 is where the second number starts: three characters of "Од " and seven of "-1005
  // ". Removing "-10" from "-1004" leaves "04", a number cut in the middle.
  text.Erase(10, 3);
  expected.erase(12, 3);  // two bytes more: "Од" is four bytes, two characters
  text.Append("крај");
  expected += "крај";
  text.AppendListing({2147483640, 2147483647});
  // Counts in 64 bits because the run ends at the largest 32-bit value; a 32-bit counter would
  // overflow on the step that should end the loop.
  for (std::int64_t n = 2147483640; n <= 2147483647; ++n) {
    expected += FormatNumber(static_cast<std::int32_t>(n)) + "  ";
  }

  std::vector<std::uint64_t> reports;
  // Returning true lets the save go on. Each report must name the full byte count as the total,
  // and the amounts written may not go backwards.
  SaveListingFile(Path("numbers.txt"), text, [&](std::uint64_t written, std::uint64_t total) {
    EXPECT_EQ(total, expected.size());
    reports.push_back(written);
    return true;
  });
  EXPECT_EQ(ReadBytes(Path("numbers.txt")), expected);
  // Has to be an ASSERT: calling back() on an empty vector is undefined.
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), expected.size());
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
}

TEST_F(ListingFileTest, StoppedSaveLeavesTheOldFileAsItWas) {
  AreaText text;
  text.AppendListing({1, 3000000});  // about 22 MB: several reports
  const std::string old = "3  4  5  ";
  for (const std::string& name : {Path("old.txt"), Path("new.txt")}) {
    // Written afresh for both names, so that a new.txt save also shows that its neighbour stays
    // untouched.
    WriteBytes(Path("old.txt"), old);
    int reports = 0;
    // The first report gives 1 < 2 and continues; the second gives 2 < 2, false, and asks the save
    // to stop.
    EXPECT_THROW(
        SaveListingFile(name, text, [&](std::uint64_t, std::uint64_t) { return ++reports < 2; }),
        ECancelled)
        << name;
    // Exactly two: the save must not report again after being told to stop.
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(ReadBytes(Path("old.txt")), old);
    EXPECT_THAT(Tree(folder_), ElementsAre("old.txt")) << name;
  }
}

// Opening a pipe for writing normally waits for a reader. The save must give the create error
// instead, both for the pipe itself and through a link to it.
TEST_F(ListingFileTest, PipeWithNoReaderIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(Path("pipe.txt").c_str(), 0666), 0) << std::strerror(errno);
  fs::create_symlink("pipe.txt", Path("link.txt"));
  const std::vector<std::string> before = Tree(folder_);
  // A save that waited for a reader is ended by the alarm: the test fails
  // rather than hangs.
  const auto watched = [] {
    ::alarm(60);
    return true;
  };
  for (const std::string& name : {Path("pipe.txt"), Path("link.txt")}) {
    // If the alarm fired, its default action would end the child and the outcome would begin with
    // "signal", not the expected class name.
    const Outcome outcome = SaveInChild(watched, name, "1  2  3  ");
    EXPECT_EQ(outcome.thrown, "EFCreateError") << name << ": " << outcome.message;
    EXPECT_EQ(outcome.message, "Cannot create file " + name);
    EXPECT_EQ(Tree(folder_), before) << name;
  }
  // The pipe must not have been replaced by a regular file.
  EXPECT_TRUE(fs::is_fifo(Path("pipe.txt")));
}

TEST_F(ListingFileTest, PipeWithAReaderGetsTheWholeText) {
  // Far more than a pipe holds: the save has to wait for the reader.
  std::string text;
  // 1 << 20 is 1,048,576 bytes, while a Linux pipe holds 65,536 by default.
  for (std::int32_t n = 0; text.size() < (1 << 20); ++n) text += FormatNumber(n) + "  ";
  ASSERT_EQ(::mkfifo(Path("pipe.txt").c_str(), 0666), 0) << std::strerror(errno);
  fs::create_symlink("pipe.txt", Path("link.txt"));
  const std::vector<std::string> before = Tree(folder_);

  for (const std::string& name : {Path("pipe.txt"), Path("link.txt")}) {
    // Opened without blocking, because a plain open for reading would wait here for a writer. With
    // this reader in place, the holder's open below returns at once.
    const int reader = ::open(Path("pipe.txt").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0) << std::strerror(errno);
    // Held by the test, so that the reader meets the end only once the save
    // is over, not before the save has opened the pipe.
    const int holder = ::open(Path("pipe.txt").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0) << std::strerror(errno);
    // Turns blocking reads back on. Otherwise an empty pipe would make read fail with EAGAIN and
    // the reading loop would stop early.
    ASSERT_EQ(::fcntl(reader, F_SETFL, 0), 0) << std::strerror(errno);
    std::string received;
    // Reads on a second thread because the save on this one blocks whenever the pipe is full.
    std::thread reading([reader, &received] {
      char buffer[1 << 16];
      for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        received.append(buffer, static_cast<std::size_t>(got));
      }
    });

    std::string thrown = "none";
    // The exception is caught so that the thread is still joined; destroying a joinable thread
    // ends the whole program.
    try {
      SaveListingFile(name, text);
    } catch (const Exception& error) {
      thrown = std::string(error.ClassName()) + " " + error.Message();
    }
    ::close(holder);
    // The join must follow the closing of holder, or the reader would never see the end. Only
    // after it may this thread look at received.
    reading.join();
    ::close(reader);

    EXPECT_EQ(thrown, "none") << name;
    EXPECT_EQ(received.size(), text.size()) << name;
    EXPECT_TRUE(received == text) << name;
    // A pipe is written directly, so no temporary or regular file may appear beside it.
    EXPECT_EQ(Tree(folder_), before) << name;
  }
}

TEST_F(ListingFileTest, ReaderThatLeavesFailsTheSaveAndRaisesNoSignal) {
  // Far more than a pipe holds, so that the save is still writing when the
  // reader goes; SIGPIPE keeps its default action in the child, which ends
  // the process when it arrives.
  std::string text;
  for (std::int32_t n = 0; text.size() < (4 << 20); ++n) text += FormatNumber(n) + "  ";
  ASSERT_EQ(::mkfifo(Path("pipe.txt").c_str(), 0666), 0) << std::strerror(errno);
  for (const std::size_t readFirst : {std::size_t{0}, std::size_t{1000}}) {
    const int reader = ::open(Path("pipe.txt").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0) << std::strerror(errno);
    // Held by the test, so that the reader waits for bytes rather than meets
    // the end before the save has opened the pipe.
    const int holder = ::open(Path("pipe.txt").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0) << std::strerror(errno);
    ASSERT_EQ(::fcntl(reader, F_SETFL, 0), 0) << std::strerror(errno);
    std::size_t received = 0;
    std::thread reading([reader, readFirst, &received] {
      char buffer[100];
      while (received < readFirst) {
        const ssize_t got = ::read(reader, buffer, std::min(sizeof buffer, readFirst - received));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        received += static_cast<std::size_t>(got);
      }
      ::close(reader);
    });
    const auto watched = [reader, holder] {
      ::alarm(600);  // a save that never ended fails the test instead of hanging it
      // The child's copy of the read end would be a reader that never leaves.
      ::close(reader);
      ::close(holder);
      return ::signal(SIGPIPE, SIG_DFL) != SIG_ERR;
    };
    const Outcome outcome = SaveInChild(watched, [&] {
      // The thread's mask comes back as it was: SIGPIPE still unblocked.
      const auto expectUnblocked = [] {
        sigset_t mask;
        if (::pthread_sigmask(SIG_SETMASK, nullptr, &mask) != 0 ||
            sigismember(&mask, SIGPIPE) != 0) {
          ::_exit(3);
        }
      };
      try {
        SaveListingFile(Path("pipe.txt"), text);
      } catch (...) {
        expectUnblocked();
        throw;
      }
      expectUnblocked();
    });
    reading.join();
    ::close(holder);
    EXPECT_EQ(received, readFirst);
    // Whether the reader had gone before the open decides which of the two.
    if (outcome.thrown == "EFCreateError") {
      EXPECT_EQ(readFirst, 0u);
      EXPECT_EQ(outcome.message, "Cannot create file " + Path("pipe.txt"));
    } else {
      EXPECT_EQ(outcome.thrown, "EOutOfResources") << readFirst << ": " << outcome.message;
      EXPECT_EQ(outcome.message, "Failed to Save Stream");
    }
  }
  EXPECT_TRUE(fs::is_fifo(Path("pipe.txt")));
}

TEST_F(ListingFileTest, FullFileSystemFailsASaveInPlaceBeforeTheOldBytesChange) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  HandOver(folder_);
  fs::create_directory(Path("disk"));
  // The mounted root belongs to root; mode 0755 lets the child pass through it to the locked
  // folder.
  const ScopedMount disk("tmpfs", Path("disk"), "tmpfs", 0, "size=16k,mode=0755");
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.Error();
  // The child needs no limit of its own, because the 16 KB disk runs out by itself.
  ExpectFullDiskKeepsTheOldFile(Path("disk"), [] { return true; });
}

TEST_F(ListingFileTest, FileSizeLimitFailsASaveInPlaceBeforeTheOldBytesChange) {
  HandOver(folder_);
  fs::create_directory(Path("disk"));
  // 16 << 10 is 16,384 bytes. This runs the same scenario without root, on whatever file system
  // holds the temporary folder.
  ExpectFullDiskKeepsTheOldFile(Path("disk"), LimitFileSize(16 << 10));
}

TEST_F(ListingFileTest, FileSizeLimitFailsASaveInPlaceWhereNoRoomCanBeReserved) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system needs root";
  HandOver(folder_);
  fs::create_directory(Path("disk"));
  // ramfs has no fallocate: the room has to be claimed by writing past the end.
  const ScopedMount disk("ramfs", Path("disk"), "ramfs", 0, "mode=0755");
  if (!disk.Mounted()) GTEST_SKIP() << "no ramfs can be mounted here: " << disk.Error();
  // ramfs keeps no size limit, so the process limit stands in for a full disk.
  ExpectFullDiskKeepsTheOldFile(Path("disk"), LimitFileSize(16 << 10));
}

TEST_F(ListingFileTest, SaveInPlaceLeavesExactlyTheNewText) {
  HandOver(folder_);
  fs::create_directory(Path("locked"));
  HandOver(Path("locked"));
  const std::string name = Path("locked/kept.txt");
  // The cases make the file grow, shrink, become empty and keep its length: "same size" and "9  8
  // 7  " are both nine bytes.
  const struct {
    std::string old;
    std::string text;
  } cases[] = {
      {"short", std::string(5000, '7')},
      {std::string(5000, 'x'), "1  "},
      {"old listing", ""},
      {"same size", "9  8  7  "},
  };
  for (const auto& c : cases) {
    // The previous round left the folder locked. It is opened while the old file is set up and
    // closed again before the save.
    ASSERT_EQ(::chmod(Path("locked").c_str(), 0755), 0);
    WriteBytes(name, c.old);
    HandOver(name);
    ASSERT_EQ(::chmod(Path("locked").c_str(), 0555), 0);
    const ino_t inode = StatusOf(name).st_ino;

    const Outcome outcome = SaveInChild(BecomeUnprivileged, name, c.text);
    EXPECT_EQ(outcome.thrown, "none") << c.old << ": " << outcome.message;
    EXPECT_TRUE(ReadBytes(name) == c.text) << c.old;
    // The same inode shows that the existing file was rewritten rather than replaced by another
    // one of the same name.
    EXPECT_EQ(StatusOf(name).st_ino, inode) << c.old;
    EXPECT_THAT(Tree(Path("locked")), ElementsAre("kept.txt"));
  }
}

// Listing text must not inherit the right to run as the old file's user or group. The set-ID bits
// go and the rest stays: 06775 becomes 0775.
TEST_F(ListingFileTest, ReplacedFileLosesSetUserAndGroupId) {
  const struct {
    mode_t old;
    mode_t saved;
  } cases[] = {{04755, 0755}, {02755, 0755}, {06775, 0775}, {04644, 0644}, {02640, 0640}};
  for (const auto& c : cases) {
    const std::string name = Path("program");
    WriteBytes(name, "#!/bin/sh\n");
    // Set after the writing, since writing to a file may itself clear these bits.
    ASSERT_EQ(::chmod(name.c_str(), c.old), 0);
    // chmod can succeed and still drop set-group-ID for a user outside the file's group, so the
    // mode is read back before the save is judged.
    ASSERT_EQ(ModeOf(name), c.old) << "this user may not set the mode " << std::oct << c.old;

    SaveListingFile(name, "1  2  ");
    EXPECT_EQ(ReadBytes(name), "1  2  ");
    EXPECT_EQ(ModeOf(name), c.saved) << std::oct << c.old;
    EXPECT_THAT(Tree(folder_), ElementsAre("program"));
  }
}

TEST_F(ListingFileTest, AnotherUsersFileIsWrittenInPlaceAndKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file of another user's needs root to make";
  HandOver(folder_);  // the child may make files here, so a rename would be allowed
  // In both cases the child may write the file but could not give a replacement this owner and
  // group, so only a save in place keeps them.
  const struct {
    uid_t uid;
    gid_t gid;
    mode_t mode;
  } cases[] = {
      {0, 0, 0666},              // another user's
      {kUnprivileged, 0, 0664},  // the child's own, in a group it is not in
  };
  for (const auto& c : cases) {
    const std::string name = Path("shared.txt");
    WriteBytes(name, "an older and longer listing");
    ASSERT_EQ(::chown(name.c_str(), c.uid, c.gid), 0);
    ASSERT_EQ(::chmod(name.c_str(), c.mode), 0);
    const ino_t inode = StatusOf(name).st_ino;

    const Outcome outcome = SaveInChild(BecomeUnprivileged, name, "1  2  3  ");
    EXPECT_EQ(outcome.thrown, "none") << c.uid << ":" << c.gid << ": " << outcome.message;
    EXPECT_EQ(ReadBytes(name), "1  2  3  ");
    const struct stat status = StatusOf(name);
    EXPECT_EQ(status.st_ino, inode);
    EXPECT_EQ(status.st_uid, c.uid);
    EXPECT_EQ(status.st_gid, c.gid);
    EXPECT_EQ(status.st_mode & 07777, c.mode);
    EXPECT_THAT(Tree(folder_), ElementsAre("shared.txt"));
  }
}

TEST_F(ListingFileTest, WritableFileInAStickyFolderIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file of root's for another user to save needs root";
  // The folder stays root's, but 0755 lets the child reach the shared folder inside it.
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  fs::create_directory(Path("shared"));
  // In a folder with mode 01777 anyone may create files, but the sticky bit lets only the file's
  // owner, the folder's owner or root rename over one. The child could make a temporary file but
  // not put it in w.txt's place.
  ASSERT_EQ(::chmod(Path("shared").c_str(), 01777), 0);
  const std::string name = Path("shared/w.txt");
  WriteBytes(name, "OLD CONTENT\n");
  ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
  const ino_t inode = StatusOf(name).st_ino;

  const Outcome outcome = SaveInChild(BecomeUnprivileged, name, "4  5  6  ");
  EXPECT_EQ(outcome.thrown, "none") << outcome.message;
  EXPECT_EQ(ReadBytes(name), "4  5  6  ");
  const struct stat status = StatusOf(name);
  // The inode and root's ownership together show that the file was not replaced by one of the
  // child's.
  EXPECT_EQ(status.st_ino, inode);
  EXPECT_EQ(status.st_uid, 0u);
  EXPECT_EQ(status.st_gid, 0u);
  EXPECT_EQ(status.st_mode & 07777, 0666u);
  EXPECT_THAT(Tree(Path("shared")), ElementsAre("w.txt"));
}

// Names another user planted in a shared sticky folder, for the unprivileged
// user to save under: the save goes where open() goes on a kernel that
// protects such folders, and refuses, changing nothing, where it would not.
TEST_F(ListingFileTest, NamesAnotherUserPlantedInAStickyFolderAreNotFollowed) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "names of two other users in a folder of root's need root to make";
  }
  constexpr uid_t kPlanter = 65533;  // a third user: neither the saver nor the folder's owner
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  fs::create_directory(Path("home"));
  HandOver(Path("home"));
  fs::create_directory(Path("shared"));
  ASSERT_EQ(::chmod(Path("shared").c_str(), 01777), 0);
  enum class Kind { kLink, kDanglingLink, kFile, kPipe };
  const struct {
    Kind kind;
    uid_t owner;  // of the planted name
    bool followed;
  } cases[] = {
      {Kind::kLink, kPlanter, false},
      {Kind::kDanglingLink, kPlanter, false},
      {Kind::kFile, kPlanter, false},
      {Kind::kPipe, kPlanter, false},
      // The saver's own names, and the folder's owner's, are trusted.
      {Kind::kLink, kUnprivileged, true},
      {Kind::kLink, 0, true},
      {Kind::kDanglingLink, kUnprivileged, true},
      {Kind::kFile, kUnprivileged, true},
      {Kind::kFile, 0, true},
  };
  for (const auto& c : cases) {
    const std::string name = Path("shared/numbers.txt");
    const std::string notes = Path("home/notes.txt");
    const std::string what =
        "kind " + std::to_string(static_cast<int>(c.kind)) + " of uid " + std::to_string(c.owner);
    fs::remove_all(Path("shared/numbers.txt"));
    fs::remove_all(notes);
    WriteBytes(notes, "the saver's own notes");
    HandOver(notes);
    switch (c.kind) {
      case Kind::kLink:
        fs::create_symlink(notes, name);
        break;
      case Kind::kDanglingLink:
        fs::remove(notes);
        fs::create_symlink(notes, name);
        break;
      case Kind::kFile:
        WriteBytes(name, "planted");
        ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
        break;
      case Kind::kPipe:
        ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0) << std::strerror(errno);
        break;
    }
    ASSERT_EQ(::lchown(name.c_str(), c.owner, c.owner), 0) << what;
    const std::vector<std::string> before = Tree(folder_);
    const std::string notesBefore = ReadBytes(notes);

    const auto watched = [] {
      ::alarm(600);  // a save that waited for a pipe's reader fails the test instead
      return BecomeUnprivileged();
    };
    const Outcome outcome = SaveInChild(watched, name, "1  2  3  ");

    if (!c.followed) {
      EXPECT_EQ(outcome.thrown, "EFCreateError") << what << ": " << outcome.message;
      EXPECT_EQ(outcome.message, "Cannot create file " + name) << what;
      EXPECT_EQ(Tree(folder_), before) << what;
      EXPECT_EQ(ReadBytes(notes), notesBefore) << what;
      if (c.kind == Kind::kFile) {
        EXPECT_EQ(ReadBytes(name), "planted") << what;
      }
      continue;
    }
    EXPECT_EQ(outcome.thrown, "none") << what << ": " << outcome.message;
    const bool link = c.kind == Kind::kLink || c.kind == Kind::kDanglingLink;
    EXPECT_EQ(ReadBytes(link ? notes : name), "1  2  3  ") << what;
    if (link) {
      EXPECT_TRUE(fs::is_symlink(name)) << what;
    }
  }
}

TEST_F(ListingFileTest, FileThatCannotBeRenamedOverIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a file over another needs root";
  WriteBytes(Path("source.txt"), "an older and longer listing");
  // Root writing in place keeps the bit, as far as the kernel goes.
  ASSERT_EQ(::chmod(Path("source.txt").c_str(), 04755), 0);
  // A file can be bind-mounted only onto a file that exists, so an empty one serves as the mount
  // point.
  WriteBytes(Path("mounted.txt"), "");
  // Both names now lead to the same file. The kernel refuses a rename over a mount point, even for
  // root, which leaves writing in place.
  const ScopedMount mount(Path("source.txt"), Path("mounted.txt"), nullptr, MS_BIND, nullptr);
  if (!mount.Mounted()) GTEST_SKIP() << "no file can be mounted here: " << mount.Error();

  SaveListingFile(Path("mounted.txt"), "7  8  ");
  EXPECT_EQ(ReadBytes(Path("mounted.txt")), "7  8  ");
  // The text must arrive under the other name too, which proves that it went into the mounted
  // file.
  EXPECT_EQ(ReadBytes(Path("source.txt")), "7  8  ");
  // The save has to clear the set-user-ID bit itself here: 04755 becomes 0755.
  EXPECT_EQ(ModeOf(Path("source.txt")), 0755u);
  EXPECT_THAT(Tree(folder_), ElementsAre("mounted.txt", "source.txt"));
}

TEST_F(ListingFileTest, KilledSaveLeavesNoTemporaryFile) {
  // O_TMPFILE opens a file without a name, which the kernel discards when its process dies. The
  // probe asks whether this file system offers that, since the test expects nothing to remain
  // after a kill.
  const int probe = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (probe < 0) GTEST_SKIP() << "this file system has no unnamed files: " << std::strerror(errno);
  ::close(probe);
  // An unnamed file can be given its name through its entry in /proc/self/fd.
  if (::access("/proc/self/fd", X_OK) != 0) GTEST_SKIP() << "no /proc to name an unnamed file by";

  AreaText text;
  text.AppendListing({1, 1000000});  // about 6.9 MB: more than one report of progress
  const std::string old = "3  4  5  ";
  // Killed at the first report, part way, and at the last, with all written
  // and nothing yet synced or renamed.
  for (const bool atEnd : {false, true}) {
    for (const std::string& name : {Path("old.txt"), Path("new.txt")}) {
      WriteBytes(Path("old.txt"), old);
      const Outcome outcome = SaveInChild(
          [] { return true; },
          [&] {
            SaveListingFile(name, text, [atEnd](std::uint64_t written, std::uint64_t total) {
              // SIGKILL cannot be caught, so no destructor or handler in the child gets to tidy
              // up. With atEnd false the first report triggers it; otherwise it waits until
              // written equals total.
              if (!atEnd || written == total) ::raise(SIGKILL);
              return true;
            });
          });
      // Also proves that the kill took place: a save that finished would give "none".
      EXPECT_EQ(outcome.thrown, "signal " + std::to_string(SIGKILL))
          << name << (atEnd ? " at the end: " : " part way: ") << outcome.message;
      EXPECT_EQ(ReadBytes(Path("old.txt")), old);
      // Neither a temporary file nor new.txt may appear, even when the whole text had been
      // written.
      EXPECT_THAT(Tree(folder_), ElementsAre("old.txt")) << name << (atEnd ? " at the end" : "");
    }
  }
}

}  // namespace
}  // namespace listing
