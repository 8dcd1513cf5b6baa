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

// Reads a file's bytes line by line into the store, chunk by chunk. Reading
// stops after the end line (bytes 8 and 9 "0" "1"). A line without 0xF7
// within 51 bytes rejects the whole file. Once more lines have come than
// the store holds, the file cannot be accepted and reading stops.
class FirmwareReader {
 public:
  // `progress` receives each even percentage to show (2, 4, ... 100).
  FirmwareReader(FirmwareStore& store, std::function<void(int)> progress = {});
  // Returns false once no further byte is wanted.
  bool Feed(const std::uint8_t* data, std::size_t size);
  // Sets FirmwareLine; clears the store of a rejected file.
  void Finish();
  bool Overlong() const { return overlong_; }
  bool EndLineFound() const { return ended_; }

 private:
  FirmwareStore& store_;
  std::function<void(int)> progress_;
  std::int64_t line_ = 0;
  int column_ = 0;
  int shown_ = 0;
  bool ended_ = false;
  bool overlong_ = false;
  bool full_ = false;
};

// Reads the file at `path` whole through a FirmwareReader. Returns false
// when the file cannot be opened (the store is then untouched).
bool ReadFirmwareFile(const std::string& path, FirmwareStore& store,
                      const std::function<void(int)>& progress = {});

}  // namespace kzp
