// NEW, OPEN and SAVE with a scripted user and a recording main window, and
// the production message boxes and file dialogs driven for real.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MainApi.h"
#include "datafile/DataFile.h"
#include "datafile/FileCommands.h"
#include "datafile/ImagePattern.h"
#include "support/FileCallSteps.h"
#include "support/FileTraps.h"
#include "support/FolderSync.h"
#include "ui/Dialogs.h"

// Readable failures for texts and lists of texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The user, scripted through the dialog seam: answers confirmations with
// confirmAnswer, file dialogs with path, and records what was asked.
class ScriptedUi {
 public:
  ScriptedUi() {
    responder_.onShown = [this](const Dialogs::Shown& s) {
      using Kind = Dialogs::Shown::Kind;
      if (s.kind == Kind::Message) {
        if (s.buttons == Dialogs::Buttons::OkCancel) {
          confirms << s.text;
          responder_.answers.push_back(confirmAnswer ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
        } else {
          warnings << s.text;
        }
        EXPECT_EQ(s.icon, Dialogs::Icon::Warning);
      } else if (s.kind == Kind::OpenFile || s.kind == Kind::SaveFile) {
        filters << s.filter;
        if (duringDialog) duringDialog();
        responder_.files.push_back(path);
      }
    };
  }

  bool confirmAnswer = true;
  QString path;                         // what a file dialog returns
  std::function<void()> duringDialog;  // runs while a file dialog is "open"
  QStringList confirms, warnings, filters;

 private:
  Dialogs::Responder responder_;
};

class RecordingMain : public MainApi {
 public:
  void ChangePstTtl(std::int64_t) override {}
  void ChangeSetTtl(std::int64_t) override {}
  void ChangeSwTtl(std::int64_t) override {}
  void ChangeDev(std::int64_t) override {}
  void ChangeSngPis(std::int64_t) override {}
  void DisplayNew() override {
    ++newCalls;
    // Stands in for the defaults the real window applies.
    std::memset(&Image, 0, sizeof Image);
  }
  void DisplayLoad() override {
    ++loadCalls;
    atLoad = std::make_unique<MemoryImage>(Image);
  }
  void EnBtnRr(std::int64_t) override {}
  void ResetConnect() override {}
  QLabel* Lbl_Status() override { return nullptr; }
  QLabel* Lbl_Percent() override { return nullptr; }
  QProgressBar* ProgressBar1() override { return nullptr; }
  RoundRect* Rr_Connect() override { return nullptr; }

  int newCalls = 0, loadCalls = 0;
  std::unique_ptr<MemoryImage> atLoad;
};

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The warning of a failed SAVE: the system's reason, and whether the file
// that was there is still as it was, as `kept` says it.
QString SaveFailed(const QString& path, const char* reason, bool oldFileKept,
                   const char* kept = "The old file is unchanged.") {
  QString text = QStringLiteral("The file could not be saved.\n\n") + QDir::toNativeSeparators(path) + '\n' + reason;
  if (oldFileKept) text += QStringLiteral("\n") + kept;
  return text;
}

QByteArray FileOf(const MemoryImage& m) {
  QByteArray bytes(static_cast<qsizetype>(DataFileSize), '\0');
  FileMake(m, reinterpret_cast<Byte*>(bytes.data()));
  return bytes;
}

class FileCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    saved_ = std::make_unique<MemoryImage>(Image);
    savedIn_ = std::make_unique<std::array<Byte, DataFileSize>>(BufferIn);
    FillPattern(Image, 21);
    live_ = std::make_unique<MemoryImage>(Image);
    ChkBitError = 0;
    MainWnd = &main_;
  }
  void TearDown() override {
    MainWnd = nullptr;
    Image = *saved_;
    BufferIn = *savedIn_;
    ChkBitError = 0;
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  // SAVE; with a full disk, writing fails after 100,000 bytes. A file-size
  // limit stands for the full disk: it holds for root too. A write past it
  // raises SIGXFSZ, which SAVE itself must keep from ending the program.
  void Save(bool diskFull) {
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    if (diskFull) {
      struct rlimit small = saved;
      small.rlim_cur = 100000;
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    cmd_.Btn_TransSave_Action();
    setrlimit(RLIMIT_FSIZE, &saved);
  }

  QTemporaryDir dir_;
  ScriptedUi ui_;
  RecordingMain main_;
  FileCommands cmd_;
  std::unique_ptr<MemoryImage> saved_, live_;
  std::unique_ptr<std::array<Byte, DataFileSize>> savedIn_;
};

// ---- NEW ----

TEST_F(FileCommandsTest, NewAsksAndStartsFromDefaultsOnlyOnOk) {
  ui_.confirmAnswer = false;
  cmd_.Btn_TransNew_Action();
  EXPECT_EQ(ui_.confirms, QStringList{"Start a new edit with default setting."});
  EXPECT_EQ(main_.newCalls, 0);
  EXPECT_TRUE(Image == *live_);

  ui_.confirmAnswer = true;
  cmd_.Btn_TransNew_Action();
  EXPECT_EQ(main_.newCalls, 1);
  EXPECT_EQ(main_.loadCalls, 0);
  EXPECT_TRUE(ui_.warnings.isEmpty());
}

// ---- SAVE ----

TEST_F(FileCommandsTest, SaveWritesTheImageOfTheTablesAsTheyWereWhenPressed) {
  ui_.path = Path("edit.qvd");
  const QByteArray expected = FileOf(Image);
  // An edit while the dialog is open is not part of this save.
  ui_.duringDialog = [] { DataPst[0][78] ^= 1; };
  cmd_.Btn_TransSave_Action();
  EXPECT_EQ(ui_.filters, QStringList{"Qvd File (*.qvd)"});
  const QByteArray written = ReadAll(ui_.path);
  EXPECT_EQ(written.size(), 206894);
  EXPECT_TRUE(written == expected);
  EXPECT_TRUE(ui_.warnings.isEmpty());
  EXPECT_EQ(main_.loadCalls + main_.newCalls, 0);
}

TEST_F(FileCommandsTest, SaveReplacesAnExistingFileOfAnyLength) {
  for (qsizetype oldSize : {qsizetype(0), qsizetype(10), qsizetype(300000)}) {
    ui_.path = Path("old.qvd");
    ASSERT_TRUE(WriteAll(ui_.path, QByteArray(oldSize, 'x')));
    cmd_.Btn_TransSave_Action();
    EXPECT_TRUE(ReadAll(ui_.path) == FileOf(Image)) << oldSize;
  }
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"old.qvd"}) << "a temporary file was left";
}

