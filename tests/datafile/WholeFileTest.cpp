// The whole-file writer on real files, folders, links, owners, attributes
// and mounts. Cases that need other owners run as root and hand the save to
// a child process that has become an ordinary user.
#include <gtest/gtest.h>
#include <linux/capability.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "SaveFolder.h"
#include "datafile/WholeFile.h"
#include "support/CallFilter.h"
#include "support/FileCallSteps.h"
#include "support/FileTraps.h"
#include "support/FolderSync.h"

namespace {

using namespace kzp::test;
using OldFile = kzp::WholeFileResult::OldFile;

// A POSIX ACL as the kernel keeps it in system.posix_acl_access or
// system.posix_acl_default: a version, then (tag, permissions, id) entries
// in tag order.
struct AclEntry {
  std::uint16_t tag, perm;
  std::uint32_t id;
};
enum : std::uint16_t { kUserObj = 0x01, kNamedUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOtherEntry = 0x20 };
constexpr std::uint32_t kNoId = 0xFFFFFFFF;

std::string Acl(std::initializer_list<AclEntry> entries) {
  std::string blob(4, '\0');
  const std::uint32_t version = 2;
  std::memcpy(blob.data(), &version, 4);
  for (const AclEntry& e : entries) blob.append(reinterpret_cast<const char*>(&e), sizeof e);
  return blob;
}

// An ACL that lets the owner and `user` read and write, the group read.
std::string SharedAcl(uid_t user) {
  return Acl({{kUserObj, 6, kNoId}, {kNamedUser, 6, user}, {kGroupObj, 4, kNoId}, {kMask, 6, kNoId}, {kOtherEntry, 0, kNoId}});
}

bool SetAttribute(const std::string& path, const char* name, const std::string& value) {
  return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

class WholeFile : public SaveFolderTest {
 protected:
  // Whether the file system under test keeps user attributes and ACLs.
  bool KeepsAttributes() {
    const std::string probe = Path(".probe");
    const bool kept = Write(probe, "") && SetAttribute(probe, "user.probe", "1") &&
                      SetAttribute(probe, "system.posix_acl_access",
                                   Acl({{kUserObj, 6, kNoId}, {kGroupObj, 4, kNoId}, {kOtherEntry, 4, kNoId}}));
    ::unlink(probe.c_str());
    return kept;
  }
};

// ---- Links ----

// A link stays a link, and the file at the end of its chain is written,
// whether it is there yet or not; each relative link is read from its own
// folder.
TEST_F(WholeFile, SaveThroughLinksWritesWhereTheChainEnds) {
  struct Case {
    const char* what;
    std::vector<std::string> folders;
    Links links;
    std::string written;
    bool existing;
  };
  const std::vector<Case> cases = {
      {"to a file not there yet", {"kept"}, {{"edit.qvd", "kept/edit.qvd"}}, "kept/edit.qvd", false},
      {"to an existing file", {"kept"}, {{"edit.qvd", "kept/edit.qvd"}}, "kept/edit.qvd", true},
      {"absolute, to a file not there yet", {"kept"}, {{"edit.qvd", "@/kept/abs.qvd"}}, "kept/abs.qvd", false},
      {"a chain through folders",
       {"a", "b"},
       {{"edit.qvd", "a/first.qvd"}, {"a/first.qvd", "../b/second.qvd"}},
       "b/second.qvd",
       false},
      {"as many links as the system follows", {}, Chain(40), "end.qvd", false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string base = Folder(Named("case", i)) + '/';
    for (const std::string& f : c.folders) ASSERT_EQ(::mkdir((base + f).c_str(), 0755), 0);
    // "@/" stands for the case's folder, to make a link absolute.
    auto to = [&](const std::string& link) { return link[0] == '@' ? base + link.substr(2) : link; };
    for (const auto& [name, link] : c.links) ASSERT_EQ(::symlink(to(link).c_str(), (base + name).c_str()), 0) << name;
    if (c.existing) {
      ASSERT_TRUE(Write(base + c.written, "old"));
    }

    const kzp::WholeFileResult saved = Save(base + c.links[0].first);
    EXPECT_EQ(saved.error, 0) << std::strerror(saved.error);
    EXPECT_TRUE(Holds(base + c.written, kNew));
    for (const auto& [name, link] : c.links)
      EXPECT_EQ(LinkText(base + name), to(link)) << name << " is no longer the link it was";
    for (const std::string& f : c.folders)
      EXPECT_EQ(Names(base + f, true), Names(base + f, false)) << "something was left in " << f;
    EXPECT_EQ(Names(base, true), Names(base, false)) << "something was left";
  }
}

// A loop, or a chain longer than the system follows: nothing is created and
// no link is replaced.
TEST_F(WholeFile, SaveThroughALoopOfLinksFailsAndTouchesNothing) {
  struct Case {
    const char* what;
    Links links;
  };
  const std::vector<Case> cases = {
      {"a link to itself", {{"edit.qvd", "edit.qvd"}}},
      {"two links to each other", {{"edit.qvd", "other.qvd"}, {"other.qvd", "edit.qvd"}}},
      {"a loop through a folder", {{"edit.qvd", "sub/back.qvd"}, {"sub/back.qvd", "../edit.qvd"}}},
      {"one link more than the system follows", Chain(41)},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string base = Folder(Named("case", i)) + '/';
    ASSERT_EQ(::mkdir((base + "sub").c_str(), 0755), 0);
    for (const auto& [name, to] : c.links) ASSERT_EQ(::symlink(to.c_str(), (base + name).c_str()), 0) << name;
    const std::vector<std::string> before = Names(base, true), beforeSub = Names(base + "sub", true);

    const kzp::WholeFileResult saved = Save(base + c.links[0].first);
    EXPECT_EQ(saved.error, ELOOP) << std::strerror(saved.error);
    EXPECT_EQ(saved.old, OldFile::None);
    EXPECT_EQ(Names(base, true), before);
    EXPECT_EQ(Names(base + "sub", true), beforeSub);
    for (const auto& [name, to] : c.links) EXPECT_EQ(LinkText(base + name), to) << name;
  }
}

// In a folder anyone may write to and only owners may delete from, as the
// system's temporary folder, a link is followed only when it is the saver's
// or the folder owner's, as the system would have it: anyone else's link
// there is refused, and nothing is made or changed where it leads. Each link
// of a chain is judged by the folder that really holds it. Saved by root and
// by an ordinary user.
TEST_F(WholeFile, ALinkInASharedStickyFolderIsFollowedOnlyWhereTheSystemWould) {
  if (!Root()) GTEST_SKIP() << "links of other owners need root";
  enum class Who { Saver, FolderOwner, Other };
  struct LinkOf {
    std::string name, to;
    Who owner;
  };
  struct Case {
    const char* what;
    std::string saved;  // the path saved to
    std::vector<LinkOf> links;
    bool existing;  // the file the chain ends at is there
    bool followed;
  };
  // Links lead to elsewhere/x.qvd. "shared" is like the system's temporary
  // folder (01777, root's), "owned" the same of another owner, "via" a link to
  // "shared".
  const std::string x = "../elsewhere/x.qvd";
  const std::vector<Case> cases = {
      {"another user's link in the shared folder, to no file", "shared/edit.qvd",
       {{"shared/edit.qvd", x, Who::Other}}, false, false},
      {"another user's link in the shared folder, to a file", "shared/edit.qvd",
       {{"shared/edit.qvd", x, Who::Other}}, true, false},
      {"another user's link reached through a link to the shared folder", "via/edit.qvd",
       {{"shared/edit.qvd", x, Who::Other}}, false, false},
      {"the saver's own link leading to another user's in the shared folder", "plain/edit.qvd",
       {{"plain/edit.qvd", "../shared/hop.qvd", Who::Saver}, {"shared/hop.qvd", x, Who::Other}}, false, false},
      {"another user's link in a shared folder of another owner", "owned/edit.qvd",
       {{"owned/edit.qvd", x, Who::Other}}, false, false},
      {"the saver's own link in the shared folder, to no file", "shared/edit.qvd",
       {{"shared/edit.qvd", x, Who::Saver}}, false, true},
      {"the saver's own link in the shared folder, to a file", "shared/edit.qvd",
       {{"shared/edit.qvd", x, Who::Saver}}, true, true},
      {"the folder owner's link in its shared folder", "owned/edit.qvd",
       {{"owned/edit.qvd", x, Who::FolderOwner}}, false, true},
      {"another user's link leading to the saver's own in the shared folder", "plain/edit.qvd",
       {{"plain/edit.qvd", "../shared/hop.qvd", Who::Other}, {"shared/hop.qvd", x, Who::Saver}}, false, true},
      {"another user's link in a folder anyone may write to, not sticky", "open/edit.qvd",
       {{"open/edit.qvd", x, Who::Other}}, false, true},
      {"another user's link in a sticky folder only its owner may write to", "sticky/edit.qvd",
       {{"sticky/edit.qvd", x, Who::Other}}, false, true},
      {"another user's link in an ordinary folder, to a file", "plain/edit.qvd",
       {{"plain/edit.qvd", x, Who::Other}}, true, true},
  };
  for (const uid_t saver : {uid_t{0}, kUser}) {
    const gid_t group = saver == 0 ? 0 : kUserGroup;
    auto uid = [&](Who who) { return who == Who::Saver ? saver : who == Who::FolderOwner ? kFolderOwner : kOther; };
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(std::string(c.what) + (saver == 0 ? ", saved by root" : ", saved by a user"));
      const std::string name = Named(saver == 0 ? "root" : "user", i);
      const std::string base = Folder(name) + '/';
      Folder(name + "/shared", 01777);
      Folder(name + "/owned", 01777, kFolderOwner);
      Folder(name + "/open", 0777);
      Folder(name + "/sticky", 01755);
      Folder(name + "/plain", 0755);
      Folder(name + "/elsewhere", 0755, saver, group);
      ASSERT_EQ(::symlink("shared", (base + "via").c_str()), 0);
      for (const LinkOf& l : c.links) {
        ASSERT_EQ(::symlink(l.to.c_str(), (base + l.name).c_str()), 0) << l.name;
        ASSERT_EQ(::lchown((base + l.name).c_str(), uid(l.owner), static_cast<gid_t>(-1)), 0) << l.name;
      }
      const std::string target = base + "elsewhere/x.qvd";
      if (c.existing) {
        ASSERT_TRUE(MakeOld(target, saver, group, 0644));
      }
      const Kept before = Describe(target);
      const ino_t inode = Inode(target);
      std::vector<std::string> tree = Tree(base);

      const std::string path = base + c.saved;
      const int error = saver == 0 ? SaveCode(path) : AsUser([&] { return SaveCode(path); });
      if (c.followed) {
        EXPECT_EQ(error, 0) << std::strerror(error);
        EXPECT_TRUE(Holds(target, kNew));
        if (!c.existing) {
          tree.push_back("elsewhere/x.qvd");
          std::sort(tree.begin(), tree.end());
        }
      } else {
        EXPECT_EQ(error, EACCES) << std::strerror(error);
        if (c.existing) {
          EXPECT_TRUE(Holds(target, "old"));
          EXPECT_EQ(Describe(target), before);
          EXPECT_EQ(Inode(target), inode);
        }
      }
      for (const LinkOf& l : c.links) {
        EXPECT_EQ(LinkText(base + l.name), l.to) << l.name << " is no longer the link it was";
        EXPECT_EQ(Describe(base + l.name).uid, uid(l.owner)) << l.name;
      }
      EXPECT_EQ(Tree(base), tree);
    }
  }
}

// ---- What the file is ----

// Root can give the new file everything the old one had, so it replaces it
// whole: owner, group, set-id bits, attributes and ACLs are those of the
// old file, and nothing the folder would give a new file is added.
TEST_F(WholeFile, ARootSaveReplacesTheFileAndKeepsWhatItIs) {
  if (!Root()) GTEST_SKIP() << "giving files to other owners needs root";
  const bool attributes = KeepsAttributes();
  const std::string acl = SharedAcl(kUser);
  // Gives every file created in the folder an ACL of its own.
  const std::string folderDefault =
      Acl({{kUserObj, 7, kNoId}, {kNamedUser, 7, kUser}, {kGroupObj, 5, kNoId}, {kMask, 7, kNoId}, {kOtherEntry, 5, kNoId}});
  struct Case {
    const char* what;
    uid_t uid;
    gid_t gid;
    mode_t mode;
    std::vector<std::pair<const char*, std::string>> attributes;
    bool folderAcl;
  } cases[] = {
      {"another owner's set-group-id file", kOther, kShared, 02750, {}, false},
      {"a set-user-id file of another owner", kUser, kUserGroup, 04755, {}, false},
      {"user attributes, one of them empty", 0, 0, 0640, {{"user.note", "kept"}, {"user.empty", ""}}, false},
      {"an ACL", kOther, kShared, 0660, {{"system.posix_acl_access", acl}}, false},
      {"no ACL in a folder that gives new files one", 0, 0, 0644, {}, true},
  };
  bool skipped = false;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    if ((c.folderAcl || !c.attributes.empty()) && !attributes) {
      skipped = true;
      continue;
    }
    const std::string folder = Folder(Named("case", i));
    const std::string path = folder + "/edit.qvd";
    ASSERT_TRUE(MakeOld(path, c.uid, c.gid, c.mode));
    for (const auto& [name, value] : c.attributes) ASSERT_TRUE(SetAttribute(path, name, value)) << name;
    if (c.folderAcl) {
      ASSERT_TRUE(SetAttribute(folder, "system.posix_acl_default", folderDefault));
    }
    const Kept before = Describe(path);
    const ino_t inode = Inode(path);

    const kzp::WholeFileResult saved = Save(path);
    EXPECT_EQ(saved.error, 0) << std::strerror(saved.error);
    EXPECT_EQ(saved.unsynced, 0);
    EXPECT_TRUE(Holds(path, kNew));
    EXPECT_EQ(Describe(path), before);
    EXPECT_NE(Inode(path), inode) << "written in place, though nothing kept it from being replaced";
    EXPECT_EQ(Names(folder, true), std::vector<std::string>{"edit.qvd"});
  }
  if (skipped) GTEST_SKIP() << "the file system keeps no user attributes or ACLs: those cases were not run";
}

// An ordinary user may write a file it cannot give away: another owner's
// file it may write through its group, or its own file of a group it is not
// in. That file is written in place and stays what it was; the user's own
// file, which it can give everything, is replaced with its attributes.
TEST_F(WholeFile, AnOrdinaryUserKeepsWhatTheFileIs) {
  if (!Root()) GTEST_SKIP() << "setting up other owners' files needs root";
  const bool attributes = KeepsAttributes();
  const std::string acl = SharedAcl(kOther);
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t folderUid;
    gid_t folderGid;
    uid_t uid;
    gid_t gid;
    mode_t mode;
    std::vector<gid_t> groups;  // the user's groups besides its own
    bool withAttributes;
    bool inPlace;
  } cases[] = {
      {"another owner's group-writable file in a shared sticky folder", 01777, 0, 0, kOther, kShared, 0664,
       {kShared}, false, true},
      {"another owner's group-writable file in a group's folder", 02775, 0, kShared, kOther, kShared, 0664,
       {kShared}, false, true},
      {"its own file of a group it is not in", 0755, kUser, kUserGroup, kUser, kShared, 0644, {}, false, true},
      {"its own file with a user attribute and an ACL", 0755, kUser, kUserGroup, kUser, kUserGroup, 0660, {}, true,
       false},
  };
  bool skipped = false;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    if (c.withAttributes && !attributes) {
      skipped = true;
      continue;
    }
    const std::string folder = Folder(Named("case", i), c.folderMode, c.folderUid, c.folderGid);
    const std::string path = folder + "/edit.qvd";
    ASSERT_TRUE(MakeOld(path, c.uid, c.gid, c.mode));
    if (c.withAttributes) {
      ASSERT_TRUE(SetAttribute(path, "user.note", "kept"));
      ASSERT_TRUE(SetAttribute(path, "system.posix_acl_access", acl));
    }
    const Kept before = Describe(path);
    const ino_t inode = Inode(path);

