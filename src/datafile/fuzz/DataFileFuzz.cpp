// The reader must take any byte string without a crash or a read outside it,
// and must accept nothing but whole, well-framed images. Besides the raw
// input, the input is also laid over a valid file at an offset it chooses,
// so that the frame checks deep inside a correctly sized file are reached.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "datafile/DataFile.h"

namespace {

// A valid file of distinct bytes, built once. The input is laid over it in
// place and the overlaid range put back afterwards, so an input costs what the
// reader does with it and not a copy of the whole file.
std::vector<Byte>& ValidFile() {
  static std::vector<Byte> file = [] {
    auto image = std::make_unique<MemoryImage>();
    auto* bytes = reinterpret_cast<Byte*>(image.get());
    for (std::size_t i = 0; i < sizeof(MemoryImage); ++i) bytes[i] = static_cast<Byte>(i * 7 + 3);
    std::vector<Byte> out(DataFileSize);
    FileMake(*image, out.data());
    return out;
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto staging = std::make_unique<MemoryImage>();
  std::string error;

  // Raw: only an image of exactly the file's size can pass. A heap copy of
  // the exact size lets the address checker catch any read beyond it.
  std::vector<Byte> raw(data, data + size);
  if (FileUnpack(raw.data(), raw.size(), *staging, error) && size != DataFileSize) std::abort();

  // Overlaid: the first three bytes choose where the rest lands.
  if (size >= 3) {
    std::vector<Byte>& file = ValidFile();
    const std::size_t at = (static_cast<std::size_t>(data[0]) << 16 | static_cast<std::size_t>(data[1]) << 8 |
                            data[2]) % DataFileSize;
    const std::size_t n = std::min(size - 3, DataFileSize - at);
    std::vector<Byte> saved(file.begin() + static_cast<std::ptrdiff_t>(at),
                            file.begin() + static_cast<std::ptrdiff_t>(at + n));
    std::copy(data + 3, data + 3 + n, file.begin() + static_cast<std::ptrdiff_t>(at));
    error.clear();  // a reason must come from this reading, not the raw one
    const bool accepted = FileUnpack(file.data(), file.size(), *staging, error);
    std::copy(saved.begin(), saved.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    if (!accepted && error.empty()) std::abort();
  }
  return 0;
}
