// Title bytes and characters. A stored title byte is shown through Latin-1;
// a typed character is stored as itself only when its code is 32..122.
#pragma once

#include <QChar>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace Latin1 {

// Character for a stored byte (Latin-1: every byte 0..255 maps to one character).
QChar FromByte(std::uint8_t b);

// Latin-1 byte of a character; a character outside Latin-1 gives '*' (42).
std::uint8_t ToByte(QChar c);

// Byte stored for a character the user typed: its code when 32..122, else '*' (42).
std::uint8_t TypedByte(QChar c);

// Characters of n stored bytes, one per byte, untrimmed.
QString FromBytes(const std::uint8_t* bytes, std::size_t n);

// Characters of n stored bytes with leading and trailing white space removed.
QString TrimmedFromBytes(const std::uint8_t* bytes, std::size_t n);

// Writes a typed text into n bytes: TypedByte of each character, cut at n,
// the rest padded with blanks (32).
void TypedToBytes(const QString& text, std::uint8_t* out, std::size_t n);

}  // namespace Latin1