    EXPECT_EQ(AsUser([&] { return SaveCode(path); }, c.groups), 0);
    EXPECT_TRUE(Holds(path, kNew));
    EXPECT_EQ(Describe(path), before);
    EXPECT_EQ(Inode(path) == inode, c.inPlace);
    EXPECT_EQ(Names(folder, true), std::vector<std::string>{"edit.qvd"});
  }
  if (skipped) GTEST_SKIP() << "the file system keeps no user attributes or ACLs: those cases were not run";
}

// "name=value" as the name and the value.
std::pair<std::string, std::string> NameValue(const std::string& text) {
  const std::size_t equals = text.find('=');
  return {text.substr(0, equals), text.substr(equals + 1)};
}

// A step as a row names it, "name" or "name#n" (the nth step of that name):
// the name and n.
std::pair<std::string, int> StepNamed(const char* text) {
  const std::string name = std::string(text).substr(0, std::string(text).find('#'));
  return {name, name.size() < std::strlen(text) ? std::atoi(text + name.size() + 1) : 1};
}

// A file capability that lets a program bind low ports, as the kernel keeps
// it in security.capability (revision 2).
std::string Capability() {
  const std::uint32_t words[5] = {VFS_CAP_REVISION_2, 1u << CAP_NET_BIND_SERVICE, 0, 0, 0};
  return std::string(reinterpret_cast<const char*>(words), sizeof words);
}

// Writes its own bytes over the start of every hidden file in `folder`, and
// in hidden folders there, that this process may open for writing: 0 where
// it wrote one, 1 where it found something hidden but wrote nothing, 2
// where it found nothing hidden.
int WriteHiddenFiles(const std::string& folder) {
  int found = 2;
  for (const std::string& name : Names(folder, true)) {
    const std::string path = folder + '/' + name;
    struct stat st {};
    if (name[0] != '.' || ::lstat(path.c_str(), &st) != 0) continue;
    found = std::min(found, 1);
    if (S_ISDIR(st.st_mode)) {
      found = std::min(found, WriteHiddenFiles(path));
      continue;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::pwrite(fd, "theirs", 6, 0) == 6) found = 0;
    ::close(fd);
  }
  return found;
}

// Saves `path` in a child process of user `uid` (group `gid`), with /proc
// or, when `withoutProc`, without it, when `ownNamespace`, as root of a user
// namespace of its own, and, when `blind`, with pidfd_open refused, so that
// nothing tells it its namespace without /proc. Its Code, kNoProcHere where
// /proc could not be taken away, kProcStayed where it is still there after,
// kNoNamespaceHere where no user namespace could be had, kNoRootThere where
// the saver was not root in it, kNoFilterHere where no call could be refused,
// kSaidOtherwise where the save did not say it could not keep just `says`
// (Losses), having printed what it said. When `fsetidIdle`, the saver holds
// CAP_FSETID permitted but not in effect (kStillInEffect where it could not
// be taken out of effect). Where `plain` names a plain file, that file is at
// /proc/self/ns/user (kNoMountHere where it could not be put there,
// kNotShownThere where /proc does not show it).
constexpr int kNoProcHere = 251, kProcStayed = 253, kNoNamespaceHere = 248, kNoRootThere = 247,
              kNoFilterHere = 243, kSaidOtherwise = 244, kStillInEffect = 241, kNoMountHere = 239,
              kNotShownThere = 238;

// Whether this process holds CAP_FSETID, in effect and permitted; neither
// where that cannot be asked.
struct Held {
  bool effective = false, permitted = false;
};
Held HeldFsetid() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3]{};
  if (::syscall(SYS_capget, &header, caps) != 0) return {};
  const __user_cap_data_struct& word = caps[CAP_TO_INDEX(CAP_FSETID)];
  const unsigned bit = CAP_TO_MASK(CAP_FSETID);
  return {(word.effective & bit) != 0, (word.permitted & bit) != 0};
}

int SaveIn(bool withoutProc, uid_t uid, gid_t gid, const std::string& path, bool ownNamespace = false,
           bool blind = false, const std::string& says = {}, bool fsetidIdle = false, const std::string& plain = {}) {
  return InChild([&] {
    // Root of its own namespace, with every capability there.
    auto rootThere = [] { return ::geteuid() == 0 && HeldFsetid().effective; };
    // A user namespace maps its users through /proc: it comes first there.
    if (ownNamespace) {
      if (!BecomeUser(uid, gid)) return 252;
      if (!BecomeRootOfOwnNamespace()) return kNoNamespaceHere;
      if (!rootThere()) return kNoRootThere;
    }
    if (withoutProc && !kzp::test::LoseProc()) return kNoProcHere;
    struct stat st {};
    if (withoutProc && (::stat("/proc/self/fd", &st) == 0 || errno != ENOENT)) return kProcStayed;
    if (!ownNamespace && uid != 0 && !BecomeUser(uid, gid)) return 252;
    if (ownNamespace && !rootThere()) return kNoRootThere;
    if (!plain.empty()) {
      const Shown shown = ShowAPlainFileAsUserNamespace(plain);
      if (shown != Shown::Yes) return shown == Shown::Refused ? kNoMountHere : kNotShownThere;
    }
    if (blind && !RefuseCall(SYS_pidfd_open, ENOSYS)) return kNoFilterHere;
    std::optional<CapabilitiesOutOfEffect> idle;
    if (fsetidIdle) {
      idle.emplace(std::initializer_list<int>{CAP_FSETID});
      const Held held = HeldFsetid();
      if (held.effective || !held.permitted) return kStillInEffect;
    }
    ::umask(022);
    const kzp::WholeFileResult saved = Save(path);
    if (Losses(saved) != says) {
      std::fprintf(stderr, "the save says \"%s\"\n", Losses(saved).c_str());
      return kSaidOtherwise;
    }
    return Code(saved);
  });
}

