// Saves while another user changes what the saved name means: every
// file-system call a save makes is a step, and the other user puts a link
// of its own at the name just before one of them, at each step in turn. The
// save runs in a child process of the saver's, which waits at that step
// while this process (root) plays the other user.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SaveFolder.h"
#include "support/FileCallSteps.h"
#include "support/FileTraps.h"

namespace {

using namespace kzp::test;

using Outcome = kzp::WholeFileResult::Outcome;

using Found = kzp::WholeFileResult::Found;

// What a save did: its outcome, its errno when it failed, what it found at
// the name when that changed, and its steps. Without an outcome, the child
// did not run to its end.
struct Saving {
  int status = -1;  // the child's exit status
  std::optional<Outcome> outcome;
  int error = 0;
  Found found = Found::Nothing;
  std::vector<std::string> steps;
};

const char* Said(Outcome o) {
  switch (o) {
    case Outcome::Saved:
      return "saved";
    case Outcome::Failed:
      return "failed";
    case Outcome::NameChanged:
      return "name changed";
    case Outcome::NotAFile:
      return "not a file";
  }
  return "?";
}

const char* Said(Found f) {
  switch (f) {
    case Found::Nothing:
      return "nothing";
    case Found::File:
      return "a file";
    case Found::Folder:
      return "a folder";
    case Found::Special:
      return "a pipe, socket or device";
    case Found::Changing:
      return "one thing after another";
  }
  return "?";
}

// How a saving child ends when it was to save without /proc: it could not
// take /proc away, or /proc was still there after.
constexpr int kNoProcHere = 4, kProcStayed = 5;

// Saves `path` in a child process that has become `uid` (group `gid`, and
// `groups` besides), with the umask 022, and, when `withoutProc`, without
// /proc. Just before each step of the save, the child stops until
// `act(step)` has run here.
Saving SaveAs(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, bool withoutProc, const std::string& path,
              const std::function<void(std::size_t step)>& act) {
  int ask[2], go[2];
  if (::pipe(ask) != 0 || ::pipe(go) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ask[0]);
    ::close(go[1]);
    struct stat proc {};
    if (withoutProc && !LoseProc()) ::_exit(kNoProcHere);
    if (withoutProc && ::stat("/proc/self/fd", &proc) == 0) ::_exit(kProcStayed);
    if (!BecomeUser(uid, gid, groups)) ::_exit(1);
    ::umask(022);
    std::vector<std::string> steps;
    kzp::WholeFileResult saved;
    {
      FileCallSteps watch([&](std::size_t step, const std::string&) {
        const std::string line = "a " + std::to_string(step) + '\n';
        char c = 0;
        if (::write(ask[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()) || ::read(go[0], &c, 1) != 1)
          ::_exit(2);
      });
      saved = Save(path);
      steps = watch.Steps();
    }
    std::string report = "e " + std::to_string(static_cast<int>(saved.outcome)) + ' ' + std::to_string(saved.error) +
                         ' ' + std::to_string(static_cast<int>(saved.found)) + '\n';
    for (const std::string& s : steps) report += "s " + s + '\n';
    const bool sent = ::write(ask[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    ::_exit(sent ? 0 : 3);
  }
  ::close(ask[1]);
  ::close(go[0]);
  Saving run;
  bool ended = false;
  if (pid > 0) {
    FILE* from = ::fdopen(ask[0], "r");
    char line[4096];
    while (from && std::fgets(line, sizeof line, from)) {
      std::string text(line);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      if (text.rfind("a ", 0) == 0) {
        act(std::stoul(text.substr(2)));
        if (::write(go[1], "g", 1) != 1) break;
      } else if (text.rfind("e ", 0) == 0) {
        std::size_t at = 2, used = 0;
        run.outcome = static_cast<Outcome>(std::stoi(text.substr(at), &used));
        run.error = std::stoi(text.substr(at += used), &used);
        run.found = static_cast<Found>(std::stoi(text.substr(at + used)));
        ended = true;
      } else if (text.rfind("s ", 0) == 0) {
        run.steps.push_back(text.substr(2));
      }
    }
    if (from) std::fclose(from);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    ended = ended && run.status == 0;
  } else {
    ::close(ask[0]);
  }
  ::close(go[1]);
  if (!ended) run.outcome.reset();
  return run;
}

// The other user, who may write in the folder of the saved name, puts a
// thing of its own there: its file at the name, if any, moves aside to
// moved.qvd, and what `make` makes takes the name, in one step as far as the
// save can see. Unless `putting`, the name is left empty.
void PlantAt(const std::string& folder, const std::function<bool(const std::string&)>& make, bool putting = true) {
  const std::string name = folder + "/edit.qvd", plant = folder + "/.plant";
  ::rename(name.c_str(), (folder + "/moved.qvd").c_str());
  if (putting && (!make(plant) || ::rename(plant.c_str(), name.c_str()) != 0))
    ADD_FAILURE() << "nothing could be put at the name: " << std::strerror(errno);
}

// Whether the other user's link to the file it names stands at `path`.
bool IsTheirLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid == kOther &&
         LinkText(path) == "../victims/x.qvd";
}

// Whether `path` names the file `inode`, not through a link.
bool LinkedAs(const std::string& path, ino_t inode) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_ino == inode;
}

// The regular files in `folder` that hold the saved bytes, with what they
// are.
std::vector<std::pair<std::string, Kept>> Saved(const std::string& folder) {
  std::vector<std::pair<std::string, Kept>> found;
  for (const std::string& name : Names(folder, true)) {
    struct stat st {};
    const std::string path = folder + '/' + name;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && Holds(path, kNew))
      found.emplace_back(name, Describe(path));
  }
  return found;
}