TEST_F(FileCommandsTest, SaveCancelledWritesNoFileButRebuildsTheImage) {
  BufferOut.fill(0);
  ui_.path.clear();
  cmd_.Btn_TransSave_Action();
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(BufferOut[0], 0xF5);
  EXPECT_TRUE(ui_.warnings.isEmpty());
}

TEST_F(FileCommandsTest, SaveThatCannotFinishLeavesTheOldFileAndSaysSo) {
  ui_.path = Path("keep.qvd");
  const QByteArray old = FileOf(CleanPattern(22));
  ASSERT_TRUE(WriteAll(ui_.path, old));

  Save(/*diskFull=*/true);

  EXPECT_EQ(ui_.warnings, QStringList{SaveFailed(ui_.path, "File too large", true)});
  EXPECT_TRUE(ReadAll(ui_.path) == old);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"keep.qvd"});
}

TEST_F(FileCommandsTest, SaveIntoAPlaceThatCannotHoldTheFileSaysSo) {
  const QString missingFolder = Path("no-such-folder/edit.qvd");
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.qvd"));
  ASSERT_TRUE(QFile::link("loop.qvd", Path("loop.qvd")));
  struct Case {
    QString path;
    const char* reason;
  } cases[] = {{missingFolder, "No such file or directory"},
               {Path("folder.qvd"), "Is a directory"},
               {Path("loop.qvd"), "Too many levels of symbolic links"}};
  for (const Case& c : cases) {
    ui_.warnings.clear();
    ui_.path = c.path;
    cmd_.Btn_TransSave_Action();
    EXPECT_EQ(ui_.warnings, QStringList{SaveFailed(c.path, c.reason, false)});
  }
  EXPECT_TRUE(QFileInfo(Path("folder.qvd")).isDir());
  EXPECT_EQ(QFile::symLinkTarget(Path("loop.qvd")), Path("loop.qvd"));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
            (QStringList{"folder.qvd", "loop.qvd"}));
}

// The new file has taken the name when its folder's sync fails: the save is
// done, and the user is told it may not be safely on the disk yet.
TEST_F(FileCommandsTest, SaveWhoseFolderCannotBeSyncedSaysTheFileWasSaved) {
  ui_.path = Path("edit.qvd");
  ASSERT_TRUE(WriteAll(ui_.path, "old"));
  {
    const kzp::test::ReplacedFolderSync failing([](int) {
      errno = EIO;
      return -1;
    });
    cmd_.Btn_TransSave_Action();
  }
  EXPECT_EQ(ui_.warnings, QStringList{"The file was saved, but the system could not confirm that it is safely on "
                                      "the disk.\n\n" +
                                      QDir::toNativeSeparators(ui_.path) + "\nInput/output error"});
  EXPECT_TRUE(ReadAll(ui_.path) == FileOf(Image));
}