// With /proc and without (a chroot, a small container): a save keeps what
// the file is, set-id bits, attributes and a file capability included. A
// file with one name is replaced, a write-only one too; a file with two
// names is written in place and given back what the write took from it, as
// the system took it: root of a user namespace of its own writes as an
// ordinary user does, though it holds every capability there, and so does
// root with CAP_FSETID permitted but not in effect; and a user outside the
// file's group loses its set-group-id bit, which it may not give back
// either.
TEST_F(WholeFile, WhatTheFileIsIsKeptWithAndWithoutProc) {
  if (!Root()) GTEST_SKIP() << "other owners' files and file capabilities need root";
  const bool attributes = KeepsAttributes();
  struct Case {
    const char* what;
    uid_t uid;  // the saver, who owns the file
    gid_t gid;
    mode_t mode;
    bool twoNames;
    std::vector<std::pair<const char*, std::string>> attributes;
    bool ownNamespace = false;  // the saver is root of a user namespace of its own
    gid_t fileGid = 0;          // the file's group, where it is not the saver's
    mode_t after = 0;           // its mode after the save, where it is not the one before
    const char* says = "";      // what the save says it could not keep (Losses)
    // Saved without a pidfd to ask its namespace by: without /proc too,
    // nothing tells it, and the save ends as `after` and `says` have it; with
    // /proc, that tells it, and the file is kept and nothing said.
    bool blind = false;
    bool fsetidIdle = false;  // the saver holds CAP_FSETID permitted but not in effect
    // With /proc, a plain file stands at /proc/self/ns/user: /proc tells
    // nothing either. Run with /proc only.
    bool plainAtNamespace = false;
  };
  const Case cases[] = {
      {"a user's own write-only file", kUser, kUserGroup, 0200, false, {}},
      {"a user's own set-user-id and set-group-id program", kUser, kUserGroup, 06755, false, {}},
      {"a user's own set-user-id and set-group-id program with two names", kUser, kUserGroup, 06755, true, {}},
      {"root's program with a user attribute and a file capability", 0, 0, 0755, false,
       {{"user.note", "kept"}, {"security.capability", Capability()}}},
      {"root's set-user-id program with a file capability and two names", 0, 0, 04755, true,
       {{"user.note", "kept"}, {"security.capability", Capability()}}},
      {"a user's own set-user-id program, saved as root of its own user namespace", kUser, kUserGroup, 04755, false,
       {}, true},
      {"a user's own set-user-id program with two names, saved as root of its own user namespace", kUser,
       kUserGroup, 04755, true, {}, true},
      {"a user's own set-id program of a group it is not in, with two names", kUser, kUserGroup, 06744, true, {},
       false, kShared, 04744, "not given back: mode (Operation not permitted)"},
      // Whether its writes keep set-id bits cannot be told: what went is not
      // given back, and the save says it could not tell.
      {"a user's own set-user-id program with two names, saved as root of its own user namespace that nothing "
       "tells it is",
       kUser, kUserGroup, 04755, true, {}, true, 0, 0755, "unread: mode (Function not implemented)", true},
      // Only a capability in effect keeps the bits: this root's writes clear
      // them, and it gives them back.
      {.what = "root's own set-user-id program with two names, saved with CAP_FSETID permitted but not in effect",
       .uid = 0, .gid = 0, .mode = 04755, .twoNames = true, .attributes = {}, .fsetidIdle = true},
      // A plain file where /proc names the namespace is no answer either.
      {.what = "a user's own set-user-id program with two names, saved as root of its own user namespace without a "
               "pidfd, a plain file at /proc's name of its namespace",
       .uid = kUser, .gid = kUserGroup, .mode = 04755, .twoNames = true, .attributes = {}, .ownNamespace = true,
       .after = 0755, .says = "unread: mode (Function not implemented)", .blind = true, .plainAtNamespace = true},
  };
  // What a row puts at /proc's name of the namespace.
  const std::string plain = Path("plain");
  ASSERT_TRUE(Write(plain, "plain"));
  bool skipped = false;
  for (const bool withoutProc : {false, true}) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(std::string(c.what) + (withoutProc ? ", without /proc" : ", with /proc"));
      // There is no /proc to put a file on.
      if (c.plainAtNamespace && withoutProc) continue;
      if (!c.attributes.empty() && !attributes) {
        skipped = true;
        continue;
      }
      const gid_t fileGid = c.fileGid != 0 ? c.fileGid : c.gid;
      const std::string folder = Folder(Named(withoutProc ? "noproc" : "proc", i), 0755, c.uid, fileGid);
      const std::string path = folder + "/edit.qvd", other = folder + "/also.qvd";
      ASSERT_TRUE(MakeOld(path, c.uid, fileGid, c.mode));
      for (const auto& [name, value] : c.attributes) ASSERT_TRUE(SetAttribute(path, name, value)) << name;
      if (c.twoNames) {
        ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
      }
      Kept expected = Describe(path);
      ASSERT_EQ(expected.mode, c.mode);
      ASSERT_EQ(expected.attributes.size(), c.attributes.size());
      const bool told = c.blind && !withoutProc && !c.plainAtNamespace;
      if (c.after != 0 && !told) expected.mode = c.after;
      const ino_t inode = Inode(path);

      const int code = SaveIn(withoutProc, c.uid, c.gid, path, c.ownNamespace, c.blind, told ? "" : c.says,
                              c.fsetidIdle, c.plainAtNamespace ? plain : std::string());
      // What cannot be had here skips this row alone.
      if (code == kNoProcHere || code == kNoNamespaceHere || code == kNoFilterHere || code == kNoMountHere) {
        skipped = true;
        continue;
      }
      if (code == kProcStayed || code == kNoRootThere || code == kSaidOtherwise || code == kStillInEffect ||
          code == kNotShownThere) {
        ADD_FAILURE() << (code == kProcStayed      ? "/proc was still there: nothing was tested without it"
                          : code == kNoRootThere   ? "the saver was not root of its own namespace"
                          : code == kStillInEffect ? "CAP_FSETID could not be taken out of effect, or was not permitted"
                          : code == kNotShownThere ? "the plain file was mounted, but /proc does not show it"
                                                   : "the save did not say \"" + std::string(c.says) +
                                                         "\" (what it said is above)");
        continue;
      }
      EXPECT_EQ(code, 0) << (code > 0 && code < 200 ? std::strerror(code) : "the child did not save");
      EXPECT_TRUE(Holds(path, kNew));
      EXPECT_EQ(Describe(path), expected);
      if (c.twoNames) {
        EXPECT_EQ(Inode(path), inode) << "replaced, though another name shows the file";
        EXPECT_TRUE(Holds(other, kNew));
        EXPECT_EQ(Inode(other), inode);
      } else {
        EXPECT_NE(Inode(path), inode) << "written in place, though nothing kept it from being replaced";
      }
      EXPECT_EQ(Names(folder, true), c.twoNames ? (std::vector<std::string>{"also.qvd", "edit.qvd"})
                                                : std::vector<std::string>{"edit.qvd"});
    }
  }
  if (skipped)
    GTEST_SKIP() << "the file system keeps no user attributes, or /proc, a user namespace or a call filter cannot be "
                    "taken away or had here, or a file cannot be mounted at /proc's name of the namespace: those cases "
                    "were not run";
}

