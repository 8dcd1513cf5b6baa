/*
 * Reads a firmware file into a fixed store of 20,001 rows of 51 bytes, one line per row, and
 * judges whether UPDATE may send it. ReadFirmwareFile opens the path, and ReadFirmware pulls
 * chunks of at most 64 KiB, bounded by the size taken at opening. FirmwareReader::Feed splits
 * those chunks into rows at each 0xF7. Finish or Refuse then sets FirmwareLine, and Verdict names
 * the outcome from the reader's flags. The store's RowsTouched lets each new read clear only the
 * rows the last one wrote.
 */
#include "device/link/FirmwareFile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "io/RegularFile.h"

namespace kzp {

// RowsTouched starts at FirmwareRows, so this first Clear zeroes every row and then resets the
// count to 0.
FirmwareStore::FirmwareStore() : FirmwareBuffer(FirmwareRows), FirmwareRow(FirmwareRows, 0) { Clear(); }

void FirmwareStore::Clear() {
  const std::size_t n = std::min<std::size_t>(RowsTouched, FirmwareRows);
  for (std::size_t i = 0; i < n; ++i) FirmwareBuffer[i].fill(0);
  std::fill(FirmwareRow.begin(), FirmwareRow.begin() + static_cast<std::ptrdiff_t>(n), 0);
  RowsTouched = 0;
}

bool FirmwareAccepted(const FirmwareStore& store) {
  // FirmwareLine is the index of the last line, so 1..17998 means 2 to 17,999 lines; the -1 of a
  // refused file fails.
  return store.FirmwareLine >= 1 && store.FirmwareLine <= FirmwareMaxLine;
}

std::string FirmwareRejectionText(FirmwareVerdict verdict) {
  switch (verdict) {
    case FirmwareVerdict::TooFewLines:
      return "The firmware file has fewer than 2 lines.";
    case FirmwareVerdict::TooManyLines:
      return "The firmware file has more than 17,999 lines.";
    case FirmwareVerdict::LineTooLong:
      return "The firmware file has a line longer than 51 bytes.";
    case FirmwareVerdict::TooLarge:
      return "The firmware file is too large.";
    case FirmwareVerdict::Unreadable:
    case FirmwareVerdict::ReadFailed:
      return "The firmware file could not be read.";
    case FirmwareVerdict::Accepted:
    case FirmwareVerdict::Missing:
      break;
  }
  return {};
}

FirmwareReader::FirmwareReader(FirmwareStore& store, std::function<void(int)> progress)
    : store_(store), progress_(std::move(progress)) {
  store_.Clear();
}

bool FirmwareReader::Feed(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (ended_ || overlong_ || full_) return false;
    // Set once column 50 held a byte other than 0xF7; each later byte is only scanned for a 0xF7,
    // and finding one makes the line overlong.
    if (unclosed_) {
      // Nothing more is stored; only whether a 0xF7 still comes matters.
      if (std::memchr(data + i, 0xF7, size - i) != nullptr) {
        overlong_ = true;
        return false;
      }
      return true;
    }
    const std::uint8_t b = data[i];
    const auto n = static_cast<std::size_t>(line_);
    auto& row = store_.FirmwareBuffer[n];
    // Records the highest row written, so that Clear can stop there.
    if (store_.RowsTouched <= n) store_.RowsTouched = n + 1;
    row[static_cast<std::size_t>(column_)] = b;
    if (b == 0xF7) {
      // The end line is the one whose bytes 8 and 9 are '0' and '1'; it is still stored and
      // counted in line_.
      const bool endLine = column_ >= 9 && row[8] == '0' && row[9] == '1';
      store_.FirmwareRow[n] = column_;
      ++line_;
      column_ = 0;
      if (endLine) {
        ended_ = true;
        return false;
      }
      // Every row is used: no file this long can be accepted.
      if (line_ >= FirmwareRows) {
        full_ = true;
        return false;
      }
    } else if (column_ == FirmwareColumns - 1) {
      // No 0xF7 within 51 bytes: a line that cannot be sent as one report,
      // unless no 0xF7 follows at all and these are the bytes after the last
      // line, which are no line.
      unclosed_ = true;
    } else {
      ++column_;
    }
    // One step per 140 lines, capped at 100: after 1,400 lines p is 10. Only even values reach the
    // callback, each once.
    const int p = static_cast<int>(std::min<std::int64_t>(line_ / 140, 100));
    if (p != shown_ && p % 2 == 0) {
      shown_ = p;
      if (progress_) progress_(p);
    }
  }
  return !(ended_ || overlong_ || full_);
}

void FirmwareReader::Refuse(FirmwareVerdict why) {
  refused_ = why;
  Finish();
}

FirmwareVerdict FirmwareReader::Verdict() const {
  // An explicit refusal outranks what the lines held; full_ is tested before the count, since
  // line_ stopped growing at the store's size.
  if (refused_ != FirmwareVerdict::Accepted) return refused_;
  if (overlong_) return FirmwareVerdict::LineTooLong;
  if (full_ || line_ - 1 > FirmwareMaxLine) return FirmwareVerdict::TooManyLines;
  if (line_ - 1 < 1) return FirmwareVerdict::TooFewLines;
  return FirmwareVerdict::Accepted;
}

void FirmwareReader::Finish() {
  if (overlong_ || refused_ != FirmwareVerdict::Accepted) {
    store_.Clear();
    store_.FirmwareLine = -1;
  } else {
    // line_ counts closed lines, so three lines give FirmwareLine 2. A file that filled every row
    // keeps its rows but gets 20000, which FirmwareAccepted rejects.
    store_.FirmwareLine = line_ - 1;
  }
}

FirmwareVerdict ReadFirmware(const RegularFile& file, FirmwareStore& store,
                             const std::function<void(int)>& progress) {
  FirmwareReader reader(store, progress);
  if (file.size > FirmwareMaxFileBytes) {
    reader.Refuse(FirmwareVerdict::TooLarge);
    return reader.Verdict();
  }
  std::vector<std::uint8_t> chunk(std::size_t{1} << 16);
  // The length taken at opening bounds the read: a file that keeps growing
  // cannot hold the program.
  std::int64_t left = file.size;
  bool failed = false;
  while (left > 0) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk.size())));
    const ssize_t got = ::read(file.fd, chunk.data(), want);
    // An interrupted read is retried without counting anything.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failed = true;
      break;
    }
    // End of file before the recorded length: the bytes read so far are judged as they are.
    if (got == 0) break;
    left -= got;
    if (!reader.Feed(chunk.data(), static_cast<std::size_t>(got))) break;
  }
  if (failed)
    reader.Refuse(FirmwareVerdict::ReadFailed);
  else
    reader.Finish();
  return reader.Verdict();
}

FirmwareVerdict ReadFirmwareFile(const std::string& path, FirmwareStore& store,
                                 const std::function<void(int)>& progress) {
  const RegularFile file = OpenRegularFile(path.c_str());
  if (!file) return file.missing ? FirmwareVerdict::Missing : FirmwareVerdict::Unreadable;
  const FirmwareVerdict verdict = ReadFirmware(file, store, progress);
  ::close(file.fd);
  return verdict;
}

}  // namespace kzp