// What stands at the chosen name changes while SAVE is under way: another
// file takes it, it is emptied, a folder takes it, or files keep coming to
// a new name and going. Nothing is written, whatever stands there now
// stays, and the box says what stands there in the program's words, not
// with the system's phrase for something else, and promises nothing.
TEST_F(FileCommandsTest, SaveWhoseNameChangedSaysWhatStandsThereAndWritesNothing) {
  enum class Put { File, Nothing, Folder, Socket, Flicker };
  struct Case {
    const char* what;
    bool old;        // a file is at the name
    bool twoNames;   // it has another name, so it is written in place
    const char* at;  // the step just before which the name changes
    Put put;
    const QString& says;
    bool protect = false;  // the old file is made read-only then too
  } cases[] = {
      {"another file, as the old one is about to be replaced", true, false, "fstatat edit.qvd", Put::File,
       NameTakenByFileText},
      {"another file, before the new one takes the name", false, false, "renameat2 edit.qvd", Put::File,
       NameTakenByFileText},
      {"another file, as the old one is made read-only before the write check", true, false, "faccessat ", Put::File,
       NameTakenByFileText, true},
      {"another file, before a rewrite in place", true, true, "openat(w) edit.qvd", Put::File, NameTakenByFileText},
      {"nothing, before a rewrite in place", true, true, "openat(w) edit.qvd", Put::Nothing, NameEmptiedText},
      {"nothing, before the old one's attributes are read", true, false, "openat edit.qvd", Put::Nothing,
       NameEmptiedText},
      {"a folder, before a rewrite in place", true, true, "openat(w) edit.qvd", Put::Folder, NameTakenByFolderText},
      {"a folder, at the rename over the old one", true, false, "renameat edit.qvd", Put::Folder,
       NameTakenByFolderText},
      {"a socket, before a rewrite in place", true, true, "openat(w) edit.qvd", Put::Socket, NameTakenBySpecialText},
      {"files coming and going at a new name", false, false, "renameat2 edit.qvd", Put::Flicker,
       NameKeptChangingText},
  };
  const QByteArray old = FileOf(CleanPattern(23));
  // What cannot be had here skips its row alone.
  bool skipped = false;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QString::number(i)));
    const QString folder = Path(std::to_string(i).c_str());
    ui_.path = folder + "/edit.qvd";
    if (c.put == Put::Socket && QFile::encodeName(ui_.path).size() >= qsizetype(sizeof(sockaddr_un{}.sun_path))) {
      skipped = true;  // too long a path for a socket
      continue;
    }
    const QString moved = folder + "/moved.qvd", also = folder + "/also.qvd";
    if (c.old) {
      ASSERT_TRUE(WriteAll(ui_.path, old));
    }
    if (c.twoNames) {
      ASSERT_EQ(::link(QFile::encodeName(ui_.path).constData(), QFile::encodeName(also).constData()), 0);
    }
    const QByteArray name = QFile::encodeName(ui_.path);
    // The first open of the name judges it; the step is the one after.
    int seen = 0, changed = 0;
    bool theirs = false;  // a flickering file stands at the name
    std::size_t changedAt = 0;
    std::vector<std::string> made;  // the save's steps
    ui_.warnings.clear();
    {
      kzp::test::FileCallSteps steps([&](std::size_t step, const std::string& call) {
        if (c.put == Put::Flicker) {
          // A file comes just before each rename and goes before each look;
          // after many, it stops, and a save that never gave up saves.
          if (changed >= 1000) return;
          if (call == c.at) {
            ++changed;
            theirs = WriteAll(ui_.path, "theirs");
            EXPECT_TRUE(theirs);
          } else if (call == "fstatat edit.qvd" && theirs) {
            theirs = false;
            EXPECT_EQ(::unlink(name.constData()), 0);
          }
          return;
        }
        if (changed > 0 || call != c.at || (std::strcmp(c.at, "openat edit.qvd") == 0 && seen++ == 0)) return;
        changed = 1;
        changedAt = step;
        if (c.old) {
          EXPECT_EQ(::rename(name.constData(), QFile::encodeName(moved).constData()), 0);
        }
        if (c.protect) {
          EXPECT_EQ(::chmod(QFile::encodeName(moved).constData(), 0444), 0);
          EXPECT_NE(::faccessat(AT_FDCWD, QFile::encodeName(moved).constData(), W_OK, AT_EACCESS), 0)
              << "the old file may still be written";
        }
        if (c.put == Put::File) {
          EXPECT_TRUE(WriteAll(ui_.path, "theirs"));
        } else if (c.put == Put::Folder) {
          EXPECT_EQ(::mkdir(name.constData(), 0755), 0);
        } else if (c.put == Put::Socket) {
          EXPECT_TRUE(kzp::test::MakeSocket(name.toStdString()));
        }
      });
      kzp::test::PermissionBitsBind bits;
      if (c.protect && !bits.Active()) {
        skipped = true;  // permission bits do not bind this user
        continue;
      }
      cmd_.Btn_TransSave_Action();
      made = steps.Steps();
    }
    ASSERT_GT(changed, 0) << "the save never came to " << c.at;
    // The save stopped where it met the change: nothing was written, given
    // or renamed after it.
    if (c.put != Put::Flicker) {
      for (std::size_t i = changedAt + 1; i < made.size(); ++i)
        for (const char* writing : {"pwrite", "ftruncate", "fsync", "fchmod", "fchown", "fsetxattr", "renameat"})
          EXPECT_NE(made[i].rfind(writing, 0), 0u) << "step " << i << " after the change: " << made[i];
    }
    EXPECT_EQ(ui_.warnings,
              QStringList{SaveFailedText + "\n\n" + QDir::toNativeSeparators(ui_.path) + '\n' + c.says});
    // What stands at the name now is as it was put there.
    if (c.put == Put::File) {
      EXPECT_EQ(ReadAll(ui_.path), QByteArray("theirs"));
    }
    EXPECT_EQ(QFileInfo(ui_.path).isDir(), c.put == Put::Folder);
    const bool put = c.put == Put::File || c.put == Put::Folder || c.put == Put::Socket;
    EXPECT_EQ(QFileInfo::exists(ui_.path), put);
    // The old file, now under another name, was not written either.
    if (c.old) {
      EXPECT_TRUE(ReadAll(moved) == old);
    }
    if (c.twoNames) {
      EXPECT_TRUE(ReadAll(also) == old);
    }
    QStringList expected;
    if (c.twoNames) expected << "also.qvd";
    if (put) expected << "edit.qvd";
    if (c.old) expected << "moved.qvd";
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), expected);
  }
  if (skipped) GTEST_SKIP() << "permission bits do not bind this user, or a socket's path is too long here: "
                               "those rows were not run";
}