// What the owner changes while a save runs stays as they left it, whoever
// saves and whenever they change it. A replaced file takes the mode, group
// and attributes the old one has when they are given; what the owner changes
// after that (through the name, so on the old file, during the sync or just
// before the rename) is given to the new file once it has the name, unless
// a newer change reached the new file; an attribute that comes or goes
// while the attributes are read is no failure. A rewrite in place (a file
// with two names) gives back what the write took from the file and nothing
// else: the set-id bits the saver's write cleared (root's writes clear none,
// and a change of group clears them by itself) and a file capability (which
// every write drops), also when the write fails and the old bytes are
// written back. What cannot be given, or read to be compared, is said, and
// the rest given. A look that fails once is made again and changes nothing;
// one that fails twice is said as could not be told, never as known lost.
TEST_F(WholeFile, WhatTheOwnerChangesMeanwhileStaysAndWhatTheWriteTookIsGivenBack) {
  if (!Root()) GTEST_SKIP() << "other owners' files and file capabilities need root";
  if (!KeepsAttributes()) GTEST_SKIP() << "the file system keeps no user attributes";
  // The steps the owner's change comes before: the first write, the first
  // look at the file after it (a rewrite in place looks right after each
  // write), the look before the next write, the temporary file's sync and
  // the rename over the old file. "#n": the nth such step from the first
  // write on.
  constexpr const char* kWrite = "pwrite";
  constexpr const char* kAfterWrite = "fgetxattr";
  constexpr const char* kBetweenWrites = "fstat#2";
  constexpr const char* kSync = "fsync";
  constexpr const char* kRename = "renameat edit.qvd";
  struct Case {
    std::string what;
    uid_t saver = 0;  // the owner is kUser, or root for a file with a capability
    bool twoNames = false;
    mode_t mode = 0;
    bool capability = false;
    bool acl = false;               // the file has an ACL that lets kOther read and write it
    const char* at = nullptr;       // the step of that name from the first write on
    gid_t groupTo = 0;              // the owner gives the file to this group; 0: left alone
    mode_t changedTo = 0;           // then its new mode; 0: left alone
    const char* removes = nullptr;  // then takes this attribute away; nullptr: none
    bool capabilityBack = false;    // then gives it its capability again
    bool fails = false;             // the write cannot be synced, so the old bytes go back
    mode_t after = 0;
    const char* later = nullptr;  // then, at the first step of that name after it, the owner
    mode_t laterTo = 0;           // changes the mode again, to this
    bool longer = false;          // the old file is longer, so the change is followed by a truncation
    uid_t ownerTo = 0;            // the first change gives the file to this owner too; 0: left alone
    const char* sets = nullptr;   // and sets this attribute, "name=value"
    bool bare = false;            // the file has no user.note
    const char* since = nullptr;  // `at` counts from this step on, not from the first write
    // What the later change does besides: a new owner, group, attribute.
    uid_t laterOwner = 0;
    gid_t laterGroup = 0;
    const char* laterSets = nullptr;
    // The first step of that name from the first change on is refused, or,
    // as "name#n", the nth; and the `refusals` - 1 steps right after it,
    // where they are steps of that name (the refused call made again).
    const char* refused = nullptr;
    int refusedWith = EPERM;
    const char* says = "";  // what the save says it could not keep (Losses)
    // The refused step is the first of this many steps of its name in a row:
    // the refusal took effect, and what it refused was made again.
    std::size_t inARow = 0;
    std::size_t refusals = 1;
    bool refusesAt = false;      // the step `at` is the first one refused
    const char* goes = nullptr;  // this attribute is gone after the save
    // /proc/self/ns/user shows another user namespace's file (there is no
    // such row without /proc).
    bool foreignNamespace = false;
    gid_t fileGroup = 0;  // the file's group, where not its owner's
    // The saver (kUser) is root of a user namespace of its own, whose writes
    // clear set-id bits; such a row runs without /proc only, where nothing
    // but the kernel's own answer tells it so.
    bool ownNamespace = false;
    // At `at`, the owner (kUser, in a process of its own) writes its own
    // bytes into every hidden file in the folder it may open for writing;
    // it must find one of the save's there, whether it may write it or not.
    bool ownerWritesNew = false;
  };
  std::vector<Case> cases = {
      {"the owner's own set-id program", kUser, true, 06755, false, false, kWrite, 0, 0, nullptr, false, false,
       06755},
      {"the owner's own set-id program, the write failing", kUser, true, 06755, false, false, kWrite, 0, 0, nullptr,
       false, true, 06755},
      {"root's set-user-id program with a capability, the write failing", 0, true, 04755, true, false, kWrite, 0, 0,
       nullptr, false, true, 04755},
      {"the owner's own file made private and stripped of its note meanwhile", kUser, true, 0644, false, false,
       kWrite, 0, 0600, "user.note", false, false, 0600},
      {"the owner's own set-id program made private meanwhile", kUser, true, 06755, false, false, kWrite, 0, 0700,
       nullptr, false, false, 0700},
      {"a user's file saved by root, made private and stripped of its note meanwhile", 0, true, 0644, false, false,
       kWrite, 0, 0600, "user.note", false, false, 0600},
      // Made in the instant before the write, this change would look as the
      // write's own: made after the write, it is the owner's.
      {"a user's set-user-id program saved by root, that bit cleared after the write", 0, true, 04755, false, false,
       kAfterWrite, 0, 0755, nullptr, false, false, 0755},
      {"the owner's own set-user-id program made private after the write", kUser, true, 04755, false, false,
       kAfterWrite, 0, 0700, nullptr, false, false, 0700},
      {"the owner's own set-id program made private between its write and its truncation", kUser, true, 06755,
       false, false, kBetweenWrites, 0, 0700, nullptr, false, false, 0700, nullptr, 0, true},
      {"the owner's own file with one name made private and stripped of its note meanwhile", kUser, false, 0644,
       false, false, kWrite, 0, 0600, "user.note", false, false, 0600},
      {"a user's file with one name saved by root, made private meanwhile", 0, false, 0644, false, false, kWrite, 0,
       0600, nullptr, false, false, 0600},
      {"the owner's own file with one name made private just before the rename", kUser, false, 0644, false, false,
       kRename, 0, 0600, nullptr, false, false, 0600},
      // The second change reaches the new file, which has the name by then.
      {"the owner's own file with one name made private just before the rename, then opened to its group", kUser,
       false, 0644, false, false, kRename, 0, 0600, nullptr, false, false, 0640, "fstat", 0640},
      {"the owner's own file with one name stripped of its note just before the rename", kUser, false, 0644, false,
       false, kRename, 0, 0, "user.note", false, false, 0644},
      {"the owner's own file with one name given to another group just before the rename", kUser, false, 0644,
       false, false, kRename, kShared, 0, nullptr, false, false, 0644},
      {"the owner's own file with one name stripped of its ACL during the sync", kUser, false, 0660, false, true,
       kSync, 0, 0, "system.posix_acl_access", false, false, 0660},
      {"a user's set-user-id program with one name saved by root, that bit cleared during the sync", 0, false, 04755,
       false, false, kSync, 0, 0755, nullptr, false, false, 0755},
      {"root's set-user-id program with a capability and one name given to another group during the sync, and made "
       "whole again",
       0, false, 04755, true, false, kSync, kShared, 04755, nullptr, true, false, 04755},
      // Root's writes clear no set-id bit: what went was the owner's.
      {.what = "a user's set-user-id program with two names saved by root, that bit cleared during the write",
       .saver = 0, .twoNames = true, .mode = 04755, .at = kWrite, .changedTo = 0755, .after = 0755},
      // Root's writes are told by the kernel, not by a file put at /proc's name.
      {.what = "a user's set-user-id program with two names saved by root, that bit cleared during the write, "
               "another user namespace's file at /proc/self/ns/user",
       .saver = 0, .twoNames = true, .mode = 04755, .at = kWrite, .changedTo = 0755, .after = 0755,
       .foreignNamespace = true},
      {.what = "a user's set-group-id program with two names saved by root, given to another group during the write",
       .saver = 0, .twoNames = true, .mode = 02755, .at = kWrite, .groupTo = kShared, .after = 0755},
      // A change of group clears set-group-id by itself.
      {.what = "the owner's own set-group-id program with two names given to another group during the write",
       .saver = kUser, .twoNames = true, .mode = 02755, .at = kWrite, .groupTo = kShared, .after = 0755},
      {.what = "the owner's own set-group-id program with two names given to another group after the write",
       .saver = kUser, .twoNames = true, .mode = 02755, .at = kAfterWrite, .groupTo = kShared, .after = 0755},
      // Its set-group-id bit cannot be given back, and the failure says so,
      // whatever the old bytes' put-back takes and gives back after.
      {.what = "the owner's own set-id program of a group it is not in, with two names, the write failing",
       .saver = kUser, .twoNames = true, .mode = 06744, .at = kWrite, .fails = true, .after = 04744,
       .says = "not given back: mode (Operation not permitted)", .fileGroup = kThirdGroup},
      // A new file given to its owner is theirs to write until it has its
      // mode: set-group-id of a group they are not in never lands over
      // bytes they wrote, whenever it came to the old file.
      {.what = "a user's set-group-id program of a group it is not in, with one name, saved by root", .saver = 0,
       .mode = 02555, .at = kWrite, .after = 02555, .fileGroup = kThirdGroup},
      {.what = "a user's set-group-id program of a group it is not in, with one name, saved by root, the owner "
               "writing the new file before it has its mode",
       .saver = 0, .mode = 02555, .at = "fchmod", .after = 02555, .fileGroup = kThirdGroup, .ownerWritesNew = true},
      {.what = "a user's program of a group it is not in, with one name, saved by root, made set-group-id once the "
               "new file is the owner's, the owner writing it",
       .saver = 0, .mode = 0555, .at = "fsetxattr", .changedTo = 02555, .after = 02555, .fileGroup = kThirdGroup,
       .ownerWritesNew = true},
      {.what = "the owner's own set-id program with two names, giving its bits back refused", .saver = kUser,
       .twoNames = true, .mode = 06755, .at = kWrite, .after = 0755, .refused = "fchmod",
       .says = "not given back: mode (Operation not permitted)"},
      // The list of the old file's attributes and their read.
      {.what = "the owner's own file with one name and no attribute, given one between their list and read",
       .saver = kUser, .mode = 0644, .at = "flistxattr#2", .after = 0644, .sets = "user.added=new", .bare = true},
      {.what = "the owner's own file with one name, stripped of its note between their list and read",
       .saver = kUser, .mode = 0644, .at = "fgetxattr", .removes = "user.note", .after = 0644},
      // The same on the new file, through the name, right after the rename.
      {.what = "the owner's own file with one name, stripped of its note right after the rename", .saver = kUser,
       .mode = 0644, .at = "fgetxattr#2", .removes = "user.note", .after = 0644, .since = kRename},
      {.what = "the owner's own file with one name and no attribute, given one right after the rename",
       .saver = kUser, .mode = 0644, .at = "flistxattr#2", .after = 0644, .sets = "user.added=new", .bare = true,
       .since = kRename},
      // What cannot be read is said; the rest is given.
      {.what = "the owner's own file with one name made write-only during the sync", .saver = kUser, .mode = 0644,
       .at = kSync, .changedTo = 0200, .after = 0200, .says = "unread: attributes (Permission denied)"},
      {.what = "the owner's own file with one name made private just before the rename, the sync after failing",
       .saver = kUser, .mode = 0644, .at = kRename, .changedTo = 0600, .after = 0600, .refused = "fsync",
       .refusedWith = EIO, .says = "unsynced (Input/output error)"},
      // A look that fails once is tried again before anything is said.
      {.what = "the owner's own file with one name made private just before the rename, the first look after failing",
       .saver = kUser, .mode = 0644, .at = kRename, .changedTo = 0600, .after = 0600, .refused = "fstat",
       .refusedWith = EIO, .inARow = 3},
      // Owner, group and attributes given late, and a newer change on the new file winning.
      {.what = "a user's file with one name saved by root, given to another owner just before the rename", .saver = 0,
       .mode = 0644, .at = kRename, .after = 0644, .ownerTo = kOther},
      {.what = "a user's file with one name saved by root, given to another owner just before the rename, then to a "
               "third",
       .saver = 0, .mode = 0644, .at = kRename, .after = 0644, .later = "fstat", .ownerTo = kOther,
       .laterOwner = kFolderOwner},
      {.what = "a user's file with one name saved by root, given to another group just before the rename, then to a "
               "third",
       .saver = 0, .mode = 0644, .at = kRename, .groupTo = kShared, .after = 0644, .later = "fstat",
       .laterGroup = kThirdGroup},
      {.what = "the owner's own file with one name, its note changed just before the rename, then changed again",
       .saver = kUser, .mode = 0644, .at = kRename, .after = 0644, .later = "fstat", .sets = "user.note=changed",
       .laterSets = "user.note=newer"},
      // The mode given after the rename, the look that checks it failing.
      {.what = "the owner's own file with one name made private just before the rename, the check of the mode given "
               "after failing once",
       .saver = kUser, .mode = 0644, .at = kRename, .changedTo = 0600, .after = 0600, .refused = "fstat#3",
       .refusedWith = EIO, .inARow = 2},
      {.what = "the owner's own file with one name made private just before the rename, the check of the mode given "
               "after failing twice",
       .saver = kUser, .mode = 0644, .at = kRename, .changedTo = 0600, .after = 0600, .refused = "fstat#3",
       .refusedWith = EIO, .says = "unread: mode (Input/output error)", .inARow = 2, .refusals = 2},
      // The write failing, the file's old bytes put back and its length given
      // back: the look after that truncation. What the put-back's write took
      // can no longer be given back once that look fails twice.
      {.what = "root's program with a capability with two names, the write failing, the look after the put-back's "
               "truncation refused once",
       .saver = 0, .twoNames = true, .mode = 0755, .capability = true, .at = "fstat", .fails = true, .after = 0755,
       .since = "ftruncate", .refusedWith = EIO, .inARow = 2, .refusesAt = true},
      {.what = "root's program with a capability with two names, the write failing, the look after the put-back's "
               "truncation refused twice",
       .saver = 0, .twoNames = true, .mode = 0755, .capability = true, .at = "fstat", .fails = true, .after = 0755,
       .since = "ftruncate", .refusedWith = EIO, .says = "unread: attributes (Input/output error)", .inARow = 2,
       .refusals = 2, .refusesAt = true, .goes = "security.capability"},
      {.what = "the owner's own set-id program with two names, the write failing, the look after the put-back's "
               "truncation refused once",
       .saver = kUser, .twoNames = true, .mode = 06755, .at = "fstat", .fails = true, .after = 06755,
       .since = "ftruncate", .refusedWith = EIO, .inARow = 2, .refusesAt = true},
      {.what = "the owner's own set-id program with two names, the write failing, the look after the put-back's "
               "truncation refused twice",
       .saver = kUser, .twoNames = true, .mode = 06755, .at = "fstat", .fails = true, .after = 0755,
       .since = "ftruncate", .refusedWith = EIO, .says = "unread: mode (Input/output error)", .inARow = 2,
       .refusals = 2, .refusesAt = true},
  };
  // Each look a rewrite in place makes around its write and at the giving
  // back, refused once: made again, so nothing is lost or said. Refused twice
  // in a row: what the write took is kept where it can still be told, and
  // said as could not be told where not, never as known lost. From `since`
  // on, the look is the step `at` ("name#n": the nth).
  struct AroundTheWrite {
    const char* look;
    const char* since;  // nullptr: the first write
    const char* at;
    mode_t twiceMode;  // the mode after it was refused twice
    bool twiceGoes;    // the capability is gone after it was refused twice
    const char* twiceSays;
  };
  constexpr const char* kMayMode = "unread: mode (Input/output error)";
  constexpr const char* kMayCapability = "unread: attributes (Input/output error)";
  // The capability is read first, then the file looked at (the first look
  // of the file after that read) just before the write.
  const AroundTheWrite setIdProgram[] = {
      // Asked once, before the first write: whether its writes keep set-id
      // bits.
      {"the saver's capabilities", "pread", "capget", 0755, false, kMayMode},
      {"the capability before the write", "pread", "fgetxattr", 06755, false, kMayCapability},
      {"the file before the write", "fgetxattr", "fstat", 0755, false, kMayMode},
      {"the file after the write", nullptr, "fstat", 0755, false, kMayMode},
      {"the capability after the write", nullptr, "fgetxattr", 06755, false, ""},
      {"the file before giving back", nullptr, "fstat#2", 0755, false, kMayMode},
      {"the mode given back", nullptr, "fstat#3", 06755, false, kMayMode},
  };
  const AroundTheWrite capableProgram[] = {
      {"the capability before the write", "pread", "fgetxattr", 0755, true, kMayCapability},
      // Root's writes take no set-id bit, and the capability is told by its
      // own reads.
      {"the file before the write", "fgetxattr", "fstat", 0755, false, ""},
      {"the file after the write", nullptr, "fstat", 0755, true, kMayCapability},
      {"the capability after the write", nullptr, "fgetxattr", 0755, true, kMayCapability},
      {"the file before giving back", nullptr, "fstat#2", 0755, true, kMayCapability},
      {"the capability before giving it back", nullptr, "fgetxattr#2", 0755, true, kMayCapability},
  };
  // Root of a user namespace of its own asks the kernel which writer it is,
  // its capabilities first: without /proc nothing else tells it.
  const AroundTheWrite namespaceProgram[] = {
      {"the saver's capabilities", "pread", "capget", 0755, false, kMayMode},
      {"the saver's pidfd", "pread", "pidfd_open", 0755, false, kMayMode},
      {"the pidfd's user namespace", "pread", "ioctl", 0755, false, kMayMode},
  };
  enum class Program { SetId, Capable, Namespace };
  using Rows = std::span<const AroundTheWrite>;
  for (const auto& [rows, program, name] :
       {std::tuple{Rows(setIdProgram), Program::SetId, "the owner's own set-id program"},
        std::tuple{Rows(capableProgram), Program::Capable, "root's program with a capability"},
        std::tuple{Rows(namespaceProgram), Program::Namespace,
                   "the owner's own set-user-id program saved as root of its own user namespace"}}) {
    const bool capable = program == Program::Capable;
    for (const AroundTheWrite& r : rows) {
      // Once with each reason that tells nothing, twice with one.
      for (const auto& [refusals, error] : {std::pair{1, EIO}, std::pair{1, ESTALE}, std::pair{2, EIO}}) {
        Case c{.what = std::string(name) + " with two names, " + r.look + " refused " +
                       (refusals == 1 ? "once" : "twice") + (error == ESTALE ? ", with ESTALE" : ""),
               .saver = capable ? 0u : kUser, .twoNames = true,
               .mode = capable ? 0755u : program == Program::SetId ? 06755u : 04755u, .capability = capable,
               .at = r.at, .refusedWith = error, .inARow = 2, .refusals = static_cast<std::size_t>(refusals),
               .refusesAt = true, .ownNamespace = program == Program::Namespace};
        c.since = r.since;
        c.after = refusals == 1 ? c.mode : r.twiceMode;
        if (refusals == 2) {
          c.says = r.twiceSays;
          if (r.twiceGoes) c.goes = "security.capability";
        }
        cases.push_back(c);
      }
    }
  }
  // Each look a one-name save makes before the rename, refused once: made
  // again, so the file is replaced all the same, with all it was. From
  // `since` on (nullptr: the first write), the look is the step `at`, the
  // first of `inARow` steps of its name.
  struct BeforeTheRename {
    const char* look;
    const char* at;
    std::size_t inARow = 2;
    const char* since = nullptr;
  };
  const BeforeTheRename beforeTheRename[] = {
      // The file the name holds, opened to be judged; the write check follows.
      {"the name when it is first looked at", "fstat", 2, "openat edit.qvd"},
      // The old file's look is followed by the new one's.
      {"the old file", "fstat", 3},
      {"the new file", "fstat#2"},
      {"the old file opened for its attributes", "fstat#3"},
      {"the old file's attribute list", "flistxattr"},
      {"the old file's note", "fgetxattr"},
      {"the new file's attribute list", "flistxattr#2"},
      {"the old file's mode", "fstat#4"},
      {"the new file's mode once given", "fstat#5"},
      {"the name just before the rename", "fstatat edit.qvd"},
  };
  for (const uid_t saver : {kUser, 0u}) {
    for (const BeforeTheRename& r : beforeTheRename) {
      for (const int error : {EIO, ESTALE}) {
        Case c{.what = std::string(saver == 0 ? "a user's file with one name saved by root, "
                                              : "the owner's own file with one name, ") +
                       r.look + " refused once" + (error == ESTALE ? ", with ESTALE" : ""),
               .saver = saver, .mode = 0644, .at = r.at, .after = 0644, .refusedWith = error, .inARow = r.inARow,
               .refusesAt = true};
        c.since = r.since;
        cases.push_back(c);
      }
    }
  }
  bool skipped = false;
  for (const bool withoutProc : {false, true}) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(c.what + (withoutProc ? ", without /proc" : ", with /proc"));
      // There is no /proc to put another namespace's file on.
      if (c.foreignNamespace && withoutProc) continue;
      if (c.ownNamespace && !withoutProc) continue;
      const uid_t owner = c.capability ? 0 : kUser;
      const gid_t group = c.capability ? 0 : c.fileGroup != 0 ? c.fileGroup : kUserGroup;
      const std::string folder = Folder(Named(withoutProc ? "noproc" : "proc", i), 0755, owner, group);
      const std::string path = folder + "/edit.qvd", other = folder + "/also.qvd";
      const std::string oldBytes = c.longer ? std::string(kNew.size() + 1000, 'o') : "old";
      ASSERT_TRUE(MakeFile(path, oldBytes, owner, group, c.mode));
      if (!c.bare) {
        ASSERT_TRUE(SetAttribute(path, "user.note", "kept"));
      }
      if (c.capability) {
        ASSERT_TRUE(SetAttribute(path, "security.capability", Capability()));
      }
      if (c.acl) {
        ASSERT_TRUE(SetAttribute(path, "system.posix_acl_access", SharedAcl(kOther)));
      }
      if (c.twoNames) {
        ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
      }
      Kept expected = Describe(path);
      ASSERT_EQ(expected.mode, c.mode);
      expected.mode = c.after;
      if (c.ownerTo != 0) expected.uid = c.ownerTo;
      if (c.groupTo != 0) expected.gid = c.groupTo;
      if (c.removes) expected.attributes.erase(c.removes);
      if (c.goes) expected.attributes.erase(c.goes);
      auto put = [&](const char* set) {
        const auto [name, value] = NameValue(set);
        expected.attributes[name] = value;
      };
      if (c.sets) put(c.sets);
      if (c.laterOwner != 0) expected.uid = c.laterOwner;
      if (c.laterGroup != 0) expected.gid = c.laterGroup;
      if (c.laterSets) put(c.laterSets);
      const ino_t inode = Inode(path);

      constexpr int kNotChanged = 246, kNotCome = 245, kNotAgain = 242, kNotShown = 240;
      const int code = InChild([&] {
        // A user namespace maps its users through /proc: it comes first.
        if (c.ownNamespace && !(BecomeUser(c.saver, kUserGroup, {kShared}) && BecomeRootOfOwnNamespace()))
          return kNoNamespaceHere;
        if (withoutProc && !kzp::test::LoseProc()) return kNoProcHere;
        struct stat proc {};
        if (withoutProc && ::stat("/proc/self/fd", &proc) == 0) return kProcStayed;
        if (c.foreignNamespace) {
          const Shown shown = ShowAnotherUserNamespace();
          if (shown != Shown::Yes) return shown == Shown::Refused ? kNoNamespaceHere : kNotShown;
        }
        if (c.saver != 0 && !c.ownNamespace && !BecomeUser(c.saver, kUserGroup, {kShared})) return 252;
        if (c.ownNamespace && !(::geteuid() == 0 && HeldFsetid().effective)) return kNoRootThere;
        const auto [at, nth] = StepNamed(c.at);
        const bool refusing = c.refused || c.refusesAt;
        const auto [refusedCall, refusedNth] = c.refusesAt ? std::pair(at, 1) : StepNamed(c.refused ? c.refused : "");
        bool written = false, changed = false, changedLater = false, truncated = false, synced = false;
        int seen = 0, refusedSeen = 0;
        std::size_t refusals = 0;
        // Sets "name=value" on the file at the name; true when it took.
        auto set = [&](const char* set) {
          const auto [name, value] = NameValue(set);
          char now[64];
          const ssize_t n =
              SetAttribute(path, name.c_str(), value) ? ::getxattr(path.c_str(), name.c_str(), now, sizeof now) : -1;
          return n >= 0 && std::string(now, static_cast<std::size_t>(n)) == value;
        };
        // Gives the file at the name to `uid` and `gid` (-1: left alone); true when it took.
        auto give = [&](uid_t uid, gid_t gid) {
          struct stat now {};
          return ::chown(path.c_str(), uid, gid) == 0 && ::stat(path.c_str(), &now) == 0 &&
                 (uid == static_cast<uid_t>(-1) || now.st_uid == uid) &&
                 (gid == static_cast<gid_t>(-1) || now.st_gid == gid);
        };
        constexpr uid_t kSame = static_cast<uid_t>(-1);
        std::size_t refusedAt = 0;
        FileCallSteps steps([&](std::size_t step, const std::string& call) {
          written = written || call == (c.since ? c.since : kWrite);
          if (changed && c.later && !changedLater && call == c.later) {
            changedLater = true;
            struct stat now {};
            if ((c.laterTo != 0 && (::chmod(path.c_str(), c.laterTo) != 0 || ::stat(path.c_str(), &now) != 0 ||
                                    (now.st_mode & 07777) != c.laterTo)) ||
                ((c.laterOwner != 0 || c.laterGroup != 0) &&
                 !give(c.laterOwner != 0 ? c.laterOwner : kSame, c.laterGroup != 0 ? c.laterGroup : kSame)) ||
                (c.laterSets && !set(c.laterSets)))
              ::_exit(kNotChanged);
          }
          if (written && !changed && call == at && ++seen == nth) {
            changed = true;
            if (((c.groupTo != 0 || c.ownerTo != 0) &&
                 !give(c.ownerTo != 0 ? c.ownerTo : kSame, c.groupTo != 0 ? c.groupTo : kSame)) ||
                (c.changedTo != 0 && ::chmod(path.c_str(), c.changedTo) != 0) ||
                (c.removes && ::removexattr(path.c_str(), c.removes) != 0) ||
                (c.sets && !set(c.sets)) ||
                (c.capabilityBack && !SetAttribute(path, "security.capability", Capability())))
              ::_exit(kNotChanged);
            // The change took effect.
            struct stat now {};
            if (::stat(path.c_str(), &now) != 0 || (c.groupTo != 0 && now.st_gid != c.groupTo) ||
                (c.changedTo != 0 && (now.st_mode & 07777) != c.changedTo) ||
                (c.removes && ::getxattr(path.c_str(), c.removes, nullptr, 0) >= 0))
              ::_exit(kNotChanged);
            // The owner found the save's file, or where it is kept.
            if (c.ownerWritesNew) {
              const int wrote = RunAs(kUser, kUserGroup, [&] { return WriteHiddenFiles(folder); });
              if (wrote != 0 && wrote != 1) ::_exit(kNotChanged);
            }
          }
          truncated = truncated || (changed && call == "ftruncate");
          if (call == "fsync" && c.fails && !synced) {
            synced = true;
            FileCallSteps::Refuse(EIO);
          }
          // The first refusal where the row says, the others right after it.
          if (changed && refusing && call == refusedCall &&
              (refusals == 0 ? ++refusedSeen == refusedNth : refusals < c.refusals && step == refusedAt + refusals)) {
            if (refusals == 0) refusedAt = step;
            ++refusals;
            FileCallSteps::Refuse(c.refusedWith);
          }
        });
        const kzp::WholeFileResult saved = Save(path);
        if (!changed || changedLater != (c.later != nullptr) || (c.longer && !truncated) || synced != c.fails ||
            refusals != (refusing ? c.refusals : 0))
          return kNotCome;
        if (Losses(saved) != c.says) {
          std::fprintf(stderr, "%s: the save says \"%s\"\n", c.what.c_str(), Losses(saved).c_str());
          return kSaidOtherwise;
        }
        if (c.inARow != 0) {
          const std::vector<std::string>& made = steps.Steps();
          std::size_t run = 0;
          while (refusedAt + run < made.size() && made[refusedAt + run] == refusedCall) ++run;
          if (run != c.inARow) return kNotAgain;
        }
        return Code(saved);
      });
      if (code == kNoProcHere || code == kNoNamespaceHere) {
        skipped = true;
        continue;
      }
      // A row whose set-up did not take effect fails alone; the next rows run.
      if (code == kNotChanged || code == kNotCome || code == kProcStayed || code == kNotShown ||
          code == kNoRootThere) {
        ADD_FAILURE() << (code == kNotChanged ? "the owner's change could not be made"
                          : code == kNotShown ? "another namespace's file was mounted, but /proc does not show it"
                          : code == kNoRootThere ? "the saver was not root of its own namespace"
                          : code == kNotCome
                              ? "the save did not come to the steps it was to be changed, failed or refused at"
                                              : "/proc was still there: nothing was tested without it");
        continue;
      }
      if (code == kSaidOtherwise) {
        ADD_FAILURE() << "the save did not say \"" << c.says << "\" (what it said is above)";
        continue;
      }
      if (code == kNotAgain) {
        ADD_FAILURE() << "the refused step did not start a run of " << c.inARow
                      << " such steps: the refusal did not take effect, or what it refused was not made again";
        continue;
      }
      EXPECT_EQ(code, c.fails ? EIO : 0) << (code > 0 && code < 200 ? std::strerror(code) : "the child did not save");
      EXPECT_TRUE(Holds(path, c.fails ? oldBytes : kNew));
      EXPECT_EQ(Inode(path) == inode, c.twoNames) << "replaced or written in place against its names";
      EXPECT_EQ(Describe(path), expected);
      EXPECT_EQ(Names(folder, true), c.twoNames ? (std::vector<std::string>{"also.qvd", "edit.qvd"})
                                                : std::vector<std::string>{"edit.qvd"});
    }
  }
  if (skipped)
    GTEST_SKIP() << "/proc cannot be taken away here, or another namespace's file cannot be put at its name, or no "
                    "user namespace of its own can be had: those rows were not run";
}

