// Writing a file whole or not at all. Plain POSIX, so that a failure names
// the system's own reason (errno of the call that failed).
#pragma once

#include <cstddef>

namespace kzp {

struct WholeFileResult {
  // What became of a file that was at the path before.
  enum class OldFile {
    None,         // there was none
    Unchanged,    // it is byte for byte as it was
    NotRestored,  // rewriting it in place failed and it could not be put back
  };

  int error = 0;  // errno of the call that failed; 0 when the file was written
  OldFile old = OldFile::None;

  explicit operator bool() const { return error == 0; }
};

// Replaces the file at `path` (through links) with `size` bytes. The bytes go
// to a temporary file beside it, which takes the old file's permissions and
// replaces it only once complete, so a failed write leaves the old file as it
// was. A write-protected file is refused. Only where the folder refuses the
// temporary file is a writable regular file rewritten in place: its old bytes
// are kept first and written back when the new ones cannot be written whole.
// SIGXFSZ is ignored from the first call on, so that a write past the
// file-size limit fails (EFBIG) instead of ending the program.
WholeFileResult WriteWholeFile(const char* path, const void* bytes, std::size_t size);

}  // namespace kzp
