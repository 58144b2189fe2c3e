#pragma once

// What the file writers of every system share: their errors, and the
// streaming of the text with its reports of progress.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "listing/area_text.h"
#include "listing/errors.h"
#include "listing/listing_file.h"

namespace listing::file_stream {

[[noreturn]] inline void ThrowCannotCreate(const std::string& targetName) {
  throw EFCreateError("Cannot create file " + targetName);
}

// The system ends a name at its first NUL, so such a name would save under
// another file's name; an empty one names no file.
inline void CheckTargetName(const std::string& targetName) {
  if (targetName.empty() || targetName.find('\0') != std::string::npos) {
    ThrowCannotCreate(targetName);
  }
}

[[noreturn]] inline void ThrowWriteFailure() { throw EOutOfResources("Failed to Save Stream"); }

// Bytes handed to the system in one write, and between two reports of
// progress.
inline constexpr std::size_t kWriteChunk = 1 << 18;
// A report a MiB: more than the decimal MB the progress shows, so that each
// report moves it, and often enough to show a slow destination moving.
inline constexpr std::uint64_t kProgressStep = 1 << 20;

// Streams the text through writeAll, which writes a chunk whole or returns
// false. Reports progress, and stops with ECancelled when asked to, where
// stopping is allowed.
template <typename WriteAll>
void WriteText(const WriteAll& writeAll, const AreaText& text, const SaveProgress& progress,
               bool stoppable) {
  const std::uint64_t total = text.ByteSize();
  std::uint64_t written = 0;
  std::uint64_t reported = 0;
  text.ForEachChunk(
      [&](std::string_view chunk) {
        if (!writeAll(chunk)) ThrowWriteFailure();
        written += chunk.size();
        if (progress && written - reported >= kProgressStep) {
          reported = written;
          if (!progress(written, total) && stoppable) throw ECancelled();
        }
      },
      kWriteChunk);
  if (progress && reported != written) (void)progress(written, total);
}

}  // namespace listing::file_stream