// Something stands at the name only for a moment, between a step that works
// from the name and the look at the name that follows its failure: the old
// file is back, so the step is tried again and the save goes on. Where it
// keeps happening, the save gives up after a bounded number of tries and
// says the name kept changing, nothing written.
TEST_F(WholeFile, ANameChangedOnlyForAMomentDoesNotStopTheSave) {
  using Found = kzp::WholeFileResult::Found;
  enum class Put { Nothing, Folder, File, Socket };
  struct Case {
    const char* what;
    bool old;          // a file is at the name
    bool twoNames;     // it has another name, so it is written in place
    const char* away;  // the step before which something else stands at the name
    Put put;
    bool always;  // before every such step, not only the first
  };
  const Case cases[] = {
      {"the old file away before a rewrite in place", true, true, "openat(w) edit.qvd", Put::Nothing, false},
      {"a folder before the rename over the old file", true, false, "renameat edit.qvd", Put::Folder, false},
      {"a file before the rename to a new name", false, false, "renameat2 edit.qvd", Put::File, false},
      {"the old file away before every open for a rewrite in place", true, true, "openat(w) edit.qvd", Put::Nothing,
       true},
      {"a folder before every rename over the old file", true, false, "renameat edit.qvd", Put::Folder, true},
      // Opening a socket fails as only something else at the name makes it fail.
      {"a socket before every open for a rewrite in place", true, true, "openat(w) edit.qvd", Put::Socket, true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string folder = Folder(Named("case", i));
    const std::string path = folder + "/edit.qvd", other = folder + "/also.qvd", aside = folder + "/aside.qvd";
    if (c.old) {
      ASSERT_TRUE(Write(path, "old"));
    }
    if (c.twoNames) {
      ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    }
    int put = 0, back = 0;
    kzp::WholeFileResult saved;
    {
      FileCallSteps steps([&](std::size_t, const std::string& call) {
        if (call == c.away && put == back && (c.always ? put < 1000 : put == 0)) {
          ++put;
          if (c.old) {
            EXPECT_EQ(::rename(path.c_str(), aside.c_str()), 0);
          }
          if (c.put == Put::Folder) {
            EXPECT_EQ(::mkdir(path.c_str(), 0755), 0);
          }
          if (c.put == Put::File) {
            EXPECT_TRUE(Write(path, "theirs"));
          }
          if (c.put == Put::Socket) {
            EXPECT_TRUE(MakeSocket(path));
          }
        } else if (call == "fstatat edit.qvd" && put > back) {
          // Gone again before the save looks at the name.
          ++back;
          if (c.put != Put::Nothing) {
            EXPECT_EQ(::remove(path.c_str()), 0);
          }
          if (c.old) {
            EXPECT_EQ(::rename(aside.c_str(), path.c_str()), 0);
          }
        }
      });
      saved = Save(path);
    }
    // Each row proves its own set-up: the step failed and was followed by a look.
    if (put == 0 || back != put) {
      ADD_FAILURE() << "the save never came to " << c.away << " or never looked at the name after it";
      continue;
    }
    if (c.always) {
      EXPECT_EQ(saved.outcome, kzp::WholeFileResult::Outcome::NameChanged) << std::strerror(saved.error);
      EXPECT_EQ(saved.found, Found::Changing);
      EXPECT_GT(put, 2) << "given up at once";
      EXPECT_TRUE(Holds(path, "old"));
    } else {
      EXPECT_TRUE(saved) << std::strerror(saved.error);
      EXPECT_TRUE(Holds(path, kNew));
    }
    if (c.twoNames) {
      EXPECT_TRUE(Holds(other, c.always ? "old" : kNew));
    }
    EXPECT_EQ(Names(folder, true), c.twoNames ? (std::vector<std::string>{"also.qvd", "edit.qvd"})
                                              : std::vector<std::string>{"edit.qvd"});
  }
}

// A name that keeps turning into a link, each time to the file it held
// under a new name, while no path has more than one link besides those that
// lead to the name: the save follows the path anew each time, so the links
// it met before do not add up to a loop, and gives up after a bounded number
// of tries saying the name kept changing, nothing written. A chain put there once is
// followed as it stands: saved through as many links as the system follows,
// one more is a loop.
TEST_F(WholeFile, ANameThatKeepsTurningIntoALinkKeepsChanging) {
  using Found = kzp::WholeFileResult::Found;
  using Outcome = kzp::WholeFileResult::Outcome;
  struct Case {
    const char* what;
    std::size_t links;  // the links of the chain put at the name once; 0: one link, every time
    Outcome outcome;
    int error;
    std::size_t lead = 0;  // the links of a chain the name is saved through, s0 -> ... -> edit.qvd
  };
  const Case cases[] = {
      {"a link to the file's new name, every time", 0, Outcome::NameChanged, 0},
      {"a link to the file's new name every time, at the end of a chain of 30 links", 0, Outcome::NameChanged, 0,
       30},
      {"once, a chain of as many links as the system follows", 40, Outcome::Saved, 0},
      {"once, a chain of one link more than the system follows", 41, Outcome::Failed, ELOOP},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string folder = Folder(Named("case", i)) + '/';
    // Two names: it is written in place, and opened by name to be written.
    ASSERT_TRUE(Write(folder + "edit.qvd", "old"));
    ASSERT_EQ(::link((folder + "edit.qvd").c_str(), (folder + "also.qvd").c_str()), 0);
    for (std::size_t k = 0; k < c.lead; ++k) {
      const std::string to = k + 1 < c.lead ? Named("s", k + 1) : std::string("edit.qvd");
      ASSERT_EQ(::symlink(to.c_str(), (folder + Named("s", k)).c_str()), 0);
    }
    // Makes `name` a link to `to` in one step.
    auto relink = [&](const std::string& to, const std::string& name) {
      EXPECT_EQ(::symlink(to.c_str(), (folder + ".link").c_str()), 0);
      EXPECT_EQ(::rename((folder + ".link").c_str(), (folder + name).c_str()), 0);
    };
    std::size_t turned = 0;
    kzp::WholeFileResult saved;
    {
      FileCallSteps steps([&](std::size_t, const std::string& call) {
        if (call.rfind("openat(w) ", 0) != 0 || turned >= (c.links == 0 ? 1000u : 1u)) return;
        const std::string leaf = call.substr(10);
        const std::string fresh = Named("f", turned++) + ".qvd";
        EXPECT_EQ(::rename((folder + leaf).c_str(), (folder + fresh).c_str()), 0);
        if (c.links == 0) {
          // The name the file had, the saved name and every name it had
          // before each lead to it through one link.
          relink(fresh, "edit.qvd");
          for (std::size_t j = 0; j + 1 < turned; ++j) relink(fresh, Named("f", j) + ".qvd");
          return;
        }
        Links chain = Chain(c.links - 1);
        chain.back().second = fresh;
        for (const auto& [name, to] : chain) relink(to, name);
        relink(chain.front().first, "edit.qvd");
      });
      saved = Save(folder + (c.lead != 0 ? "s0" : "edit.qvd"));
    }
    // A row whose set-up did not take effect fails alone; the next rows run.
    if (turned == 0) {
      ADD_FAILURE() << "the save never opened the name to write it";
      continue;
    }
    EXPECT_EQ(saved.outcome, c.outcome) << std::strerror(saved.error);
    EXPECT_EQ(saved.error, c.error) << std::strerror(saved.error);
    const std::string file = folder + Named("f", turned - 1) + ".qvd";
    if (c.outcome == Outcome::Saved) {
      EXPECT_TRUE(Holds(file, kNew));
    } else {
      EXPECT_TRUE(Holds(file, "old"));
    }
    EXPECT_TRUE(Holds(folder + "also.qvd", c.outcome == Outcome::Saved ? kNew : "old"));
    if (c.links == 0) {
      EXPECT_EQ(saved.found, Found::Changing);
      EXPECT_GT(turned, 2u) << "given up at once";
      // No path had more than one link besides the chain that leads to the name.
      for (const std::string& name : Names(folder, false))
        if (const std::optional<std::string> to = LinkText(folder + name); to && name[0] != 's') {
          EXPECT_FALSE(LinkText(folder + *to)) << name;
        }
    }
    EXPECT_EQ(Names(folder, true), Names(folder, false)) << "something was left";
  }
}

// What stands at the name but is no file (a pipe, a socket, a device) is
// neither replaced nor written, with /proc or without, with faccessat2 or
// without: the save says so in its own words and leaves it as it is.
TEST_F(WholeFile, WhatIsNoFileIsLeftAsItIsWithAReasonOfItsOwn) {
  enum class Thing { Pipe, Socket, Device };
  enum class Lacking { Nothing, Proc, Faccessat2 };
  constexpr int kNotMadeHere = 248, kStillThere = 247;
  const uid_t uid = Root() ? kUser : ::geteuid();
  const gid_t gid = Root() ? kUserGroup : ::getegid();
  std::size_t n = 0;
  bool skipped = false;
  for (const Thing thing : {Thing::Pipe, Thing::Socket, Thing::Device}) {
    for (const Lacking lacking : {Lacking::Nothing, Lacking::Proc, Lacking::Faccessat2}) {
      SCOPED_TRACE(std::string(thing == Thing::Pipe ? "a pipe" : thing == Thing::Socket ? "a socket" : "a device") +
                   (lacking == Lacking::Proc         ? ", without /proc"
                    : lacking == Lacking::Faccessat2 ? ", without faccessat2"
                                                     : ""));
      const std::string folder = Folder(Named("case", n++), 0755, uid, gid);
      const std::string path = folder + "/edit.qvd";
      bool made = false;
      if (thing == Thing::Pipe) {
        made = ::mkfifo(path.c_str(), 0666) == 0;
      } else if (thing == Thing::Socket) {
        made = MakeSocket(path);
      } else {
        made = ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;  // as /dev/null
      }
      if (!made) {
        ASSERT_NE(thing, Thing::Pipe) << std::strerror(errno);
        skipped = true;  // a device needs root, a socket a short path
        continue;
      }
      ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0);
      ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
      struct stat before {};
      ASSERT_EQ(::lstat(path.c_str(), &before), 0);

      const int code = InChild([&] {
        if (lacking == Lacking::Proc && !LoseProc()) return kNotMadeHere;
        if (lacking == Lacking::Faccessat2 && !RefuseCall(SYS_faccessat2, ENOSYS)) return kNotMadeHere;
        // Each proves it took effect.
        struct stat proc {};
        if (lacking == Lacking::Proc && ::stat("/proc/self/fd", &proc) == 0) return kStillThere;
        if (lacking == Lacking::Faccessat2 &&
            (::syscall(SYS_faccessat2, AT_FDCWD, path.c_str(), W_OK, 0) == 0 || errno != ENOSYS))
          return kStillThere;
        if (Root() && !BecomeUser(uid, gid)) return 252;
        return SaveCode(path);
      });
      if (code == kNotMadeHere) {
        skipped = true;
        continue;
      }
      if (code == kStillThere) {
        ADD_FAILURE() << "what was to be taken away was still there";
        continue;
      }
      EXPECT_EQ(code, kNotAFile) << (code > 0 && code < 200 ? std::strerror(code) : "the child did not save");
      struct stat after {};
      EXPECT_EQ(::lstat(path.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_rdev, before.st_rdev);
      EXPECT_EQ(Names(folder, true), std::vector<std::string>{"edit.qvd"});
    }
  }
  if (skipped) GTEST_SKIP() << "no device, a socket, /proc or faccessat2 could not be made or taken away here: "
                               "those cases were not run";
}

// A sandbox's call filter, an older kernel or another C library that does
// not know a newer call: a save that has another way does not depend on it.
// renameat2 takes a new name without replacing what may have come there
// meanwhile; where it is unknown (ENOSYS, or the EINVAL this C library makes
// of it) a plain rename takes it, but where it is forbidden (EPERM) the save
// fails and leaves nothing. Without faccessat2, the write check asks the
// file itself: a file the user may write is saved, a write-protected one is
// still refused. Where the old file's attributes cannot be read through a
// descriptor of it, they are read through /proc. Each row that steps around
// a call the C library refused proves the refusal took effect: the way
// around it comes after it.
TEST_F(WholeFile, ACallFilterThatRefusesNewerCallsLeavesSavesAsTheyWere) {
  struct Case {
    const char* what;
    long call;         // the system call a filter refuses; 0: none
    const char* step;  // the C library's call refused instead; nullptr: none
    int passed;        // how many of those steps are let through before all others are refused
    int refusedWith;
    mode_t oldMode;        // 0: no file yet
    int code;              // of the save
    const char* fallback;  // the start of a step that must come after it
  };
  const Case cases[] = {
      {"renameat2 unknown to the kernel, a new file", SYS_renameat2, nullptr, 0, ENOSYS, 0, 0, nullptr},
      {"renameat2 unknown to the C library, a new file", 0, "renameat2 edit.qvd", 0, ENOSYS, 0, 0,
       "renameat edit.qvd"},
      {"renameat2 forbidden, a new file", SYS_renameat2, nullptr, 0, EPERM, 0, EPERM, nullptr},
      {"faccessat2 unknown to the kernel, a file the user may write", SYS_faccessat2, nullptr, 0, ENOSYS, 0644, 0,
       nullptr},
      {"faccessat2 unknown to the kernel, a write-protected file", SYS_faccessat2, nullptr, 0, ENOSYS, 0444, EACCES,
       nullptr},
      {"faccessat2 unknown to the C library, a file the user may write", 0, "faccessat ", 0, ENOSYS, 0644, 0,
       "openat(w) edit.qvd"},
      // The first open of the name judges it; the second reads what it is.
      {"the old file cannot be opened to read what it is", 0, "openat edit.qvd", 1, EIO, 0644, 0,
       "listxattr /proc/self/fd/"},
      // Refused for another reason, the call is not stepped around.
      {"renameat2 forbidden by the C library, a new file", 0, "renameat2 edit.qvd", 0, EPERM, 0, EPERM, nullptr},
      {"faccessat2 forbidden by the C library, a file the user may write", 0, "faccessat ", 0, EPERM, 0644, EPERM,
       nullptr},
  };
  constexpr int kNoFilterHere = 253, kNotRefused = 254, kNotStepped = 247;
  // Root may write anything: the user saves.
  const uid_t uid = Root() ? kUser : ::geteuid();
  const gid_t gid = Root() ? kUserGroup : ::getegid();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string folder = Folder(Named("case", i), 0755, uid, gid);
    const std::string path = folder + "/edit.qvd";
    if (c.oldMode != 0) {
      ASSERT_TRUE(MakeOld(path, uid, gid, c.oldMode));
    }
    const ino_t inode = Inode(path);
    const int code = InChild([&] {
      if (Root() && !BecomeUser(uid, gid)) return 252;
      if (c.call != 0 && !kzp::test::RefuseCall(c.call, c.refusedWith)) return kNoFilterHere;
      int seen = 0;
      std::optional<std::size_t> refused;
      int saved = 0;
      std::vector<std::string> steps;
      {
        // Every such call after the first `passed` is refused, as a filter
        // would refuse it; after very many, a save that never gave up goes on.
        kzp::test::FileCallSteps watch([&](std::size_t step, const std::string& call) {
          if (!c.step || call != c.step || seen++ < c.passed || seen > c.passed + 1000) return;
          if (!refused) refused = step;
          kzp::test::FileCallSteps::Refuse(c.refusedWith);
        });
        saved = SaveCode(path);
        steps = watch.Steps();
      }
      if (c.step && !refused) return kNotRefused;
      if (c.fallback && std::none_of(steps.begin() + static_cast<std::ptrdiff_t>(*refused) + 1, steps.end(),
                                     [&](const std::string& s) { return s.rfind(c.fallback, 0) == 0; }))
        return kNotStepped;
      return saved;
    });
    ASSERT_GE(code, 0) << "the child did not exit";
    if (code == kNoFilterHere) GTEST_SKIP() << "no call filter can be installed here";
    ASSERT_NE(code, kNotRefused) << "the save never made the call";
    EXPECT_NE(code, kNotStepped) << "the refused call was not followed by " << c.fallback;
    EXPECT_EQ(code, c.code) << std::strerror(code);
    if (c.code == 0) {
      EXPECT_TRUE(Holds(path, kNew));
      if (c.oldMode != 0) {
        EXPECT_EQ(Describe(path).mode, c.oldMode);
        EXPECT_NE(Inode(path), inode);
      }
    } else if (c.oldMode != 0) {
      EXPECT_TRUE(Holds(path, "old"));
    }
    EXPECT_EQ(Names(folder, true), c.oldMode != 0 || c.code == 0 ? std::vector<std::string>{"edit.qvd"}
                                                                 : std::vector<std::string>{});
  }
}

