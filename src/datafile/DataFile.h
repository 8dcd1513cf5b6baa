// The data file (.qvd): the whole memory image as 2,914 frames of 71 bytes,
// one frame per 64-byte record half, blocks 0..9 in order. The writer builds
// the file image in BufferOut; the reader checks the image in BufferIn frame
// by frame and replaces the live tables only when every frame has passed.
#pragma once

#include <cstddef>
#include <string>

#include "model/Module1.h"

inline constexpr std::size_t FrameSize = 71;
inline constexpr std::size_t FrameCount = TotalHalves;
static_assert(FrameSize * FrameCount == DataFileSize);

// Frame marks.
inline constexpr Byte FrameStart = 0xF5;
inline constexpr Byte FrameFixed = 0x0C;
inline constexpr Byte FrameEnd = 0xF7;

// Byte offset of the first frame of a block, and of the frame of
// (block, record, half). Both assume an address inside the block table.
std::size_t BlockFirstByte(int block);
std::size_t FramePos(int block, int record, int half);

// Builds the file image of `image` into out[0 .. DataFileSize - 1]. Every byte
// of that range is written; table bytes are copied unchanged.
void FileMake(const MemoryImage& image, Byte* out);

// The writer: the image of the live tables into BufferOut.
void FileMake();

// Checks a file image of `size` bytes and unpacks it into `staging`, applying
// the title and SysEx clean-up. Returns true when the image is accepted. On
// rejection `error` names the reason (the first bad frame, or a wrong size)
// and `staging` holds no meaningful data. Never reads outside data[0 .. size-1].
bool FileUnpack(const Byte* data, std::size_t size, MemoryImage& staging, std::string& error);

// The reader: checks BufferIn and, when the whole image is accepted, replaces
// all ten live tables at once and sets ChkBitError to 0. On a bad frame it sets
// ChkBitError to 1, writes the frame's text into ErrorString and leaves every
// table as it was. ErrorString is untouched on acceptance.
void FileArrange(std::string& ErrorString);

// The text shown for a file that is not exactly DataFileSize bytes long.
std::string WrongSizeText(std::size_t size);
