// Any byte string must read without a crash, leave the store consistent and
// give the same result whether it arrives whole or in two chunks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "device/link/FirmwareFile.h"

namespace {

void Check(const kzp::FirmwareStore& s) {
  if (s.FirmwareLine < -1 || s.FirmwareLine >= kzp::FirmwareRows) std::abort();
  if (s.FirmwareLine == -1) return;
  for (std::int64_t n = 0; n <= s.FirmwareLine; ++n) {
    const std::int64_t c = s.FirmwareRow[static_cast<std::size_t>(n)];
    if (c < 0 || c >= kzp::FirmwareColumns) std::abort();
    if (s.FirmwareBuffer[static_cast<std::size_t>(n)][static_cast<std::size_t>(c)] != 0xF7) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static kzp::FirmwareStore whole;
  static kzp::FirmwareStore split;
  int lastShown = 0;
  {
    kzp::FirmwareReader reader(whole, [&](int p) {
      if (p <= lastShown || p > 100 || p % 2 != 0) std::abort();
      lastShown = p;
    });
    reader.Feed(data, size);
    reader.Finish();
  }
  {
    kzp::FirmwareReader reader(split);
    const std::size_t cut = size / 2;
    if (reader.Feed(data, cut)) reader.Feed(data + cut, size - cut);
    reader.Finish();
  }
  Check(whole);
  if (whole.FirmwareLine != split.FirmwareLine) std::abort();
  if (kzp::FirmwareAccepted(whole) != kzp::FirmwareAccepted(split)) std::abort();
  return 0;
}
