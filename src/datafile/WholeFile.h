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
  // errno of the folder's sync after the new file took the name, 0 when it
  // was synced. The new file is in place either way; a power cut may still
  // undo it.
  int unsynced = 0;

  explicit operator bool() const { return error == 0; }
};

// Replaces the file at `path` with `size` bytes. A link stays a link: the
// chain is followed to its last name, which is written, whether a file is
// there yet or not; a loop, or a chain longer than the system follows, fails
// with ELOOP. As the system has it, a link in a folder that anyone may write
// to and only owners may delete from (a shared temporary folder) is followed
// only when it is the saver's own or the folder owner's; any other fails with
// EACCES, and nothing is made or changed. Every later step is about the
// folder and the file the chain ended at, never the name looked up again: a
// link put at the last name meanwhile is one more link of the chain, judged
// the same way, and another file put there ends the save with EAGAIN,
// nothing written. The bytes go to a hidden temporary file in the last
// name's folder, which takes the old file's owner, group, permissions and
// extended attributes and replaces it only once complete and synced, so a
// failed write leaves the old file as it was. A write-protected file is
// refused. The file is rewritten in place instead, its old bytes kept
// first and written back when the new ones cannot be written whole, where
// replacing it would lose what it is or cannot be done: it has other names
// (hard links), its owner, group, mode or an attribute cannot be given to
// another file, the folder refuses the temporary file, or the name cannot be
// renamed over (a file mounted on it). SIGXFSZ is ignored from the first call
// on (see IgnoreFileSizeSignal).
WholeFileResult WriteWholeFile(const char* path, const void* bytes, std::size_t size);

// Makes a write past the file-size limit fail (EFBIG) instead of ending the
// program. A handler installed on purpose stays.
void IgnoreFileSizeSignal();

}  // namespace kzp
