#include "device/link/FirmwareFile.h"

#include <algorithm>
#include <fstream>

namespace kzp {

FirmwareStore::FirmwareStore() : FirmwareBuffer(FirmwareRows), FirmwareRow(FirmwareRows, 0) { Clear(); }

void FirmwareStore::Clear() {
  const std::size_t n = std::min<std::size_t>(RowsTouched, FirmwareRows);
  for (std::size_t i = 0; i < n; ++i) FirmwareBuffer[i].fill(0);
  std::fill(FirmwareRow.begin(), FirmwareRow.begin() + static_cast<std::ptrdiff_t>(n), 0);
  RowsTouched = 0;
}

bool FirmwareAccepted(const FirmwareStore& store) {
  return store.FirmwareLine >= 1 && store.FirmwareLine <= FirmwareMaxLine;
}

FirmwareReader::FirmwareReader(FirmwareStore& store, std::function<void(int)> progress)
    : store_(store), progress_(std::move(progress)) {
  store_.Clear();
}

bool FirmwareReader::Feed(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (ended_ || overlong_ || full_) return false;
    const std::uint8_t b = data[i];
    const auto n = static_cast<std::size_t>(line_);
    auto& row = store_.FirmwareBuffer[n];
    if (store_.RowsTouched <= n) store_.RowsTouched = n + 1;
    row[static_cast<std::size_t>(column_)] = b;
    if (b == 0xF7) {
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
      // No 0xF7 within 51 bytes: the line cannot be sent as one report.
      overlong_ = true;
      return false;
    } else {
      ++column_;
    }
    const int p = static_cast<int>(std::min<std::int64_t>(line_ / 140, 100));
    if (p != shown_ && p % 2 == 0) {
      shown_ = p;
      if (progress_) progress_(p);
    }
  }
  return !(ended_ || overlong_ || full_);
}

void FirmwareReader::Finish() {
  if (overlong_) {
    store_.Clear();
    store_.FirmwareLine = -1;
  } else {
    store_.FirmwareLine = line_ - 1;
  }
}

bool ReadFirmwareFile(const std::string& path, FirmwareStore& store, const std::function<void(int)>& progress) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  FirmwareReader reader(store, progress);
  std::vector<char> chunk(1 << 16);
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0) break;
    if (!reader.Feed(reinterpret_cast<const std::uint8_t*>(chunk.data()), got)) break;
  }
  reader.Finish();
  return true;
}

}  // namespace kzp
