// Saves of whole files on real folders, files and links, some of other
// owners: the bytes saved, what a save must keep of a file, and a folder of
// the test's own to make them in. Cases that need other owners run as root
// and hand the save to a child process that has become an ordinary user.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "datafile/WholeFile.h"
#include "support/FileTraps.h"
#include "support/OtherUser.h"

namespace kzp::test {

// The ordinary user the children become, its group, a group it may be given
// besides, a group it is never in, and an owner that is neither it nor root.
constexpr uid_t kUser = 4321;
constexpr gid_t kUserGroup = 65534;
constexpr gid_t kShared = 4322;
constexpr gid_t kThirdGroup = 4324;
constexpr uid_t kOther = 1234;
// The owner of a shared folder that is neither root nor the user.
constexpr uid_t kFolderOwner = 4323;

inline const std::string kNew = [] {
  std::string bytes(5000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + i / 256);
  return bytes;
}();

inline kzp::WholeFileResult Save(const std::string& path) {
  return kzp::WriteWholeFile(path.c_str(), kNew.data(), kNew.size());
}

// A save's result as one number, a child's exit status: 0 saved, errno
// when it failed, kNameChanged when what stands at the name changed,
// kNotAFile when the name holds a pipe, a socket or a device.
constexpr int kNameChanged = 250, kNotAFile = 249;
inline int Code(const kzp::WholeFileResult& result) {
  using Outcome = kzp::WholeFileResult::Outcome;
  switch (result.outcome) {
    case Outcome::Saved:
      return 0;
    case Outcome::NameChanged:
      return kNameChanged;
    case Outcome::NotAFile:
      return kNotAFile;
    case Outcome::Failed:
      break;
  }
  return result.error;
}
inline int SaveCode(const std::string& path) { return Code(Save(path)); }

// What a save says it could not keep, as "not given: mode (Operation not
// permitted)", each kind of loss after the other with "; ", and last whether
// it could not sync; empty when none.
inline std::string Losses(const kzp::WholeFileResult& result) {
  using Part = kzp::WholeFileResult::Part;
  std::string all;
  auto add = [&](const char* kind, const kzp::WholeFileResult::Loss& loss) {
    if (!loss) return;
    if (!all.empty()) all += "; ";
    all += kind;
    all += ':';
    if (loss.parts & Part::Owner) all += " owner";
    if (loss.parts & Part::Mode) all += " mode";
    if (loss.parts & Part::Attributes) all += " attributes";
    all += std::string(" (") + std::strerror(loss.error) + ')';
  };
  add("not given", result.notGiven);
  add("unread", result.unread);
  add("not given back", result.notGivenBack);
  if (result.unsynced != 0)
    all += (all.empty() ? "unsynced (" : "; unsynced (") + std::string(std::strerror(result.unsynced)) + ')';
  return all;
}

inline bool Write(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && written;
}

inline std::optional<std::string> Read(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char chunk[4096];
  ssize_t n;
  while ((n = ::read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<std::size_t>(n));
  ::close(fd);
  return bytes;
}

// Whether the file at `path` holds `bytes`; says briefly what it holds when
// not.
inline ::testing::AssertionResult Holds(const std::string& path, const std::string& bytes) {
  const std::optional<std::string> now = Read(path);
  if (now == bytes) return ::testing::AssertionSuccess();
  if (!now) return ::testing::AssertionFailure() << path << " cannot be read";
  return ::testing::AssertionFailure() << path << " holds " << now->size() << " other bytes"
                                       << (now->size() < 20 ? ": \"" + *now + '"' : std::string());
}

inline std::optional<std::string> LinkText(const std::string& path) {
  char text[4096];
  const ssize_t n = ::readlink(path.c_str(), text, sizeof text);
  if (n < 0) return std::nullopt;
  return std::string(text, static_cast<std::size_t>(n));
}

// The names in a folder, sorted; those with a leading dot only when asked.
inline std::vector<std::string> Names(const std::string& folder, bool hidden) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return {"<cannot list>"};
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || (!hidden && name[0] == '.')) continue;
    names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Every name under `root`, hidden ones too, as a path from there, sorted;
// links are listed, not followed.
inline std::vector<std::string> Tree(const std::string& root, const std::string& under = {}) {
  std::vector<std::string> all;
  for (const std::string& name : Names(root + '/' + under, true)) {
    const std::string path = under + name;
    all.push_back(path);
    struct stat st {};
    if (::lstat((root + '/' + path).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      const std::vector<std::string> inner = Tree(root, path + '/');
      all.insert(all.end(), inner.begin(), inner.end());
    }
  }
  std::sort(all.begin(), all.end());
  return all;
}

// What a save must keep of a file, apart from its bytes.
struct Kept {
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  nlink_t links = 0;
  std::map<std::string, std::string> attributes;
  bool operator==(const Kept&) const = default;
};

inline void PrintTo(const Kept& k, std::ostream* os) {
  *os << "owner " << k.uid << ':' << k.gid << " mode " << std::oct << k.mode << std::dec << " links " << k.links;
  for (const auto& [name, value] : k.attributes) *os << ' ' << name << '(' << value.size() << " bytes)";
}

inline Kept Describe(const std::string& path) {
  Kept k;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return k;
  k = {st.st_uid, st.st_gid, st.st_mode & 07777, st.st_nlink, {}};
  char names[65536], value[65536];
  const ssize_t n = ::llistxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    const ssize_t size = ::lgetxattr(path.c_str(), names + at, value, sizeof value);
    k.attributes[names + at] = size < 0 ? "<unreadable>" : std::string(value, static_cast<std::size_t>(size));
  }
  return k;
}

inline ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Runs `act` as the ordinary user kUser (group kUserGroup, and `groups`
// besides); see RunAs.
inline int AsUser(const std::function<int()>& act, const std::vector<gid_t>& groups = {}) {
  return RunAs(kUser, kUserGroup, act, groups);
}

// prefix0, prefix1, ...
inline std::string Named(const char* prefix, std::size_t i) {
  std::string name(prefix);
  name += std::to_string(i);
  return name;
}

// Links, each a name and what it points to; saves go to the first.
using Links = std::vector<std::pair<std::string, std::string>>;

// `n` links in a row, l0 -> l1 -> ... -> end.qvd.
inline Links Chain(std::size_t n) {
  Links links;
  for (std::size_t i = 0; i < n; ++i) links.emplace_back(Named("l", i), i + 1 == n ? "end.qvd" : Named("l", i + 1));
  return links;
}

inline int RemoveEntry(const char* path, const struct stat*, int, FTW*) { return ::remove(path); }

// A folder of the test's own, under the test temporary folder, with
// helpers to make folders and files of other owners in it.
class SaveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir();
    if (pattern.empty() || pattern.back() != '/') pattern += '/';
    pattern += "kzp-wholefile-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The children's ordinary user must reach the files inside.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  }
  void TearDown() override {
    if (!dir_.empty()) ::nftw(dir_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  }

  std::string Path(const std::string& name) const { return dir_ + '/' + name; }

  // A folder in the test's own; an owner or group of -1 stays the creator's.
  std::string Folder(const std::string& name, mode_t mode = 0755, uid_t uid = static_cast<uid_t>(-1),
                     gid_t gid = static_cast<gid_t>(-1)) {
    const std::string path = Path(name);
    EXPECT_EQ(::mkdir(path.c_str(), 0700), 0) << name;
    EXPECT_EQ(::chown(path.c_str(), uid, gid), 0) << name;
    EXPECT_EQ(::chmod(path.c_str(), mode), 0) << name;
    return path;
  }

  // A file holding `bytes` of that owner, group and mode.
  static bool MakeFile(const std::string& path, const std::string& bytes, uid_t uid, gid_t gid, mode_t mode) {
    return Write(path, bytes) && ::chown(path.c_str(), uid, gid) == 0 && ::chmod(path.c_str(), mode) == 0;
  }
  // A file holding "old" of that owner, group and mode.
  static bool MakeOld(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
    return MakeFile(path, "old", uid, gid, mode);
  }

  static bool Root() { return ::geteuid() == 0; }

  std::string dir_;
};

}  // namespace kzp::test