// The owner changes the file while SAVE replaces it, and the new file cannot
// be given that change: the new bytes are at the name, and the box says the
// change could not be kept, with the system's reason.
TEST_F(FileCommandsTest, SaveThatCannotKeepAChangeMadeMeanwhileSaysSo) {
  const QByteArray old = FileOf(CleanPattern(23));
  ui_.path = Path("edit.qvd");
  ASSERT_TRUE(WriteAll(ui_.path, old));
  const QByteArray name = QFile::encodeName(ui_.path);
  bool changed = false, refused = false;
  {
    // The owner makes the old file private just before the new one takes its
    // name; giving the new one that mode is then refused.
    kzp::test::FileCallSteps steps([&](std::size_t, const std::string& call) {
      if (call == "renameat edit.qvd" && !changed) {
        changed = true;
        EXPECT_EQ(::chmod(name.constData(), 0600), 0);
      } else if (changed && call == "fchmod") {
        refused = true;
        kzp::test::FileCallSteps::Refuse(EPERM);
      }
    });
    cmd_.Btn_TransSave_Action();
  }
  ASSERT_TRUE(changed) << "the save never came to the rename";
  ASSERT_TRUE(refused) << "the save never gave the change";
  EXPECT_EQ(ui_.warnings, QStringList{"The file was saved, but a change made to it while it was being saved could "
                                      "not be kept.\n\n" +
                                      QDir::toNativeSeparators(ui_.path) + '\n' +
                                      QString::fromLocal8Bit(std::strerror(EPERM))});
  EXPECT_TRUE(ReadAll(ui_.path) == FileOf(Image)) << "the new bytes are not at the name";
  EXPECT_TRUE(QFileInfo(ui_.path).permissions() & QFileDevice::ReadOther) << "the change was kept after all";
}

// What a save could not keep, or could not tell, has a box of its own with
// the system's reason: what of the replaced file could not be read after the
// rename to see whether its owner changed it meanwhile, and, saved or not,
// what writing a file in place took from it and could not give back, or may
// have taken where a look around a write failed twice. A failed save's first
// box says only the old bytes are back where the next box says more went.
TEST_F(FileCommandsTest, SaveSaysWhatItCouldNotKeepOrTell) {
  const QByteArray old = FileOf(CleanPattern(29));
  struct Case {
    const char* what;
    bool twoNames;       // written in place
    bool capability = false;       // the file has a file capability, which every write drops
    const char* from = nullptr;    // from the first step of this name on,
    const char* refuse = nullptr;  // every step of this name is refused; nullptr: none
    int refusedWith = 0;
    bool writeFails;  // the write's first sync fails, so the old bytes go back
    QString says;     // the box, without the path and reason
    const char* reason;
    // The file is a set-id program of root's, saved with CAP_FSETID out of
    // effect, so the write clears its bits; it has the mode `setIdMode`, of
    // the group `group` where not root's (root is not in it, so its
    // set-group-id bit cannot be given back), and ends `after`.
    bool setUid = false;
    mode_t setIdMode = 04755;
    gid_t group = 0;
    mode_t after = 0755;
  };
  const Case cases[] = {
      {"the replaced file's attributes cannot be read after the rename", false, false, "renameat edit.qvd",
       "fgetxattr", EACCES, false,
       "The file was saved, but its extended attributes could not be read, so a change made to them while it was "
       "being saved may not have been kept.",
       "Permission denied"},
      {"a file capability the write took cannot be given back", true, true, "pwrite", "fsetxattr", EPERM, false,
       "Writing the file took its file capability, which could not be given back.", "Operation not permitted"},
      {"a file capability the failed write took cannot be given back", true, true, "pwrite", "fsetxattr", EPERM, true,
       "Writing the file took its file capability, which could not be given back.", "Operation not permitted"},
      // Whether the write took the capability cannot be read after it.
      {"a file capability the write may have taken cannot be checked", true, true, "pwrite", "fgetxattr", EIO, false,
       "The file may have lost its file capability while it was being written; this could not be checked.",
       "Input/output error"},
      {"a file capability the failed write may have taken cannot be checked", true, true, "pwrite", "fgetxattr", EIO,
       true, "The file may have lost its file capability while it was being written; this could not be checked.",
       "Input/output error"},
      // The file cannot be looked at after the write.
      {"a set-user-id bit the write may have taken cannot be checked", true, false, "pwrite", "fstat", EIO, false,
       "The file may have lost its set-user-id or set-group-id permission while it was being written; this could "
       "not be checked.",
       "Input/output error", true},
      // Nothing refused: the set-group-id bit is known lost before the old
      // bytes go back, and the failure says so.
      {.what = "a set-group-id bit the failed write took cannot be given back", .twoNames = true,
       .writeFails = true,
       .says = "Writing the file took its set-user-id or set-group-id permission, which could not be given back.",
       .reason = "Operation not permitted", .setUid = true, .setIdMode = 06744, .group = 4324, .after = 04744},
  };
  // A capability that lets a program bind low ports (revision 2).
  const std::uint32_t words[5] = {VFS_CAP_REVISION_2, 1u << CAP_NET_BIND_SERVICE, 0, 0, 0};
  const std::string capability(reinterpret_cast<const char*>(words), sizeof words);
  bool skipped = false;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    ui_.warnings.clear();
    const QString folder = Path(("case" + std::to_string(i)).c_str());
    ASSERT_TRUE(QDir().mkpath(folder));
    ui_.path = folder + "/edit.qvd";
    ASSERT_TRUE(WriteAll(ui_.path, old));
    const QByteArray name = QFile::encodeName(ui_.path);
    // A row whose file cannot have what it needs here is skipped alone.
    if (::setxattr(name.constData(), "user.note", "kept", 4, 0) != 0 ||
        (c.capability &&
         ::setxattr(name.constData(), "security.capability", capability.data(), capability.size(), 0) != 0)) {
      skipped = true;
      continue;
    }
    if (c.twoNames && ::link(name.constData(), QFile::encodeName(folder + "/also.qvd").constData()) != 0) {
      ADD_FAILURE() << "no second name";
      continue;
    }
    if (c.setUid && (::geteuid() != 0 || ::chown(name.constData(), 0, c.group) != 0 ||
                     ::chmod(name.constData(), c.setIdMode) != 0)) {
      skipped = true;
      continue;
    }
    int refused = 0;
    bool from = false, synced = false;
    {
      std::optional<kzp::test::CapabilitiesOutOfEffect> idle;
      if (c.setUid) idle.emplace(std::initializer_list<int>{CAP_FSETID});
      if (idle && !idle->Active()) {
        ADD_FAILURE() << "CAP_FSETID could not be taken out of effect";
        continue;
      }
      kzp::test::FileCallSteps steps([&](std::size_t, const std::string& call) {
        from = from || (c.from && call == c.from);
        if (from && call == c.refuse) {
          ++refused;
          kzp::test::FileCallSteps::Refuse(c.refusedWith);
        }
        if (c.writeFails && call == "fsync" && !synced) {
          synced = true;
          kzp::test::FileCallSteps::Refuse(EIO);
        }
      });
      cmd_.Btn_TransSave_Action();
    }
    EXPECT_EQ(refused > 0, c.refuse != nullptr) << "the save never came to what was to be refused";
    EXPECT_EQ(synced, c.writeFails);
    QStringList expected;
    if (c.writeFails)
      expected << SaveFailed(ui_.path, "Input/output error", true, "The old file's contents are unchanged.");
    expected << c.says + "\n\n" + QDir::toNativeSeparators(ui_.path) + '\n' + c.reason;
    EXPECT_EQ(ui_.warnings, expected);
    EXPECT_TRUE(ReadAll(ui_.path) == (c.writeFails ? old : FileOf(Image))) << "not the bytes the box says";
    if (c.capability) {
      EXPECT_LT(::getxattr(name.constData(), "security.capability", nullptr, 0), 0) << "the capability is there";
    }
    if (c.setUid) {
      struct stat st {};
      EXPECT_TRUE(::stat(name.constData(), &st) == 0 && (st.st_mode & 07777) == c.after)
          << "the mode is " << std::oct << (st.st_mode & 07777);
    }
  }
  if (skipped)
    GTEST_SKIP() << "the file system keeps no user attributes, or a file capability or set-user-id program needs root: "
                    "those rows were not run";
}

