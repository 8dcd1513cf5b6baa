// The reports the editor writes, as the simulator records them: report id 0,
// then the payload. Shared by every test that checks the wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "model/Module1.h"
#include "support/SimController.h"

namespace kzp::sim {

inline Report MakeReport(std::initializer_list<std::uint8_t> payload) {
  Report r{};
  std::size_t i = 1;
  for (std::uint8_t b : payload) r[i++] = b;
  return r;
}

inline Report MakeReport(const std::uint8_t* payload, std::size_t size) {
  Report r{};
  for (std::size_t i = 0; i < size; ++i) r[i + 1] = payload[i];
  return r;
}

// The payload of the read command for half 0 of (block, record).
inline Report ReadRecord(int block, int record) {
  return MakeReport({0xF2, 0x0C, static_cast<std::uint8_t>(block), static_cast<std::uint8_t>(record / 256),
                     static_cast<std::uint8_t>(record % 256), 0xF7});
}
inline Report WriteRecord(int block, int record) {
  return MakeReport({0xF3, 0x0C, static_cast<std::uint8_t>(block), static_cast<std::uint8_t>(record / 256),
                     static_cast<std::uint8_t>(record % 256), 0xF7});
}
inline const Report Identify = MakeReport({0xF1, 0x00, 0xF7});
inline const Report Hold = MakeReport({0xF1, 0x0A, 0xF7});
inline const Report Release = MakeReport({0xF1, 0x0B, 0xF7});
inline const Report Reset = MakeReport({0xF1, 0x7F, 0xF7});
inline const Report NextHalf = MakeReport({0xF2, 0x06, 0xF7});

// The 2,916 reports of a whole load: hold, one request per record half in
// block order, release.
inline std::vector<Report> WholeLoad() {
  std::vector<Report> out{Hold};
  ForEachHalf([&](int j, int k, int h) { out.push_back(h == 0 ? ReadRecord(j, k) : NextHalf); });
  out.push_back(Release);
  return out;
}

}  // namespace kzp::sim
