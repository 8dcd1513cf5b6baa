// The folder sync of a save, replaced for a test. A test program that uses
// this links the object library kzp_folder_sync_standin, whose SyncFolder
// takes the place of the product's at link time.
#pragma once

namespace kzp::test {

// While it lives, every folder sync of a save calls `sync` instead; the
// real sync runs again once it is gone.
class ReplacedFolderSync {
 public:
  explicit ReplacedFolderSync(int (*sync)(int fd));
  ~ReplacedFolderSync();
  ReplacedFolderSync(const ReplacedFolderSync&) = delete;
  ReplacedFolderSync& operator=(const ReplacedFolderSync&) = delete;

 private:
  int (*previous_)(int fd);
};

}  // namespace kzp::test