// Replacing one name of a file with several would leave the others on the
// old bytes.
TEST_F(WholeFile, SaveOfAFileWithAnotherNameChangesBothNames) {
  const std::string path = Path("edit.qvd"), other = Path("copy.qvd");
  ASSERT_TRUE(Write(path, "old"));
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);

  const kzp::WholeFileResult saved = Save(path);
  EXPECT_EQ(saved.error, 0) << std::strerror(saved.error);
  EXPECT_TRUE(Holds(path, kNew));
  EXPECT_TRUE(Holds(other, kNew));
  EXPECT_EQ(Inode(path), Inode(other));
  EXPECT_EQ(Describe(path).links, 2u);
  EXPECT_EQ(Names(dir_, true), (std::vector<std::string>{"copy.qvd", "edit.qvd"}));
}

// A file mounted over the name: the rename is refused (EBUSY), and the file
// the name shows is written in place.
TEST_F(WholeFile, SaveOverAFileMountedOnTheNameWritesInPlace) {
  const std::string path = Path("edit.qvd"), cover = Path("cover.qvd");
  ASSERT_TRUE(Write(path, "under"));
  ASSERT_TRUE(Write(cover, "old"));
  kzp::test::ThreadMounts mounts;
  if (!mounts.Mount(cover.c_str(), path, nullptr, MS_BIND)) GTEST_SKIP() << "a file cannot be mounted here";
  ASSERT_TRUE(Holds(path, "old"));

  const kzp::WholeFileResult saved = Save(path);
  EXPECT_EQ(saved.error, 0) << std::strerror(saved.error);
  EXPECT_TRUE(Holds(path, kNew));
  EXPECT_TRUE(Holds(cover, kNew));
  EXPECT_EQ(Names(dir_, true), (std::vector<std::string>{"cover.qvd", "edit.qvd"}));
}

