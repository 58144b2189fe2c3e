#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "listing/area_text.h"

namespace listing {

// The name a listing is saved under: the name the user kept, followed by
// ".txt", always, even when it ends in ".txt" already. Nothing else changes.
std::string ListingFileName(std::string_view keptName);

// How far a save has come: bytes written so far, and in all. Returning
// false asks the save to stop.
using SaveProgress = std::function<bool(std::uint64_t written, std::uint64_t total)>;

// Writes text to the file targetName, byte for byte (no byte order mark, no
// added line break), creating it or replacing it without asking.
//
// The text goes to a private temporary file beside the target, which then
// replaces the target in one rename, so a failure leaves the old file as it
// was. On Linux that file has no name until just before the rename, so a
// save killed part way leaves nothing behind; where the file system cannot
// make unnamed files it is a hidden file named after the target, which only
// a killed save leaves. The replacement keeps the old file's owner, group
// and permission bits, less set-user-ID and set-group-ID; a new file gets
// 0666 less the umask. A symbolic link is written through: the file it
// points to is replaced, the link stays.
//
// In a sticky folder anyone may write to (/tmp), the save goes only where a
// kernel guarding such folders (fs.protected_symlinks, fs.protected_regular
// and fs.protected_fifos on) lets open() go, whatever the system's setting:
// it follows a link there, and opens an existing file there, only when it
// is this user's or the folder owner's. Another user's name there cannot be
// created.
//
// The target is written in place where a replacement cannot stand in for
// it: a device or pipe; a writable file in a folder that takes no new file;
// a file whose owner or group this user may not give a replacement (it
// would become this user's file); a file that cannot be renamed over (a
// sticky folder, a file mounted over). A pipe nobody reads is not waited
// for; one whose reader leaves fails the save, and raises no SIGPIPE.
//
// On Windows the name, UTF-8, is taken as UTF-16, and a long one in the
// system's long-path form. The temporary file is hidden and named from the
// start; ReplaceFileW puts it in an existing target's place, keeping that
// file's attributes and security, and a move in a new one's. A read-only
// file, one another program holds open without letting others write it, and
// a name that is no valid UTF-8 cannot be created; a name in the device
// namespace ("\\.\pipe\...") is written in place, a broken pipe failing the
// save; a file another program
// lets others write but not remove, or whose security cannot pass on, is
// written in place. A file written in place first gets the room for the new text, so a
// full disk fails the save before the first old byte changes; it is then
// written over from its start and cut to the new length. An I/O error part
// way through still leaves it part new, part old.
//
// Throws EFCreateError "Cannot create file <targetName>" when the target
// cannot be created or opened for writing (then nothing is created or
// changed), and EOutOfResources "Failed to Save Stream" when reserving,
// writing, syncing or closing fails.
//
// The text is streamed: runs of numbers are written straight into the
// output buffer, so a listing of any length costs a buffer, not its bytes.
// progress, when given, is called every MiB; when it asks to stop, the
// save ends with ECancelled and the disk is left as a failed save leaves it.
// A save in place cannot be stopped: the room is reserved before the first
// report, and by then the old bytes are being written over, so it goes on
// to the end.
void SaveListingFile(const std::string& targetName, const AreaText& text,
                     const SaveProgress& progress = {});
void SaveListingFile(const std::string& targetName, std::string_view text);

}  // namespace listing