// The step at which the save gives the name its new bytes: the rename of the
// new file over it, or the opening of the file to rewrite it in place.
std::size_t TakingStep(const std::vector<std::string>& steps) {
  return std::find_if(steps.begin(), steps.end(),
                      [](const std::string& s) {
                        return s == "renameat edit.qvd" || s == "renameat2 edit.qvd" || s == "openat(w) edit.qvd";
                      }) -
         steps.begin();
}

// Whether a save came to `outcome`, with `error` when it failed.
::testing::AssertionResult Came(const Saving& run, Outcome outcome, int error = 0) {
  if (!run.outcome) return ::testing::AssertionFailure() << "the save did not run to its end";
  if (*run.outcome == outcome && run.error == error) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << "it came to " << Said(*run.outcome);
  if (run.error != 0) failure << " (" << std::strerror(run.error) << ')';
  return failure;
}

// Whether a save found the name changed, and `found` standing there.
::testing::AssertionResult FoundChanged(const Saving& run, Found found) {
  if (::testing::AssertionResult came = Came(run, Outcome::NameChanged); !came) return came;
  if (run.found == found) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "it found " << Said(run.found) << " at the name";
}

class SaveRace : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    if (!Root()) GTEST_SKIP() << "the other user and other owners' files need root";
  }

  struct Saver {
    const char* who;
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
  };
  const std::vector<Saver> savers = {{"root", 0, 0, {}}, {"a user", kUser, kUserGroup, {kShared}}};
};

