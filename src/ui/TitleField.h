// Title field: a one-line text field of at most 16 characters, centred, not a
// tab stop, into which Tab is never typed. OnKeyUp comes from real key
// releases only, never from SetText; OnUserEdited comes from every user edit
// (typing, paste, cut, undo) and is where titles are stored.
#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>

class TitleField : public QLineEdit {
  Q_OBJECT
 public:
  explicit TitleField(QWidget* parent = nullptr);  // max 16, centred, "Consolas" 14, black on white

  std::function<void(int key, const QString& text)> OnKeyUp;  // a key was released (auto-repeat excluded); text = the key's text
  std::function<void(const QString& text)> OnUserEdited;       // the user changed the text; argument = whole new text

  void SetText(const QString& text);  // sets the text from code: raises neither event

 protected:
  bool event(QEvent* e) override;     // swallows Tab and Backtab
  void keyReleaseEvent(QKeyEvent* e) override;
};