// A pipe at the chosen name is no file to replace: it is left as it is,
// and the box says so in the program's words.
TEST_F(FileCommandsTest, SaveOntoAPipeLeavesItAndSaysWhy) {
  kzp::test::StuckFifo fifo(Path("pipe.qvd").toStdString());
  ASSERT_TRUE(fifo.Made());
  ui_.path = QString::fromStdString(fifo.Path());
  cmd_.Btn_TransSave_Action();
  EXPECT_EQ(ui_.warnings,
            QStringList{SaveFailedText + "\n\n" + QDir::toNativeSeparators(ui_.path) + '\n' + NotAFileText});
  struct stat st {};
  EXPECT_TRUE(::lstat(fifo.Path().c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the pipe is gone";
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"pipe.qvd"});
  EXPECT_FALSE(fifo.Released()) << "SAVE waited on the pipe";
}

// The folder would take the new file, but the user protected the old one.
TEST_F(FileCommandsTest, SaveLeavesAWriteProtectedFileAlone) {
  ui_.path = Path("protected.qvd");
  ASSERT_TRUE(WriteAll(ui_.path, "old"));
  ASSERT_EQ(::chmod(QFile::encodeName(ui_.path).constData(), 0444), 0);
  {
    kzp::test::PermissionBitsBind bits;
    if (!bits.Active()) GTEST_SKIP() << "permission bits do not bind this user";
    cmd_.Btn_TransSave_Action();
  }
  EXPECT_EQ(ui_.warnings, QStringList{SaveFailed(ui_.path, "Permission denied", true)});
  EXPECT_EQ(ReadAll(ui_.path), QByteArray("old"));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"protected.qvd"});
}

