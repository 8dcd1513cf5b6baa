// The sync that makes a saved file's new name survive a power cut. It has an
// object file of its own, so that a test program can link a stand-in in its
// place to see it called or make it fail; the program itself carries nothing
// that could be swapped at run time.
#pragma once

namespace kzp {

// Syncs the open folder `fd`: 0, or -1 with errno set.
int SyncFolder(int fd);

}  // namespace kzp
