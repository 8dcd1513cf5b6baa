// The NEW, OPEN and SAVE commands of the FILE/TRANSFER page. The page's
// buttons call the three actions; the user is asked through the dialog seam
// and the editor pages are redisplayed through the main window (MainWnd).
#pragma once

#include <functional>
#include <string>

#include <QString>

class QWidget;

// The program's texts.
inline const QString NewConfirmText = QStringLiteral("Start a new edit with default setting.");
inline const QString DataFileFilter = QStringLiteral("Qvd File (*.qvd)");
inline const QString OpenFailedText = QStringLiteral("The file could not be opened.");
inline const QString ReadFailedText = QStringLiteral("The file could not be read.");
inline const QString SaveFailedText = QStringLiteral("The file could not be saved.");
// Said after the reason of a failed SAVE over an existing file.
inline const QString OldFileKeptText = QStringLiteral("The old file is unchanged.");
// The same where writing in place took, or may have taken, more than its
// bytes (said in a box of its own).
inline const QString OldBytesKeptText = QStringLiteral("The old file's contents are unchanged.");
inline const QString OldFileLostText = QStringLiteral("The old file could not be restored.");
// Said in place of a reason when the save found what stands at the chosen
// name changed while the file was being saved, by what stands there now; it
// was left as it is. A file put there in the instant before the new file
// takes the name is not found: it loses the name, unwritten.
inline const QString NameTakenByFileText = QStringLiteral(
    "Another file took this name while the file was being saved, so nothing was written. "
    "That file was left as it is.");
inline const QString NameTakenByFolderText =
    QStringLiteral("A folder took this name while the file was being saved, so nothing was written.");
inline const QString NameTakenBySpecialText = QStringLiteral(
    "A pipe, socket or device took this name while the file was being saved, so nothing was written. "
    "It was left as it is.");
inline const QString NameEmptiedText = QStringLiteral(
    "The file at this name was moved or deleted while the file was being saved, so nothing was written.");
inline const QString NameKeptChangingText = QStringLiteral(
    "What stood at this name kept changing while the file was being saved, so nothing was written.");
// Said in place of a reason when the chosen name holds no file to replace.
inline const QString NotAFileText = QStringLiteral(
    "This name belongs to a pipe, socket or device, not a file, so it was not replaced and nothing was written.");

class FileCommands {
 public:
  explicit FileCommands(QWidget* parent = nullptr) : parent_(parent) {}

  // NEW: after confirmation the factory defaults replace the edit.
  void Btn_TransNew_Action();
  // OPEN: a chosen data file replaces all ten tables once every frame passed.
  void Btn_TransOpen_Action();
  // SAVE: the image of the tables as they are now, written whole or not at
  // all; an existing file is replaced only by a complete new one, except in a
  // folder the user may not write to, where a writable file is rewritten in
  // place and, when that fails, given its old bytes back. A failure names the
  // system's reason and whether the old file is unchanged; a save stopped by
  // what stands at the name says what stands there and that nothing was
  // written. What a save could not keep of the file, or could not read to
  // tell, has a box of its own.
  void Btn_TransSave_Action();

  // True while one of the commands runs (its modal boxes and dialogs spin the
  // event loop).
  bool Running() const { return running_; }

  // Set by the owner to tell when a controller transfer holds the tables; a
  // command pressed then does nothing.
  std::function<bool()> Busy;

  // The text naming why the last rejected file was refused.
  std::string ErrorString;

 private:
  bool Blocked() const { return running_ || (Busy && Busy()); }

  bool Confirm(const QString& text) const;
  void Warn(const QString& text) const;

  QWidget* parent_;
  bool running_ = false;
};