// A folder the user may not write to: no temporary file can be put there,
// so a writable file is rewritten in place; nothing else is. A write that
// fails halfway puts the old bytes back.
TEST_F(FileCommandsTest, SaveInAReadOnlyFolderWritesAWritableFileInPlace) {
  struct Case {
    const char* name;
    qsizetype oldSize;  // -1: no file yet
    mode_t mode;
    bool sizeLimit;      // writing fails halfway, like a full disk
    const char* reason;  // of the warning; nullptr: saved
  } cases[] = {
      {"a writable file", 300000, 0644, false, nullptr},
      {"a short writable file", 10, 0644, false, nullptr},
      {"a writable file, write fails", 300000, 0644, true, "File too large"},
      {"a short writable file, write fails", 10, 0644, true, "File too large"},
      {"a write-protected file", 300000, 0444, false, "Permission denied"},
      {"no file yet", -1, 0644, false, "Permission denied"},
  };
  ASSERT_TRUE(QDir(dir_.path()).mkdir("ro"));
  const QString folder = Path("ro");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.path = folder + "/edit.qvd";
    QFile::remove(ui_.path);
    QByteArray old(c.oldSize < 0 ? 0 : c.oldSize, '\0');
    for (qsizetype i = 0; i < old.size(); ++i) old[i] = static_cast<char>(i * 7 + i / 251);
    if (c.oldSize >= 0) {
      ASSERT_TRUE(WriteAll(ui_.path, old));
      ASSERT_EQ(::chmod(QFile::encodeName(ui_.path).constData(), c.mode), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    ui_.warnings.clear();
    {
      kzp::test::PermissionBitsBind bits;
      if (!bits.Active()) {
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        GTEST_SKIP() << "permission bits do not bind this user";
      }
      Save(c.sizeLimit);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

    if (!c.reason) {
      EXPECT_TRUE(ui_.warnings.isEmpty()) << ui_.warnings.join("|").toStdString();
      EXPECT_TRUE(ReadAll(ui_.path) == FileOf(Image));
    } else {
      EXPECT_EQ(ui_.warnings, QStringList{SaveFailed(ui_.path, c.reason, c.oldSize >= 0)});
      const QByteArray now = ReadAll(ui_.path);
      EXPECT_TRUE(now == old) << "a failed save changed the file: " << now.size() << " bytes, "
                              << old.size() << " before";
    }
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, c.oldSize < 0 ? QStringList{} : QStringList{"edit.qvd"});
  }
}

// A disk that really fills up, in a folder that takes a temporary file and
// in one that does not: the old file stays byte for byte what it was and the
// warning gives the system's reason.
TEST_F(FileCommandsTest, SaveOnAFullDiskKeepsTheOldFileAndSaysWhy) {
  const QString disk = Path("disk");
  ASSERT_TRUE(QDir(dir_.path()).mkdir("disk"));
  kzp::test::SmallDisk small(QFile::encodeName(disk).toStdString(), 64 * 1024);
  if (!small.Mounted()) GTEST_SKIP() << "a file system cannot be mounted here";
  ASSERT_TRUE(QDir(disk).mkdir("rw"));
  ASSERT_TRUE(QDir(disk).mkdir("ro"));
  const QByteArray old = FileOf(CleanPattern(28)).left(5000);
  for (const char* folder : {"rw", "ro"}) {
    SCOPED_TRACE(folder);
    const QString inFolder = disk + '/' + folder;
    ui_.path = inFolder + "/edit.qvd";
    ASSERT_TRUE(WriteAll(ui_.path, old));
    const bool readOnly = folder[1] == 'o';
    if (readOnly) {
      ASSERT_EQ(::chmod(QFile::encodeName(inFolder).constData(), 0555), 0);
    }
    ui_.warnings.clear();
    {
      kzp::test::PermissionBitsBind bits;
      if (readOnly && !bits.Active()) GTEST_SKIP() << "permission bits do not bind this user";
      cmd_.Btn_TransSave_Action();
    }
    ::chmod(QFile::encodeName(inFolder).constData(), 0755);
    EXPECT_EQ(ui_.warnings, QStringList{SaveFailed(ui_.path, "No space left on device", true)});
    EXPECT_TRUE(ReadAll(ui_.path) == old) << ReadAll(ui_.path).size() << " bytes";
    EXPECT_EQ(QDir(inFolder).entryList(QDir::Files | QDir::Hidden), QStringList{"edit.qvd"});
  }
}

// What the temporary file and its rename must not lose: a link stays a link
// to the file it names, and the file keeps its permissions; a new file gets
// the usual ones.
TEST_F(FileCommandsTest, SaveKeepsLinksAndPermissions) {
  const QString target = Path("target.qvd"), link = Path("link.qvd");
  ASSERT_TRUE(WriteAll(target, "old"));
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
  ASSERT_TRUE(QFile::link(target, link));
  ui_.path = link;
  cmd_.Btn_TransSave_Action();
  EXPECT_TRUE(ui_.warnings.isEmpty()) << ui_.warnings.join("|").toStdString();
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(ReadAll(target) == FileOf(Image));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  const mode_t mask = ::umask(022);
  ui_.path = Path("new.qvd");
  cmd_.Btn_TransSave_Action();
  ::umask(mask);
  ASSERT_EQ(::stat(QFile::encodeName(ui_.path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"link.qvd", "new.qvd", "target.qvd"}));
}

// Another user's link in a shared temporary folder is not followed, as the
// system would not follow it: SAVE gives the system's reason, and nothing is
// made or changed where the link leads.
TEST_F(FileCommandsTest, SaveRefusesAnotherUsersLinkInASharedFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "links of other owners need root";
  constexpr uid_t other = 1234;
  const QString shared = Path("shared"), elsewhere = Path("elsewhere"), target = elsewhere + "/x.qvd";
  ASSERT_TRUE(QDir(dir_.path()).mkdir("shared"));
  ASSERT_TRUE(QDir(dir_.path()).mkdir("elsewhere"));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  ui_.path = shared + "/edit.qvd";
  const QByteArray link = QFile::encodeName(ui_.path);
  ASSERT_EQ(::symlink("../elsewhere/x.qvd", link.constData()), 0);
  ASSERT_EQ(::lchown(link.constData(), other, static_cast<gid_t>(-1)), 0);
  const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "to a file" : "to no file");
    if (existing) {
      ASSERT_TRUE(WriteAll(target, "old"));
    }
    ui_.warnings.clear();
    cmd_.Btn_TransSave_Action();
    EXPECT_EQ(ui_.warnings, QStringList{SaveFailed(ui_.path, "Permission denied", false)});
    EXPECT_EQ(QFile::symLinkTarget(ui_.path), target);
    struct stat st {};
    ASSERT_EQ(::lstat(link.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, other);
    EXPECT_EQ(QDir(shared).entryList(all), QStringList{"edit.qvd"});
    EXPECT_EQ(QDir(elsewhere).entryList(all), existing ? QStringList{"x.qvd"} : QStringList{});
    if (existing) {
      EXPECT_TRUE(ReadAll(target) == "old") << ReadAll(target).size() << " bytes";
    }
  }
}

// ---- OPEN ----

