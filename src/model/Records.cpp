#include "model/Records.h"

bool CombBitEditable(const MemoryImage& image, int p, int s) {
  if (p < 0 || p >= SwitchPages || s < 0 || s >= SwitchesPerPage) return false;
  const Byte* row = image.DataSw[SwitchRow(p, s)];
  return row[SwOfs::Nor + HalfOfs::Type] == SwType::IA &&
         (row[SwOfs::Nor + HalfOfs::Prm] & 0x0F) == 0;
}

void ToggleCombBit(Byte* pstRow, int p, int s) {
  if (p < 0 || p >= SwitchPages || s < 0 || s >= SwitchesPerPage) return;
  // Only the byte that holds the bit is rewritten; the reserved bits of the
  // high byte are left alone.
  if (s <= 7)
    pstRow[PstOfs::Comb + 2 * p] ^= static_cast<Byte>(1u << s);
  else
    pstRow[PstOfs::Comb + 2 * p + 1] ^= 1u;
}
