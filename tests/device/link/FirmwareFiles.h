// Firmware files made to measure: line n reads ":" + seven digits of n +
// the record type ("00" data, "01" end) + "AB" + 0xF7.
#pragma once

#include <cstdint>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kzp::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes FirmwareLineBytes(int n, bool end = false) {
  char text[16];
  std::snprintf(text, sizeof text, ":%07d%sAB", n % 10000000, end ? "01" : "00");
  Bytes line(text, text + 12);
  line.push_back(0xF7);
  return line;
}

// `count` lines, the last one an end line when `endLine`.
inline Bytes FirmwareBytes(int count, bool endLine = true) {
  Bytes out;
  for (int n = 0; n < count; ++n) {
    const Bytes l = FirmwareLineBytes(n, endLine && n == count - 1);
    out.insert(out.end(), l.begin(), l.end());
  }
  return out;
}

// A folder of the running test's own, so that tests run side by side never
// share a file.
inline std::filesystem::path TestFolder() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::filesystem::path(::testing::TempDir()) /
         ("kzp-link-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name());
}

inline std::string WriteTempFile(const std::string& name, const Bytes& bytes) {
  const std::filesystem::path dir = TestFolder();
  std::filesystem::create_directories(dir);
  const std::string path = (dir / name).string();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// `bytes`, then zeros up to `size`: a file of any length that takes no room
// on disk.
inline std::string WriteSparseTempFile(const std::string& name, const Bytes& bytes, std::uintmax_t size) {
  const std::string path = WriteTempFile(name, bytes);
  std::filesystem::resize_file(path, size);
  return path;
}

// Removes the test's folder when the test ends.
struct TempFolder {
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(TestFolder(), ec);
  }
};

}  // namespace kzp::test