TEST_F(FileCommandsTest, SaveThenOpenRestoresTheTablesAndRedisplays) {
  const MemoryImage saved = Image;
  ui_.path = Path("trip.qvd");
  cmd_.Btn_TransSave_Action();
  FillPattern(Image, 23);

  cmd_.Btn_TransOpen_Action();
  EXPECT_EQ(ui_.filters, (QStringList{"Qvd File (*.qvd)", "Qvd File (*.qvd)"}));
  EXPECT_EQ(ChkBitError, 0);
  ASSERT_EQ(main_.loadCalls, 1);
  EXPECT_TRUE(*main_.atLoad == ExpectedAfterOpen(saved)) << "the pages redisplayed before the tables were filled";
  EXPECT_TRUE(Image == ExpectedAfterOpen(saved));
  EXPECT_TRUE(ui_.warnings.isEmpty());
}

TEST_F(FileCommandsTest, OpenCancelledOrOfAMissingFileChangesNothingAndSaysNothing) {
  BufferIn.fill(0x33);
  for (const QString& path : {QString(), Path("missing.qvd")}) {
    ChkBitError = 1;
    ui_.path = path;
    cmd_.Btn_TransOpen_Action();
    EXPECT_EQ(ChkBitError, 0);
  }
  EXPECT_TRUE(ui_.warnings.isEmpty());
  EXPECT_EQ(main_.loadCalls, 0);
  EXPECT_TRUE(Image == *live_);
  EXPECT_EQ(BufferIn[0], 0x33);
}

TEST_F(FileCommandsTest, OpenOfAWrongLengthSaysSoInItsOwnWordsAndChangesNothing) {
  const QByteArray good = FileOf(CleanPattern(24));
  for (qsizetype size : {qsizetype(0), qsizetype(206893), qsizetype(206895)}) {
    SCOPED_TRACE(size);
    QByteArray bytes = good.left(size);
    bytes.append(QByteArray(size - bytes.size(), '\xF7'));
    ui_.path = Path("sized.qvd");
    ASSERT_TRUE(WriteAll(ui_.path, bytes));
    BufferIn.fill(0x44);
    cmd_.ErrorString = "Invalid Header !!!  0 0 0";  // left by an earlier rejection
    ui_.warnings.clear();
    cmd_.Btn_TransOpen_Action();
    EXPECT_EQ(ChkBitError, 1);
    ASSERT_EQ(ui_.warnings.size(), 1);
    EXPECT_EQ(ui_.warnings[0].toStdString(), WrongSizeText(static_cast<std::size_t>(size)));
    EXPECT_FALSE(ui_.warnings[0].contains("Invalid Header"));
    EXPECT_EQ(main_.loadCalls, 0);
    EXPECT_TRUE(Image == *live_);
    EXPECT_EQ(BufferIn[0], 0x44);
    EXPECT_EQ(BufferIn[DataFileSize - 1], 0x44);
  }
}

TEST_F(FileCommandsTest, OpenOfABadFrameShowsItsTextAndChangesNoTable) {
  QByteArray bytes = FileOf(CleanPattern(25));
  bytes[static_cast<qsizetype>(FramePos(9, 0, 0) + 70)] = 0;
  ui_.path = Path("bad.qvd");
  ASSERT_TRUE(WriteAll(ui_.path, bytes));
  cmd_.Btn_TransOpen_Action();
  EXPECT_EQ(ChkBitError, 1);
  EXPECT_EQ(ui_.warnings, QStringList{"Invalid Header !!!  9 0 0"});
  EXPECT_EQ(cmd_.ErrorString, "Invalid Header !!!  9 0 0");
  EXPECT_EQ(main_.loadCalls, 0);
  EXPECT_TRUE(Image == *live_) << "blocks before the bad frame reached the tables";
  EXPECT_EQ(std::memcmp(BufferIn.data(), bytes.constData(), DataFileSize), 0) << "BufferIn keeps the file read";
}

TEST_F(FileCommandsTest, OpenOfSomethingThatCannotBeReadSaysSo) {
  // A folder passes the existence test but cannot be opened as a file.
  ui_.path = Path("folder.qvd");
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.qvd"));
  cmd_.Btn_TransOpen_Action();
  ASSERT_EQ(ui_.warnings.size(), 1);
  EXPECT_TRUE(ui_.warnings[0].startsWith("The file could not be")) << ui_.warnings[0].toStdString();
  EXPECT_EQ(ChkBitError, 1);
  EXPECT_EQ(main_.loadCalls, 0);
  EXPECT_TRUE(Image == *live_);
}

// A FIFO would hold the program at open until something wrote into it; a
// device has no length to check. Both are refused before a byte is read,
// with the warning of a file that cannot be opened.
TEST_F(FileCommandsTest, OpenOfWhatIsNotARegularFileIsRefusedWithoutWaiting) {
  kzp::test::StuckFifo fifo(Path("fifo.qvd").toStdString());
  ASSERT_TRUE(fifo.Made());
  BufferIn.fill(0x55);
  for (const QString& path : {QString::fromStdString(fifo.Path()), QStringLiteral("/dev/zero")}) {
    SCOPED_TRACE(path.toStdString());
    ui_.path = path;
    ui_.warnings.clear();
    const auto start = std::chrono::steady_clock::now();
    cmd_.Btn_TransOpen_Action();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ASSERT_EQ(ui_.warnings.size(), 1);
    EXPECT_TRUE(ui_.warnings[0].startsWith("The file could not be opened.")) << ui_.warnings[0].toStdString();
    EXPECT_TRUE(ui_.warnings[0].contains(QDir::toNativeSeparators(path)));
    EXPECT_TRUE(ui_.warnings[0].contains("Not a regular file"));
    EXPECT_EQ(ChkBitError, 1);
    EXPECT_EQ(main_.loadCalls, 0);
    EXPECT_TRUE(Image == *live_);
    EXPECT_EQ(BufferIn[0], 0x55);
  }
  EXPECT_FALSE(fifo.Released()) << "OPEN waited on the FIFO";
}

