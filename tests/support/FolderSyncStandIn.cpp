// Linked into a test program before the product's libraries: this
// SyncFolder is the one every save calls there (see support/FolderSync.h).
#include <unistd.h>

#include "datafile/FolderSync.h"
#include "support/FolderSync.h"

namespace {

int (*replacement)(int fd) = nullptr;

}  // namespace

namespace kzp {

int SyncFolder(int fd) { return replacement ? replacement(fd) : ::fsync(fd); }

}  // namespace kzp

namespace kzp::test {

ReplacedFolderSync::ReplacedFolderSync(int (*sync)(int fd)) : previous_(replacement) { replacement = sync; }

ReplacedFolderSync::~ReplacedFolderSync() { replacement = previous_; }

}  // namespace kzp::test
