// Reading a firmware file into the line store that UPDATE sends from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kzp {

inline constexpr int FirmwareRows = 20001;     // rows 0..20000
inline constexpr int FirmwareColumns = 51;     // a line has at most 51 bytes, its 0xF7 included
inline constexpr std::int64_t FirmwareMaxLine = 17998;  // index of the last line of an accepted file
// The longest file read. An accepted file's lines come to at most 17,999 x 51
// = 917,949 bytes; the bytes after its last line count for nothing but may be
// there, so the bound is generous. Beyond it a file is refused before a byte
// is read: reading gigabytes on the window's thread would freeze it.
inline constexpr std::int64_t FirmwareMaxFileBytes = std::int64_t{16} * 1024 * 1024;

struct FirmwareStore {
  FirmwareStore();
  void Clear();
  // FirmwareBuffer(n, k): byte k of line n.
  std::vector<std::array<std::uint8_t, FirmwareColumns>> FirmwareBuffer;
  // FirmwareRow(n): column of the 0xF7 that closes line n.
  std::vector<std::int64_t> FirmwareRow;
  // Index of the last line read; -1 when no line (or a rejected file).
  std::int64_t FirmwareLine = 0;
  // Rows written since the last Clear: clearing only these keeps reading a
  // short file cheap although the store has room for 20,001 lines.
  std::size_t RowsTouched = FirmwareRows;
};

// Whether the store holds a file UPDATE may send: 2 to 17,999 lines.
bool FirmwareAccepted(const FirmwareStore& store);

// What reading a chosen file came to. Missing and Unreadable leave the store
// as it was; TooLarge and ReadFailed leave it empty.
enum class FirmwareVerdict {
  Accepted,
  TooFewLines,
  TooManyLines,
  LineTooLong,
  TooLarge,    // longer than FirmwareMaxFileBytes; refused unread
  Unreadable,  // not a regular file, or it cannot be opened
  ReadFailed,  // reading broke off partway
  Missing,     // nothing of that name
};

// The warning for a rejected file; empty for Accepted and Missing, which
// show none.
std::string FirmwareRejectionText(FirmwareVerdict verdict);

// Reads a file's bytes line by line into the store, chunk by chunk. Reading
// stops after the end line (bytes 8 and 9 "0" "1"). A line without 0xF7
// within 51 bytes rejects the whole file; bytes after the last 0xF7 are no
// line, however many there are, and neither count nor reject. Once more
// lines have come than the store holds, the file cannot be accepted and
// reading stops.
class FirmwareReader {
 public:
  // `progress` receives each even percentage to show (2, 4, ... 100).
  FirmwareReader(FirmwareStore& store, std::function<void(int)> progress = {});
  // Returns false once no further byte is wanted.
  bool Feed(const std::uint8_t* data, std::size_t size);
  // Sets FirmwareLine; clears the store of a rejected file.
  void Finish();
  // For a file refused whatever its lines hold (too large, or a read that
  // broke off): clears the store, FirmwareLine -1; `why` is the verdict.
  void Refuse(FirmwareVerdict why);
  // Once finished: whether the file is accepted, or why not.
  FirmwareVerdict Verdict() const;

 private:
  FirmwareStore& store_;
  std::function<void(int)> progress_;
  std::int64_t line_ = 0;
  int column_ = 0;
  int shown_ = 0;
  bool ended_ = false;
  bool overlong_ = false;
  bool full_ = false;
  // 51 bytes without 0xF7: an overlong line if a 0xF7 still follows,
  // otherwise the bytes after the last line.
  bool unclosed_ = false;
  FirmwareVerdict refused_ = FirmwareVerdict::Accepted;  // Accepted: not refused
};

struct RegularFile;

// Reads an opened file through a FirmwareReader, never more than the length
// it had when opened. A file longer than FirmwareMaxFileBytes is refused
// before a byte is read. The descriptor stays open.
FirmwareVerdict ReadFirmware(const RegularFile& file, FirmwareStore& store,
                             const std::function<void(int)>& progress = {});

// Opens the file at `path` and reads it as ReadFirmware does. Anything but a
// regular file is refused before a byte is read, so that a FIFO or a device
// cannot stall the program.
FirmwareVerdict ReadFirmwareFile(const std::string& path, FirmwareStore& store,
                                 const std::function<void(int)>& progress = {});

}  // namespace kzp