TEST_F(FileCommandsTest, OpenWithoutPermissionSaysSo) {
  const QByteArray good = FileOf(CleanPattern(27));
  ui_.path = Path("locked.qvd");
  ASSERT_TRUE(WriteAll(ui_.path, good));
  ASSERT_EQ(::chmod(QFile::encodeName(ui_.path).constData(), 0), 0);
  {
    kzp::test::PermissionBitsBind bits;
    if (!bits.Active()) GTEST_SKIP() << "permission bits do not bind this user";
    cmd_.Btn_TransOpen_Action();
  }
  ASSERT_EQ(ui_.warnings.size(), 1);
  EXPECT_TRUE(ui_.warnings[0].startsWith("The file could not be opened.")) << ui_.warnings[0].toStdString();
  EXPECT_TRUE(ui_.warnings[0].contains(QString::fromLocal8Bit(std::strerror(EACCES))));
  EXPECT_EQ(ChkBitError, 1);
  EXPECT_TRUE(Image == *live_);
}

TEST_F(FileCommandsTest, OpenAppliesTheTitleRule) {
  MemoryImage m = CleanPattern(26);
  m.DataPst[870][78] = 7;
  m.DataDevTtl[200] = 200;
  m.DataSng[4][20] = 'q';
  ui_.path = Path("titles.qvd");
  ASSERT_TRUE(WriteAll(ui_.path, FileOf(m)));
  cmd_.Btn_TransOpen_Action();
  ASSERT_EQ(ChkBitError, 0);
  EXPECT_EQ(DataPst[870][78], ' ');
  EXPECT_EQ(DataDevTtl[200], ' ');
  EXPECT_EQ(DataSng[4][20], 'q');
}

// ---- Guards ----

TEST_F(FileCommandsTest, CommandsDoNothingWhileBusyOrAlreadyRunning) {
  bool busy = true;
  cmd_.Busy = [&] { return busy; };
  cmd_.Btn_TransNew_Action();
  cmd_.Btn_TransOpen_Action();
  cmd_.Btn_TransSave_Action();
  EXPECT_TRUE(ui_.confirms.isEmpty());
  EXPECT_TRUE(ui_.filters.isEmpty());

  busy = false;
  int nested = 0;
  ui_.path.clear();
  ui_.duringDialog = [&] {
    EXPECT_TRUE(cmd_.Running());
    cmd_.Btn_TransOpen_Action();
    cmd_.Btn_TransNew_Action();
    ++nested;
  };
  cmd_.Btn_TransSave_Action();
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(ui_.filters.size(), 1) << "a command started inside another";
  EXPECT_TRUE(ui_.confirms.isEmpty());
  EXPECT_FALSE(cmd_.Running());
}

TEST_F(FileCommandsTest, WithoutAMainWindowNothingCrashes) {
  MainWnd = nullptr;
  cmd_.Btn_TransNew_Action();
  ui_.path = Path("w.qvd");
  cmd_.Btn_TransSave_Action();
  cmd_.Btn_TransOpen_Action();
  EXPECT_EQ(ChkBitError, 0);
}

// ---- The production boxes and dialogs ----

// Runs `act` on the modal widget once one is shown.
void WhenModal(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      act(w);
    }
  });
  timer->start();
}

TEST(DataFileDialogs, ConfirmIsAWarningWithOkAndCancel) {
  auto confirm = [] {
    return Dialogs::Message(NewConfirmText, Dialogs::Buttons::OkCancel, Dialogs::Icon::Warning) ==
           Dialogs::Answer::Ok;
  };
  struct Case {
    QMessageBox::StandardButton press;
    bool expected;
  };
  for (Case c : {Case{QMessageBox::Ok, true}, Case{QMessageBox::Cancel, false}}) {
    WhenModal([c](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text(), "Start a new edit with default setting.");
      EXPECT_EQ(box->icon(), QMessageBox::Warning);
      EXPECT_EQ(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
      EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Ok));
      EXPECT_EQ(box->windowTitle(), Dialogs::kNoTitle);  // shown blank, not the program's name
      QTest::mouseClick(box->button(c.press), Qt::LeftButton);
    });
    EXPECT_EQ(confirm(), c.expected);
  }
  WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_FALSE(confirm());
}

TEST(DataFileDialogs, WarnShowsTheTextWithOneOkButton) {
  bool seen = false;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Invalid Header !!!  3 2 0");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    seen = true;
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  Dialogs::Message("Invalid Header !!!  3 2 0", Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
  EXPECT_TRUE(seen);
}

TEST(DataFileDialogs, FileDialogsOfferOnlyTheDataFileType) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString existing = dir.filePath("there.qvd");
  ASSERT_TRUE(WriteAll(existing, "x"));

  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Qvd File (*.qvd)"});
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // Typed as a user would: a name without its extension.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(dir.filePath("typed"));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  EXPECT_EQ(Dialogs::GetSaveFile(DataFileFilter), dir.filePath("typed.qvd"));

  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Qvd File (*.qvd)"});
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(existing);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  EXPECT_EQ(Dialogs::GetOpenFile(DataFileFilter), existing);

  WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_TRUE(Dialogs::GetOpenFile(DataFileFilter).isEmpty());
}

}  // namespace
