// Writing a file whole or not at all. Plain POSIX, so that a failure names
// the system's own reason (errno of the call that failed).
#pragma once

#include <cstddef>

namespace kzp {

struct WholeFileResult {
  enum class Outcome {
    Saved,        // the bytes are at the name
    Failed,       // `error` says why
    NameChanged,  // what stands at the name changed while saving (`found`
                  // says what stands there); nothing was written
    NotAFile,     // the name holds a pipe, a socket or a device, which is
                  // left as it is; nothing was written
  };
  // What stood at the name when the save found it changed.
  enum class Found {
    Nothing,  // the file judged went from it, and nothing took its place
    File,     // a file other than the one judged
    Folder,
    Special,   // a pipe, a socket or a device
    Changing,  // things kept coming to it and going again
  };
  // What became of a file that was at the path before, when the save did not
  // succeed.
  enum class OldFile {
    None,         // there was none
    Unchanged,    // it is byte for byte as it was
    NotRestored,  // rewriting it in place failed and it could not be put back
  };

  Outcome outcome = Outcome::Failed;
  int error = 0;  // errno of the call that failed; 0 unless the save failed
  OldFile old = OldFile::None;
  Found found = Found::Nothing;  // with NameChanged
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
// chain ended at, never the name looked up again. Whenever a step that
// works from the name fails, the name is looked at again before the save
// decides: a link put there meanwhile is one more link of the chain, judged
// the same way; anything else than the file judged (another file, a folder,
// a pipe, a socket, or nothing) ends the save with NameChanged, nothing
// written; only while the file judged stands there is it a failure, with the
// step's reason, once the step has been tried again: what stood at the
// name for a moment may have gone. A step whose name keeps changing is tried
// a bounded number of times; then a reason only something else at the name
// can give ends the save with NameChanged too, any other with that reason.
//
// Replacing. The bytes go to a hidden temporary file in the last name's
// folder, which takes the owner, group, permissions (set-id bits included)
// and extended attributes (ACLs and a file capability included) the old
// file has at that moment, and replaces it only once complete and synced, so
// a failed write leaves the old file as it was. A write-protected file is
// refused. Only a regular file is replaced or written: a pipe, a socket or a
// device at the name is left as it is (NotAFile), a folder fails with
// EISDIR.
//
// In place. The file is rewritten in place instead, its old bytes kept first
// and written back when the new ones cannot be written whole, where
// replacing it would lose what it is or cannot be done: it has other names
// (hard links), its owner, group, mode or an attribute cannot be given to
// another file, the folder refuses the temporary file, or the name cannot be
// renamed over (a file mounted on it). Such a save is all or nothing only as
// far as the old bytes can be written back: a power cut during it can leave
// the file part old, part new.
//
// What a write takes. Writing a file makes the system clear its set-user-id
// bit, and its set-group-id bit where group members may run it, unless the
// writer may keep them (root may); and drop its file capability, whoever
// writes. The rewrite in place gives back those and nothing else: the set-id
// bits only where the saver's write cleared them and the mode has changed by
// exactly those bits, the capability only where it is gone. A mode or
// attribute the owner changed while the save ran stays as they left it.
// What an ordinary user may not give back stays lost: a file capability
// (that needs root), the set-id bits of a file it does not own, and the
// set-group-id bit of its own file whose group it is not in (the system
// clears that bit from the owner's own change of mode). The last also keeps
// such a file from being replaced, so even with one name it is rewritten in
// place.
//
// What it needs of the system: Linux, with O_PATH descriptors and
// fstatat/openat on them. The write check is faccessat2 (Linux 5.8) where
// there; without it (an older kernel, or a call filter that answers ENOSYS)
// the file is opened for writing to ask the same. A new name is taken with
// renameat2's RENAME_NOREPLACE where the file system and the system have it,
// else with a plain rename. The old file's attributes are read through a
// descriptor of that very file, opened for reading or else for writing;
// only where it can be opened neither way are they read through /proc, and
// where /proc is not mounted either, the file is rewritten in place.
//
// SIGXFSZ is ignored from the first call on (see IgnoreFileSizeSignal).
WholeFileResult WriteWholeFile(const char* path, const void* bytes, std::size_t size);

// Makes a write past the file-size limit fail (EFBIG) instead of ending the
// program. A handler installed on purpose stays.
void IgnoreFileSizeSignal();

}  // namespace kzp
