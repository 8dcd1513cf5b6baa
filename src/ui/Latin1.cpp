/*
 * Converts title bytes to and from text. A byte reads as the character with the same code. Typed
 * text is written through TypedByte.
 */
#include "ui/Latin1.h"

namespace Latin1 {

QChar FromByte(std::uint8_t b) { return QChar(static_cast<char16_t>(b)); }

std::uint8_t ToByte(QChar c) {
  const char16_t u = c.unicode();
  return u <= 0xFF ? static_cast<std::uint8_t>(u) : std::uint8_t{42};
}

std::uint8_t TypedByte(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 32 && u <= 122) ? static_cast<std::uint8_t>(u) : std::uint8_t{42};
}

QString FromBytes(const std::uint8_t* bytes, std::size_t n) {
  QString s;
  s.reserve(static_cast<qsizetype>(n));
  for (std::size_t i = 0; i < n; ++i) s.append(FromByte(bytes[i]));
  return s;
}

QString TrimmedFromBytes(const std::uint8_t* bytes, std::size_t n) { return FromBytes(bytes, n).trimmed(); }

void TypedToBytes(const QString& text, std::uint8_t* out, std::size_t n) {
  // Fixed width: with n = 5, "Ab" gives 'A', 'b' and three blanks, and a longer text is cut at n.
  for (std::size_t i = 0; i < n; ++i)
    out[i] = i < static_cast<std::size_t>(text.size()) ? TypedByte(text.at(static_cast<qsizetype>(i))) : std::uint8_t{32};
}

}  // namespace Latin1
