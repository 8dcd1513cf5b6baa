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
  // errno of the sync that made the saved file lasting (the folder's after
  // the new file took the name, or the new file's after it was given a late
  // change), 0 when it was synced. The new file is in place either way; a
  // power cut may still undo it.
  int unsynced = 0;

  // Parts of a file, as bits.
  enum Part : unsigned {
    Owner = 1,       // owner or group
    Mode = 2,        // permissions, set-id bits included
    Attributes = 4,  // extended attributes, ACLs and a file capability included
  };
  // Parts of the file at the name that are not, or may not be, as they
  // should, with errno of the first call that failed for them.
  struct Loss {
    unsigned parts = 0;
    int error = 0;

    void Add(unsigned part, int why) {
      if (parts == 0) error = why;
      parts |= part;
    }
    void Add(const Loss& other) {
      if (other) Add(other.parts, other.error);
    }
    explicit operator bool() const { return parts != 0; }
  };
  // Replacing: what the owner changed on the replaced file while it was
  // being replaced and the new one could not be given. The new bytes are at
  // the name.
  Loss notGiven;
  // What could not be told, so may not be as it should. Replacing: what of
  // the replaced file or the new one could not be read after the rename to
  // see whether the owner changed it meanwhile, so such a change may not be
  // on the new file (the new bytes are at the name). Rewriting in place,
  // saved or not: what its writes may have taken from the file, set-id bits
  // (Mode) or a file capability (Attributes), where a look around a write or
  // at the giving back failed, or where the system would not say whether
  // its writes keep set-id bits; none of it was given back, or, where only
  // the look after giving failed, it may not have been.
  Loss unread;
  // Rewriting in place, saved or not: what its writes took from the file and
  // could not be given back, set-id bits (Mode) or a file capability
  // (Attributes). A failed save whose new bytes were written whole and
  // given back what their writes took, before the failure (a sync) put the
  // old bytes back, says here too what that give-back could not give.
  Loss notGivenBack;
  // The file was rewritten in place (saved or not), not replaced.
  bool inPlace = false;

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
// decides: a link put there meanwhile (before anything was written) makes
// the save follow the path anew, each link of the chain judged as it stands
// then, so only a chain really longer than the system follows is ELOOP;
// anything else than the file judged (another file, a folder, a pipe, a
// socket, or nothing) ends the save with NameChanged, nothing written; only
// while the file judged stands there is it a failure, with the step's
// reason, once the step has been tried again: what stood at the name for a
// moment may have gone. A step whose name keeps changing is tried a bounded
// number of times; then a reason only something else at the name can give
// ends the save with NameChanged (Changing), any other with that reason. A
// name that keeps turning into a link ends NameChanged (Changing) too.
//
// Looks. A look the save decides on (fstat, fstatat, fgetxattr, flistxattr,
// and the look that checks a mode it gave), and an ask of the system about
// the saver's own process (capget, pidfd_open, the pidfd's ioctl, the open
// of /proc's namespace file), that fails without answering (ENOENT,
// ENODATA, ENOTSUP, ERANGE and ELOOP say something of the file, ENOSYS and
// ENOTTY that the system has no such call or request) is made once more
// before anything is decided, as a failing disk or a network file system
// (EIO, ESTALE) may fail one call and answer the next: a look or an ask
// that fails once changes nothing a save does. Only one that fails again
// is taken as it is, as below. It costs a second call only where the first
// failed.
//
// The instant before the rename. The name is looked at just before the new
// file is renamed over it, and no call can look and rename in one step:
// whoever may replace entries in the folder and puts a file at the name in
// that instant loses that name to the saved file. Their file is never
// written, and stays under any other name it has. Likewise a change in the
// instant between any other look and the act that follows it is taken for
// what was there when it was looked at, and a change of mode the owner
// makes in the instant between a mode given and the look that checks it is
// taken for what giving it came to: the system's refusal (not given, or
// not given back) where it differs from the mode given.
//
// Replacing. The bytes go to a hidden temporary file in the last name's
// folder, which takes the owner, group, permissions (set-id bits included)
// and extended attributes (ACLs and a file capability included) the old
// file has when each is given (an attribute that goes before it is read is
// gone, not a failure), and replaces it only once complete and synced, so a
// failed write leaves the old file as it was. What the owner changes on the
// old file after that (during the sync, just before the rename) is looked at
// once the new file has the name, through the old file still held open, and
// given to the new one: only what changed there, and only where the new
// file still has what it was given, as a change made through the name since
// is the newer; after a change of owner or group the mode and capability
// are given again. All that can be given is given, then the result says
// what could not be (`notGiven`), and what could not be read to be compared
// (`unread`: an attribute the saver may not read once the owner made the
// file write-only, say, or a look that failed twice, the one that checks a
// mode given included); the save is done either way. A failed sync of what
// was given is `unsynced`. Three limits stand: a change back to exactly what
// the new file was given, made through the name right after the rename,
// looks like no change, and the old file's change is given over it; a
// change made to the replaced file after that look (through a descriptor
// held on it, or another name it was given meanwhile) reaches only that
// file; and a change made between that look and the giving, a span that
// takes in reading every attribute of both files, is given over. A
// write-protected file is refused. Only a regular file is
// replaced or written: a pipe, a socket or a device at the name is left as
// it is (NotAFile), a folder fails with EISDIR.
//
// Set-id bits over the save's own bytes. A new file given to another owner
// (only a privileged saver can) is theirs to open for writing from then on,
// until it has its mode; a descriptor, or a shared mapping, opened in that
// span keeps writing it after. So a new file that is to have set-id bits
// and an owner other than the saver is made in a shelter: a hidden folder
// of the saver's own in the last name's folder that nobody else may enter,
// from which it is renamed to the name, and which is taken away after. It
// holds only the save's bytes when it is given the bits and when it takes
// the name. Where the old file had no such bits when judged and has them
// when its mode is read (another privileged user gave them meanwhile), the
// new file, made in the open, is taken away unnamed and made anew in a
// shelter: at most once, as a file made there never needs it. Only such a
// save costs the shelter. Nothing more is guarded, as nothing more is
// given: where the owner may write the file, or the privilege is a file
// capability (which the owner's own chmod keeps), the owner can put its
// bytes under the privilege alone (a write through a shared mapping keeps
// both); a set-id bit given by a later change (below) to a new file that
// has the name and was given to another owner meanwhile by a privileged
// user is given to a file that owner may hold open.
//
// In place. The file is rewritten in place instead, its old bytes kept first
// and written back when the new ones cannot be written whole, where
// replacing it would lose what it is or cannot be done: it has other names
// (hard links), its owner, group, mode or an attribute cannot be given to
// another file or a look made to give them failed twice, the folder refuses
// the temporary file (or its shelter), or the name cannot be renamed over (a
// file mounted on it). A look that fails once never turns a replace into
// this. Such a save is all or nothing only as far as the old bytes can be
// written back: a power cut during it can leave the file part old, part new.
//
// What a write takes. Writing a file drops its file capability, whoever
// writes. Its set-id bits are kept by a writer that holds CAP_FSETID in
// effect (permitted alone is not enough) in the system's first user
// namespace (root, as a rule) and cleared for any other writer, root of a
// namespace of its own among them: set-user-id always, set-group-id where
// group members may run the file, and on newer kernels also where the
// writer is not in the file's group. The rewrite in place asks the system
// which writer it is: its capabilities, and its user namespace through a
// pidfd of its own (Linux 6.11), the kernel's own answer; only where that
// cannot answer is /proc asked, whose files whoever rules the saver's
// mounts may cover with another namespace's. Around each call that writes
// the file it reads the file's capability, then looks at the file, the
// last call before the write, and right after the write looks at the file
// again, then reads the capability. Where its writes keep set-id bits, any
// that went meanwhile went by the owner's hand, and none is given back.
// Otherwise set-id bits that went between the two looks, while owner,
// group and the rest of the mode stayed, count as that call's; a change of
// owner or group (which clears set-id bits by itself) or of the rest of
// the mode, or any change seen between two writes, is the owner's and
// stands. A capability that went between its two reads is that write's. It
// gives back what the writes took and nothing else, and only while the
// file's owner, group and mode are as the last write left them, which
// needs the look after that write; what it gives is its own change, so the
// writes that put the old bytes back after a failed sync count from the
// file as the give-back left it. Where the system cannot say which
// writer it is (no pidfd to ask, and no /proc), it gives no set-id bit
// back: a bit lost is seen, a bit given back that the owner removed would
// be a way in. One limit stands: an owner who removes a set-id bit that a
// write clears as well, at any time from that write until the bits are
// given back, sees it given back, as the two cannot be told apart (once
// the write cleared it, the removal changes nothing that can be seen).
// What is known taken and could not be given back is in `notGivenBack`,
// saved or not (a failed save keeps what a give-back before the failure
// could not give): a file capability the saver may not set (that needs root),
// the set-id bits of a file it does not own, and the set-group-id bit of a
// file whose group it is not in (the system clears that bit from such a
// change of mode), so an own 06744 file of another group comes out 04744.
// The last also keeps such a file from being replaced, so even with one
// name it is rewritten in place. What may have been taken and could not be
// told is in `unread`, saved or not, and is not given back: set-id bits
// where a look around a write failed twice (for a writer whose writes
// clear them, and a file that had some when last looked at, or whose bits
// writes took before), or where the system would not say which writer it
// is (with the reason of the ask that could not answer: capget's where the
// saver's capabilities could not be read, else the pidfd's, as /proc is
// only a fallback); a capability where its read before a write
// failed twice and none was seen after, where the file had one and the
// read or the look after the write failed twice, or where an earlier write
// took it and the look after a later one failed twice; and at the giving
// back, what it could not look at before giving, or could not see had
// taken after giving it. A rewrite in place, saved or not, has `inPlace`
// set.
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