// ---- Names ----

// The temporary file's name does not grow with the target's, so the longest
// names the system takes are saved, new or over an old file; a failed save
// leaves nothing beside.
TEST_F(WholeFile, AnyNameTheSystemTakesCanBeSaved) {
  struct rlimit unlimited {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
  for (std::size_t length : {247u, 255u}) {
    const std::string name = std::string(length - 4, 'n') + ".qvd";
    SCOPED_TRACE(length);
    for (bool existing : {false, true}) {
      if (existing) {
        ASSERT_TRUE(Write(Path(name), "old"));
      }
      kzp::WholeFileResult saved = Save(Path(name));
      EXPECT_EQ(saved.error, 0) << std::strerror(saved.error);
      EXPECT_TRUE(Holds(Path(name), kNew));
      EXPECT_EQ(Names(dir_, true), std::vector<std::string>{name});
    }
    // Writing fails halfway, as on a full disk.
    struct rlimit small = unlimited;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ASSERT_TRUE(Write(Path(name), "old"));
    const kzp::WholeFileResult saved = Save(Path(name));
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    EXPECT_EQ(saved.error, EFBIG);
    EXPECT_TRUE(Holds(Path(name), "old"));
    EXPECT_EQ(Names(dir_, true), std::vector<std::string>{name});
    ::unlink(Path(name).c_str());
  }
}

// A save cut off by a crash may leave its temporary file, but a plain
// listing does not show it.
TEST_F(WholeFile, ASaveCutOffLeavesNothingAPlainListingShows) {
  const std::string path = Path("keep.qvd");
  ASSERT_TRUE(Write(path, "old"));
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The crash: the program ends at the first write past the limit.
    std::signal(SIGXFSZ, [](int) { ::_exit(42); });
    struct rlimit small {};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    Save(path);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << "the save was not cut off";
  EXPECT_TRUE(Holds(path, "old"));
  EXPECT_EQ(Names(dir_, false), std::vector<std::string>{"keep.qvd"});
  EXPECT_EQ(Names(dir_, true).size(), 2u) << "the cut-off save left no temporary file: nothing was tested";
}

// ---- Syncing ----

struct FolderSync {
  static inline int calls = 0;
  static inline int fail = 0;  // errno to fail with, 0: sync
  static inline std::string target;
  static inline std::optional<std::string> targetAtSync;
  static inline ino_t syncedInode = 0;

  static int Sync(int fd) {
    ++calls;
    struct stat st {};
    if (::fstat(fd, &st) == 0) syncedInode = st.st_ino;
    targetAtSync = Read(target);
    if (fail == 0) return ::fsync(fd);
    errno = fail;
    return -1;
  }
};

// Once the new file has the name, its folder is synced; when that fails the
// save is still done, and says so.
TEST_F(WholeFile, TheFolderIsSyncedOnceTheNewFileHasTheName) {
  const kzp::test::ReplacedFolderSync replaced(FolderSync::Sync);
  FolderSync::target = Path("edit.qvd");
  for (int fail : {0, EIO}) {
    SCOPED_TRACE(fail);
    FolderSync::calls = 0;
    FolderSync::fail = fail;
    ASSERT_TRUE(Write(FolderSync::target, "old"));
    const kzp::WholeFileResult saved = Save(FolderSync::target);
    EXPECT_EQ(saved.error, 0);
    EXPECT_EQ(saved.unsynced, fail);
    EXPECT_EQ(FolderSync::calls, 1);
    EXPECT_EQ(FolderSync::syncedInode, Inode(dir_));
    EXPECT_TRUE(FolderSync::targetAtSync == kNew) << "the folder was synced before the new file had the name";
    EXPECT_TRUE(Holds(FolderSync::target, kNew));
    EXPECT_EQ(Names(dir_, true), std::vector<std::string>{"edit.qvd"});
  }
}

// A folder the user may write but not read cannot be opened for its sync;
// the save is done all the same.
TEST_F(WholeFile, AFolderThatCannotBeOpenedDoesNotUndoASave) {
  if (!Root()) GTEST_SKIP() << "needs an ordinary user to make the folder unreadable to";
  const std::string folder = Folder("hidden", 0333, kUser, kUserGroup);
  const std::string path = folder + "/edit.qvd";
  ASSERT_TRUE(Write(path, "old"));
  ASSERT_EQ(::chown(path.c_str(), kUser, kUserGroup), 0);
  EXPECT_EQ(AsUser([&] {
              const kzp::WholeFileResult saved = Save(path);
              if (::open(folder.c_str(), O_RDONLY | O_DIRECTORY) >= 0) return 100;  // nothing tested
              return Code(saved) != 0 ? Code(saved) : saved.unsynced != 0 ? 101 : 0;
            }),
            0);
  EXPECT_TRUE(Holds(path, kNew));
  EXPECT_EQ(Names(folder, true), std::vector<std::string>{"edit.qvd"});
}

// ---- The file-size signal ----

TEST(FileSizeSignal, IsIgnoredUnlessAHandlerIsInstalled) {
  struct sigaction saved {};
  ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &saved), 0);
  std::signal(SIGXFSZ, SIG_DFL);
  kzp::IgnoreFileSizeSignal();
  struct sigaction now {};
  ::sigaction(SIGXFSZ, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);

  void (*handler)(int) = [](int) {};
  std::signal(SIGXFSZ, handler);
  kzp::IgnoreFileSizeSignal();
  ::sigaction(SIGXFSZ, nullptr, &now);
  EXPECT_EQ(now.sa_handler, handler);
  ::sigaction(SIGXFSZ, &saved, nullptr);
}

}  // namespace
