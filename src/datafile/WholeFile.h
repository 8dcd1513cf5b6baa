// Writing a file whole or not at all. Plain POSIX, so that a failure names
// the system's own reason (errno of the call that failed).
#pragma once

#include <cstddef>

namespace kzp {

struct WholeFileResult {
  enum class Outcome {
    Saved,        // the bytes are at the name
    Failed,       // `error` says why
    NameChanged,  // another file, or nothing, came to stand at the name while
                  // saving; nothing was written, and saving again judges anew
  };
  // What became of a file that was at the path before, when the save failed.
  enum class OldFile {
    None,         // there was none
    Unchanged,    // it is byte for byte as it was
    NotRestored,  // rewriting it in place failed and it could not be put back
  };

  Outcome outcome = Outcome::Failed;
  int error = 0;  // errno of the call that failed; 0 unless the save failed
  OldFile old = OldFile::None;
  // errno of the folder's sync after the new file took the name, 0 when it
  // was synced. The new file is in place either way; a power cut may still
  // undo it.
  int unsynced = 0;

  explicit operator bool() const { return outcome == Outcome::Saved; }
};

// Replaces the file at `path` with `size` bytes.
//
// Links. A link stays a link: the chain is followed to its last name, which
// is written, whether a file is there yet or not; a loop, or a chain longer
// than the system follows, fails with ELOOP. As the system has it, a link in
// a folder that anyone may write to and only owners may delete from (a
// shared temporary folder) is followed only when it is the saver's own or
// the folder owner's; any other fails with EACCES, and nothing is made or
// changed.
//
// The file judged. Every later step is about the folder and the file the
// chain ended at, never the name looked up again: a link put at the last
// name meanwhile is one more link of the chain, judged the same way, and
// another file put there (or the name emptied, or made a folder) ends the
// save with NameChanged, nothing written.
//
// Replacing. The bytes go to a hidden temporary file in the last name's
// folder, which takes the old file's owner, group, permissions (set-id bits
// included) and extended attributes (ACLs and a file capability included)
// and replaces it only once complete and synced, so a failed write leaves
// the old file as it was. A write-protected file is refused.
//
// In place. The file is rewritten in place instead, its old bytes kept first
// and written back when the new ones cannot be written whole, where
// replacing it would lose what it is or cannot be done: it has other names
// (hard links), its owner, group, mode or an attribute cannot be given to
// another file, the folder refuses the temporary file, or the name cannot be
// renamed over (a file mounted on it). Writing a file makes the system clear
// its set-id bits and drop its file capability; the rewrite gives them back
// where the saver may. What an ordinary user may not give back stays lost:
// a file capability (that needs root), and the set-id bits of a file it
// does not own.
//
// What it needs of the system: Linux, with O_PATH descriptors and
// fstatat/openat on them. The write check is faccessat2 (Linux 5.8) where
// there; without it (an older kernel, or a call filter that answers ENOSYS)
// a regular file is opened for writing to ask the same. A new name is taken
// with renameat2's RENAME_NOREPLACE where the file system and the system
// have it, else with a plain rename. A regular file's attributes are read
// through a descriptor of that very file; the attributes of anything else
// (a FIFO at the name) only through /proc, and where /proc is not mounted
// such a file cannot be replaced.
//
// SIGXFSZ is ignored from the first call on (see IgnoreFileSizeSignal).
WholeFileResult WriteWholeFile(const char* path, const void* bytes, std::size_t size);

// Makes a write past the file-size limit fail (EFBIG) instead of ending the
// program. A handler installed on purpose stays.
void IgnoreFileSizeSignal();

}  // namespace kzp
