#include "datafile/FileCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstring>

#include "app/MainApi.h"
#include "datafile/DataFile.h"
#include "datafile/WholeFile.h"
#include "io/RegularFile.h"
#include "model/Module1.h"
#include "ui/Dialogs.h"

namespace {

// Marks a command as running for its whole length, also on early returns.
class RunningScope {
 public:
  explicit RunningScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningScope() { flag_ = false; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  bool& flag_;
};

QString Failure(const QString& what, const QString& path, const QString& reason) {
  return what + QStringLiteral("\n\n") + QDir::toNativeSeparators(path) + QLatin1Char('\n') + reason;
}

// The new file has taken the name, but the folder's entry for it may not be
// on the disk yet: no failure, though a power cut now could undo the save.
const QString SavedUnsyncedText =
    QStringLiteral("The file was saved, but the system could not confirm that it is safely on the disk.");

// The file's owner changed it while it was being replaced (its mode, owner,
// group or attributes), and the new file could not be given that change.
const QString SavedChangeLostText = QStringLiteral(
    "The file was saved, but a change made to it while it was being saved could not be kept.");

// Parts of a file, as the boxes name them.
QString PartsText(unsigned parts) {
  using Part = kzp::WholeFileResult::Part;
  QStringList names;
  if (parts & Part::Owner) names << QStringLiteral("owner and group");
  if (parts & Part::Mode) names << QStringLiteral("permissions");
  if (parts & Part::Attributes) names << QStringLiteral("extended attributes");
  const QString last = names.takeLast();
  return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// What of the file could not be read after the new one took its place, to
// see whether its owner changed it meanwhile.
QString SavedUnreadText(unsigned parts) {
  return QStringLiteral("The file was saved, but its %1 could not be read, so a change made to them while it was "
                        "being saved may not have been kept.")
      .arg(PartsText(parts));
}

// What writing a file in place can take from it, as the boxes name it.
QString TakenText(unsigned parts) {
  using Part = kzp::WholeFileResult::Part;
  QStringList taken;
  if (parts & Part::Mode) taken << QStringLiteral("its set-user-id or set-group-id permission");
  if (parts & Part::Attributes) taken << QStringLiteral("its file capability");
  return taken.join(QStringLiteral(" and "));
}

// What writing the file in place took from it and could not give back, saved
// or not.
QString NotGivenBackText(unsigned parts) {
  return QStringLiteral("Writing the file took %1, which could not be given back.").arg(TakenText(parts));
}

// What writing the file in place may have taken from it: whether it did, or
// whether it was given back, could not be read. Saved or not.
QString MayHaveLostText(unsigned parts) {
  return QStringLiteral("The file may have lost %1 while it was being written; this could not be checked.")
      .arg(TakenText(parts));
}

// Why a save that wrote nothing did not write: what stands at the name.
QString NotWrittenReason(const kzp::WholeFileResult& saved) {
  using Found = kzp::WholeFileResult::Found;
  if (saved.outcome == kzp::WholeFileResult::Outcome::NotAFile) return NotAFileText;
  switch (saved.found) {
    case Found::File:
      return NameTakenByFileText;
    case Found::Folder:
      return NameTakenByFolderText;
    case Found::Special:
      return NameTakenBySpecialText;
    case Found::Changing:
      return NameKeptChangingText;
    case Found::Nothing:
      break;
  }
  return NameEmptiedText;
}

}  // namespace

bool FileCommands::Confirm(const QString& text) const {
  return Dialogs::Message(text, Dialogs::Buttons::OkCancel, Dialogs::Icon::Warning, parent_) == Dialogs::Answer::Ok;
}

void FileCommands::Warn(const QString& text) const {
  Dialogs::Message(text, Dialogs::Buttons::Ok, Dialogs::Icon::Warning, parent_);
}

void FileCommands::Btn_TransNew_Action() {
  if (Blocked()) return;
  RunningScope running(running_);
  if (!Confirm(NewConfirmText)) return;
  if (MainWnd) MainWnd->DisplayNew();
}

void FileCommands::Btn_TransOpen_Action() {
  if (Blocked()) return;
  RunningScope running(running_);
  const QString path = Dialogs::GetOpenFile(DataFileFilter, parent_);
  ChkBitError = 0;
  if (path.isEmpty() || !QFileInfo::exists(path)) return;

  // Anything but a regular file (a FIFO would hold the program until some
  // writer came) is refused before a byte is read.
  const kzp::RegularFile opened = kzp::OpenRegularFile(QFile::encodeName(path).constData());
  QFile file;
  if (!opened || !file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    if (opened) ::close(opened.fd);
    ChkBitError = 1;
    Warn(Failure(OpenFailedText, path,
                 opened ? file.errorString() : QString::fromLocal8Bit(opened.error.c_str())));
    return;
  }
  const qint64 length = opened.size;
  if (length != static_cast<qint64>(DataFileSize)) {
    ChkBitError = 1;
    ErrorString = WrongSizeText(static_cast<std::size_t>(length < 0 ? 0 : length));
    Warn(QString::fromStdString(ErrorString));
    return;
  }
  // Read into a buffer of our own first: BufferIn and the tables stay as they
  // are when the file cannot be read whole.
  const QByteArray bytes = file.read(static_cast<qint64>(DataFileSize));
  if (bytes.size() != static_cast<qsizetype>(DataFileSize) || file.error() != QFileDevice::NoError) {
    ChkBitError = 1;
    Warn(Failure(ReadFailedText, path, file.errorString()));
    return;
  }
  if (!file.read(1).isEmpty()) {
    // The file grew after its length was taken.
    ChkBitError = 1;
    ErrorString = WrongSizeText(static_cast<std::size_t>(file.size()));
    Warn(QString::fromStdString(ErrorString));
    return;
  }
  file.close();

  std::memcpy(BufferIn.data(), bytes.constData(), DataFileSize);
  FileArrange(ErrorString);
  if (ChkBitError == 0) {
    if (MainWnd) MainWnd->DisplayLoad();
  } else {
    Warn(QString::fromStdString(ErrorString));
  }
}

void FileCommands::Btn_TransSave_Action() {
  if (Blocked()) return;
  RunningScope running(running_);
  // The image shows the tables as they were when SAVE was pressed.
  FileMake();
  const QString path = Dialogs::GetSaveFile(DataFileFilter, {}, parent_);
  if (path.isEmpty()) return;

  // The new image goes to a temporary file beside the target and replaces it
  // only once it is complete, so a failed save leaves the old file as it was.
  // Where the old file cannot be replaced without losing what it is (its
  // owner, attributes, other names) or cannot be replaced at all, a file that
  // may be written is written in place; a failure there writes the old bytes
  // back.
  const kzp::WholeFileResult saved =
      kzp::WriteWholeFile(QFile::encodeName(path).constData(), BufferOut.data(), DataFileSize);
  auto reason = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
  // Saved or not, a rewrite in place may have lost what its writes took:
  // what is known lost, then what could not be told.
  auto sayWhatWritingTook = [&] {
    if (saved.notGivenBack)
      Warn(Failure(NotGivenBackText(saved.notGivenBack.parts), path, reason(saved.notGivenBack.error)));
    if (saved.inPlace && saved.unread)
      Warn(Failure(MayHaveLostText(saved.unread.parts), path, reason(saved.unread.error)));
  };
  if (saved) {
    if (saved.notGiven) Warn(Failure(SavedChangeLostText, path, reason(saved.notGiven.error)));
    if (!saved.inPlace && saved.unread)
      Warn(Failure(SavedUnreadText(saved.unread.parts), path, reason(saved.unread.error)));
    sayWhatWritingTook();
    if (saved.unsynced != 0) Warn(Failure(SavedUnsyncedText, path, reason(saved.unsynced)));
    return;
  }
  using Outcome = kzp::WholeFileResult::Outcome;
  if (saved.outcome == Outcome::NameChanged || saved.outcome == Outcome::NotAFile) {
    Warn(Failure(SaveFailedText, path, NotWrittenReason(saved)));
    return;
  }
  QString why = reason(saved.error);
  using OldFile = kzp::WholeFileResult::OldFile;
  // Its bytes are back, but not what the boxes after this one say it lost,
  // or may have.
  if (saved.old == OldFile::Unchanged)
    why += QLatin1Char('\n') + (saved.notGivenBack || saved.unread ? OldBytesKeptText : OldFileKeptText);
  if (saved.old == OldFile::NotRestored) why += QLatin1Char('\n') + OldFileLostText;
  Warn(Failure(SaveFailedText, path, why));
  sayWhatWritingTook();
}
