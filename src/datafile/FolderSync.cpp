// Alone in its file: see FolderSync.h.
#include "datafile/FolderSync.h"

#include <unistd.h>

namespace kzp {

int SyncFolder(int fd) { return ::fsync(fd); }

}  // namespace kzp
