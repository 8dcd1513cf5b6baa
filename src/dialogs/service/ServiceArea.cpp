/*
 * Maps the service window's area and address choices to popup texts and to byte spans of the live
 * tables. Areas 0–3 pick one table row and area 8 picks a 16-byte slice. Every other area shows
 * its whole block.
 */
#include "dialogs/service/ServiceArea.h"

#include <cstdio>
#include <type_traits>

namespace service {

const char* const AreaNames[AreaCount] = {
    "Preset", "Song",         "Setlist",     "Switch", "Global",
    "PageTitle", "Device Title", "Device Info", "SysEx", "Secret",
};

namespace {

// Zero-pads n to the given digit count, e.g. ("Preset.", 7, 3) gives "Preset.007".
std::string Numbered(const char* prefix, int n, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%0*d", prefix, digits, n);
  return buf;
}

}  // namespace

bool AreaHasAddresses(std::int64_t area) { return (area >= 0 && area < 4) || area == 8; }

// 871 preset items (870 plus GLB), 870 songs, 64 setlists, 72 switches (8 pages x 9), and 80 SysEx
// slots.
std::vector<std::string> AddressItems(std::int64_t area) {
  std::vector<std::string> items;
  switch (area) {
    case 0:
      items.reserve(871);
      for (int i = 1; i <= 870; ++i) items.push_back(Numbered("Preset.", i, 3));
      items.emplace_back("Preset.GLB");
      break;
    case 1:
      items.reserve(870);
      for (int i = 1; i <= 870; ++i) items.push_back(Numbered("Song.", i, 3));
      break;
    case 2:
      for (int i = 1; i <= 64; ++i) items.push_back(Numbered("Setlist.", i, 2));
      break;
    case 3:
      for (int pg = 1; pg <= 8; ++pg)
        for (int sw = 1; sw <= 9; ++sw)
          items.push_back("Pg." + std::to_string(pg) + Numbered("  Sw.", sw, 2));
      break;
    case 8:
      for (int i = 1; i <= 80; ++i) items.push_back(Numbered("SysEx.", i, 2));
      break;
    default:
      items.assign(8, "Null");
      break;
  }
  return items;
}

ByteRange AreaBytes(std::int64_t area, std::int64_t address) {
  // Rows of the tables with records; a bad address reads nothing.
  auto row = [address](auto& table) -> ByteRange {
    // Row count comes from the table's array extent, so each table is bounds-checked against its
    // own size.
    constexpr auto rows = static_cast<std::int64_t>(std::extent_v<std::remove_reference_t<decltype(table)>>);
    if (address < 0 || address >= rows) return {};
    return {table[address], sizeof table[address]};
  };
  switch (area) {
    case 0: return row(DataPst);
    case 1: return row(DataSng);
    case 2: return row(DataSet);
    case 3: return row(DataSw);
    case 4: return {DataGlb, sizeof DataGlb};
    case 5: return {DataPgTtl, sizeof DataPgTtl};
    case 6: return {DataDevTtl, sizeof DataDevTtl};
    case 7: return {DataDevInfo, sizeof DataDevInfo};
    case 8:
      if (address < 0 || address >= 80) return {};
      // Eight 16-byte slots per DataSys row, e.g. address 19 is row 2, bytes 48..63.
      return {&DataSys[address / 8][(address % 8) * 16], 16};
    // Any area outside 0..8, negative included, shows DataSec.
    default: return {DataSec, sizeof DataSec};
  }
}

std::string CellText(std::size_t position, Byte value) {
  char buf[32];
  // Position 5 holding 200 gives "005 : 200".
  std::snprintf(buf, sizeof buf, "%03zu : %03u", position, static_cast<unsigned>(value));
  return buf;
}

}  // namespace service