// In a folder anyone may write to and only owners may delete from, the
// other user changes what stands at the name just before one step of the
// save, at each step in turn: it puts there a link of its own to a file the
// saver could write, or, once the save has judged the name, a file of its
// own that the saver may write or one only it may read, a socket or a
// folder, or it takes the file judged away and leaves the name empty. Each
// runs for root and an ordinary user, with /proc and without.
//
// The link is never followed: the file it names keeps its bytes, owner,
// mode and names, and nothing is made beside it; put there before the name
// has the new bytes, it ends the save as that link would (EACCES). Anything
// else put there before the name has the new bytes ends the save with
// NameChanged and says what stands there; a folder does so up to the rename
// itself, which cannot replace it. Whatever was put there stays, but for a
// rename already under way. Each change is seen at the name before the save
// goes on, so a test that changed nothing fails. At every step, no file in
// the folder is more than the file judged was (its owner, group, mode and
// attributes, or a new file's), and what the save wrote is only ever the
// file it judged, or a new file that is what that file was; a save that did
// not report "saved" wrote nothing.
TEST_F(SaveRace, WhatIsPutAtTheNameMeanwhileIsNeverWritten) {
  struct Case {
    const char* what;
    int ownNames;     // names of the other user's file at the saved name; 0: none there
    int victimNames;  // names of the file the link names; 0: none there
  };
  const Case cases[] = {
      {"over the other user's file, the link to a file with two names", 1, 2},
      {"over the other user's file, the link to a file with one name", 1, 1},
      {"over the other user's file with two names", 2, 1},
      {"to a new file, the link to a file", 0, 1},
      {"to a new file, the link to no file", 0, 0},
  };
  enum class Put { Link, File, PrivateFile, Socket, Folder, Nothing };
  struct Putting {
    Put put;
    const char* what;
    Found found;  // what a save it stops finds at the name
  };
  const Putting puts[] = {
      {Put::Link, "a link", Found::Nothing},
      {Put::File, "a file the saver may write", Found::File},
      {Put::PrivateFile, "a file only its owner may read", Found::File},
      {Put::Socket, "a socket", Found::Special},
      {Put::Folder, "a folder", Found::Folder},
      {Put::Nothing, "nothing", Found::Nothing},
  };
  for (const bool withoutProc : {false, true}) {
    for (const Saver& saver : savers) {
      for (std::size_t c = 0; c < std::size(cases); ++c) {
        const Case& k = cases[c];
        SCOPED_TRACE(std::string(saver.who) + (withoutProc ? " without /proc, " : ", ") + k.what);
        // The file the link names: root's set-user-id program, or a third
        // user's file the saver may write through its group.
        const uid_t victimUid = saver.uid == 0 ? 0 : kFolderOwner;
        const gid_t victimGid = saver.uid == 0 ? 0 : kShared;
        const mode_t victimMode = saver.uid == 0 ? 04755 : 0664;
        // A folder of its own for each save: `shared` holds the saved name,
        // `victims` the file the link names.
        std::string shared, victims;
        Kept own{saver.uid, saver.gid, 0644, 1, {}};  // what the saved file is
        auto scene = [&](const std::string& name) {
          Folder(name);
          shared = Folder(name + "/shared", 01777);
          victims = Folder(name + "/victims", 02775, 0, kShared);
          if (k.victimNames > 0) {
            ASSERT_TRUE(MakeFile(victims + "/x.qvd", "precious", victimUid, victimGid, victimMode));
            // Where the file system keeps them: an attribute no saved file may take.
            ::setxattr((victims + "/x.qvd").c_str(), "user.victim", "1", 1, 0);
          }
          if (k.victimNames > 1) {
            ASSERT_EQ(::link((victims + "/x.qvd").c_str(), (victims + "/x2.qvd").c_str()), 0);
          }
          if (k.ownNames > 0) {
            ASSERT_TRUE(MakeFile(shared + "/edit.qvd", "old", kOther, kOther, 0666));
            own = Describe(shared + "/edit.qvd");
          }
          if (k.ownNames > 1) {
            ASSERT_EQ(::link((shared + "/edit.qvd").c_str(), (shared + "/also.qvd").c_str()), 0);
          }
        };
        const std::string prefix = std::string(withoutProc ? "noproc-" : "") + (saver.uid == 0 ? "root" : "user") +
                                   std::to_string(c) + '-';

        // Left alone, the save writes the name.
        ASSERT_NO_FATAL_FAILURE(scene(prefix + "alone"));
        const Saving alone =
            SaveAs(saver.uid, saver.gid, saver.groups, withoutProc, shared + "/edit.qvd", [](std::size_t) {});
        if (alone.status == kNoProcHere) GTEST_SKIP() << "/proc cannot be taken away here";
        ASSERT_NE(alone.status, kProcStayed) << "/proc was still there: nothing was tested without it";
        ASSERT_TRUE(Came(alone, Outcome::Saved));
        ASSERT_TRUE(Holds(shared + "/edit.qvd", kNew));
        // The step that judges what is at the name.
        const auto judging = std::find(alone.steps.begin(), alone.steps.end(), "openat edit.qvd");
        ASSERT_NE(judging, alone.steps.end());
        const std::size_t taken = TakingStep(alone.steps);
        ASSERT_LT(taken, alone.steps.size());

        for (const Putting& putting : puts) {
          const Put put = putting.put;
          // Nothing stands at a new name to be taken away.
          if (put == Put::Nothing && k.ownNames == 0) continue;
          for (std::size_t at = 0; at < alone.steps.size(); ++at) {
            if (put != Put::Link && at <= static_cast<std::size_t>(judging - alone.steps.begin())) continue;
            SCOPED_TRACE(std::string(putting.what) + " put before step " + std::to_string(at) + ": " +
                         alone.steps[at]);
            // A rename already under way when it came takes the name from
            // what was put there, but for a folder, which it cannot replace.
            const bool renaming = at == taken && alone.steps[at] == "renameat edit.qvd";
            // Put there before the name had the new bytes: it stops the save.
            const bool early = at < taken || (at == taken && (!renaming || put == Put::Folder));
            ASSERT_NO_FATAL_FAILURE(scene(prefix + std::to_string(static_cast<int>(put)) + '-' + std::to_string(at)));
            const std::string name = shared + "/edit.qvd";
            const std::string victim = victims + "/x.qvd";
            const Kept victimBefore = Describe(victim);
            const ino_t victimInode = Inode(victim);
            const std::vector<std::string> victimTree = Tree(victims);
            const mode_t theirMode = put == Put::PrivateFile ? 0600 : 0666;
            int theirs = -1;  // the file put there, held open
            ino_t theirsInode = 0;
            // Whether what was put there stands at the name.
            auto stands = [&] {
              struct stat st {};
              const bool there = ::lstat(name.c_str(), &st) == 0;
              switch (put) {
                case Put::Link:
                  return IsTheirLink(name);
                case Put::File:
                case Put::PrivateFile:
                  return theirsInode != 0 && LinkedAs(name, theirsInode);
                case Put::Socket:
                  return there && S_ISSOCK(st.st_mode) && st.st_uid == kOther;
                case Put::Folder:
                  return there && S_ISDIR(st.st_mode) && st.st_uid == kOther;
                case Put::Nothing:
                  return !there && errno == ENOENT;
              }
              return false;
            };
            bool planted = false;  // seen at the name, the save still waiting

            // Whether a file in the folder is more than the file judged: an
            // owner, group or permission it did not have.
            auto checkFolder = [&](std::size_t step) {
              for (const std::string& entry : Names(shared, true)) {
                struct stat st {};
                if (::lstat((shared + '/' + entry).c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
                    st.st_ino == theirsInode)
                  continue;
                EXPECT_LT(::lgetxattr((shared + '/' + entry).c_str(), "user.victim", nullptr, 0), 0)
                    << entry << " took the attribute of another user's file before step " << step;
                EXPECT_TRUE((st.st_uid == saver.uid || st.st_uid == own.uid) &&
                            (st.st_gid == saver.gid || st.st_gid == own.gid) && (st.st_mode & 07777 & ~own.mode) == 0)
                    << entry << " is " << st.st_uid << ':' << st.st_gid << " mode " << std::oct
                    << (st.st_mode & 07777) << std::dec << " before step " << step;
              }
            };
            const Saving run =
                SaveAs(saver.uid, saver.gid, saver.groups, withoutProc, name, [&](std::size_t step) {
                  checkFolder(step);
                  if (step != at) return;
                  PlantAt(shared, [&](const std::string& plant) {
                    switch (put) {
                      case Put::Link:
                        return ::symlink("../victims/x.qvd", plant.c_str()) == 0 &&
                               ::lchown(plant.c_str(), kOther, kOther) == 0;
                      case Put::File:
                      case Put::PrivateFile:
                        if (!MakeFile(plant, "theirs", kOther, kOther, theirMode)) return false;
                        // Theirs too: a save that read another file's attributes shows.
                        ::setxattr(plant.c_str(), "user.victim", "1", 1, 0);
                        theirs = ::open(plant.c_str(), O_RDONLY | O_CLOEXEC);
                        theirsInode = Inode(plant);
                        return theirs >= 0;
                      case Put::Socket:
                        return MakeSocket(plant) && ::lchown(plant.c_str(), kOther, kOther) == 0;
                      case Put::Folder:
                        return ::mkdir(plant.c_str(), 0755) == 0 && ::chown(plant.c_str(), kOther, kOther) == 0;
                      case Put::Nothing:
                        break;
                    }
                    return false;
                  }, put != Put::Nothing);
                  planted = stands();
                });
            checkFolder(SIZE_MAX);
            ASSERT_TRUE(run.outcome) << "the save did not run to its end";
            ASSERT_GT(run.steps.size(), at) << "the save ended before the step";
            ASSERT_TRUE(planted) << "what the other user put there did not stand at the name";

            // What it caused.
            if (put == Put::Link) {
              EXPECT_TRUE(early ? Came(run, Outcome::Failed, EACCES) : Came(run, Outcome::Saved))
                  << "the link was not judged as a link of the chain";
            } else {
              EXPECT_TRUE(early ? FoundChanged(run, putting.found) : Came(run, Outcome::Saved));
            }
            EXPECT_EQ(stands(), !renaming || put == Put::Folder) << "what was put there did not stay";

            if (k.victimNames > 0) {
              EXPECT_TRUE(Holds(victim, "precious"));
              EXPECT_EQ(Describe(victim), victimBefore);
              EXPECT_EQ(Inode(victim), victimInode);
            }
            EXPECT_EQ(Tree(victims), victimTree) << "something was made or taken beside the file the link names";
            if (theirs >= 0) {
              char bytes[16];
              struct stat st {};
              EXPECT_EQ(::pread(theirs, bytes, sizeof bytes, 0), 6);
              EXPECT_EQ(std::string(bytes, 6), "theirs");
              EXPECT_TRUE(::fstat(theirs, &st) == 0 && st.st_uid == kOther && (st.st_mode & 07777) == theirMode);
              ::close(theirs);
            }
            // Nothing but the names the other user made is left in the folder.
            for (const std::string& entry : Names(shared, true))
              EXPECT_TRUE(entry == "edit.qvd" || entry == "moved.qvd" || entry == "also.qvd") << entry << " was left";
            // What was saved is what the judged file was, or a new file of the
            // saver's: never what the link names.
            const auto saved = Saved(shared);
            for (const auto& [entry, kept] : saved) {
              EXPECT_EQ(kept.uid, own.uid) << entry;
              EXPECT_EQ(kept.gid, own.gid) << entry;
              EXPECT_EQ(kept.mode, own.mode) << entry;
            }
            if (run.outcome == Outcome::Saved) {
              EXPECT_FALSE(saved.empty()) << "saved, but the bytes are nowhere in the folder";
            } else {
              EXPECT_TRUE(saved.empty()) << "not saved, but the bytes were written";
            }
          }
        }
      }
    }
  }
}

// Where links are followed (a folder of a group, not sticky), a link another
// user puts at the name is one more link of the chain: put there before the
// save gives the name its bytes, it is followed and the file it names is
// saved; put there after, it takes the saved file's name, and the file it
// names is left as it is.
TEST_F(SaveRace, ALinkPutAtTheNameWhereLinksAreFollowedIsFollowed) {
  for (const Saver& saver : savers) {
    for (const bool existing : {true, false}) {
      SCOPED_TRACE(std::string(saver.who) + (existing ? ", over the other user's file" : ", to a new file"));
      std::string group, mine;
      auto scene = [&](const std::string& name) {
        Folder(name);
        group = Folder(name + "/group", 02775, 0, kShared);
        mine = Folder(name + "/mine", 0755, saver.uid, saver.gid);
        ASSERT_TRUE(MakeFile(mine + "/x.qvd", "mine", saver.uid, saver.gid, 0644));
        if (existing) {
          ASSERT_TRUE(MakeFile(group + "/edit.qvd", "old", kOther, kShared, 0666));
        }
      };
      const std::string prefix = std::string(saver.uid == 0 ? "root" : "user") + (existing ? "-old-" : "-new-");
      ASSERT_NO_FATAL_FAILURE(scene(prefix + "alone"));
      const Saving alone = SaveAs(saver.uid, saver.gid, saver.groups, false, group + "/edit.qvd", [](std::size_t) {});
      ASSERT_TRUE(Came(alone, Outcome::Saved));
      const std::size_t taken = TakingStep(alone.steps);
      ASSERT_LT(taken, alone.steps.size());

      for (std::size_t at = 0; at < alone.steps.size(); ++at) {
        SCOPED_TRACE("a link put before step " + std::to_string(at) + ": " + alone.steps[at]);
        ASSERT_NO_FATAL_FAILURE(scene(prefix + std::to_string(at)));
        const Saving run =
            SaveAs(saver.uid, saver.gid, saver.groups, false, group + "/edit.qvd", [&](std::size_t step) {
              if (step != at) return;
              PlantAt(group, [](const std::string& plant) {
                return ::symlink("../mine/x.qvd", plant.c_str()) == 0 && ::lchown(plant.c_str(), kOther, kOther) == 0;
              });
            });
        ASSERT_TRUE(Came(run, Outcome::Saved));
        const bool followed = Holds(mine + "/x.qvd", kNew);
        if (at < taken) {
          EXPECT_TRUE(followed) << "a link the system would follow was not followed";
        } else if (at > taken) {
          EXPECT_FALSE(followed) << "the link took the name after the save had given it its bytes";
        }
        if (followed) {
          EXPECT_EQ(LinkText(group + "/edit.qvd"), "../mine/x.qvd");
          EXPECT_TRUE(Saved(group).empty());
        } else {
          EXPECT_TRUE(Holds(mine + "/x.qvd", "mine"));
          EXPECT_EQ(Saved(group).size(), 1u);
        }
        EXPECT_EQ(Names(mine, true), std::vector<std::string>{"x.qvd"});
        for (const std::string& name : Names(group, true))
          EXPECT_TRUE(name == "edit.qvd" || name == "moved.qvd") << name << " was left";
      }
    }
  }
}

// A link put at the name after the chain was read counts with the chain's
// links: the one that makes more links than the system follows ends the
// save with ELOOP, nothing written.
TEST_F(SaveRace, ALinkPutAtTheNameCountsWithTheLinksOfTheChain) {
  for (const std::size_t links : {39u, 40u}) {
    SCOPED_TRACE(std::to_string(links) + " links to the name");
    const std::string folder = Folder(Named("chain", links)) + '/';
    Links chain = Chain(links);
    chain.back().second = "edit.qvd";
    for (const auto& [name, to] : chain) ASSERT_EQ(::symlink(to.c_str(), (folder + name).c_str()), 0) << name;
    ASSERT_TRUE(Write(folder + "edit.qvd", "old"));

    bool put = false;
    kzp::WholeFileResult saved;
    {
      FileCallSteps steps([&](std::size_t, const std::string& call) {
        if (put || call != "pwrite") return;
        put = true;
        PlantAt(folder.substr(0, folder.size() - 1),
                [](const std::string& plant) { return ::symlink("end.qvd", plant.c_str()) == 0; });
      });
      saved = Save(folder + "l0");
    }
    ASSERT_TRUE(put);
    EXPECT_EQ(LinkText(folder + "edit.qvd"), "end.qvd");
    EXPECT_TRUE(Holds(folder + "moved.qvd", "old"));
    if (links < 40) {
      EXPECT_EQ(saved.outcome, Outcome::Saved) << std::strerror(saved.error);
      EXPECT_TRUE(Holds(folder + "end.qvd", kNew));
    } else {
      EXPECT_EQ(saved.outcome, Outcome::Failed);
      EXPECT_EQ(saved.error, ELOOP) << std::strerror(saved.error);
      EXPECT_FALSE(Read(folder + "end.qvd"));
    }
    EXPECT_EQ(Names(folder, true), Names(folder, false)) << "something was left";
  }
}

}  // namespace
