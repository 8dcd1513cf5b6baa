// Bevel button: a push button with page-chosen background and caption
// colours, bold caption, never focused by the keyboard.
#pragma once

#include <QColor>
#include <QPushButton>
#include <functional>

class BevelButton : public QPushButton {
  Q_OBJECT
 public:
  explicit BevelButton(const QString& caption = {}, QWidget* parent = nullptr);

  std::function<void()> OnAction;             // pressed (clicked) by the user or by click()

  void SetBackColor(const QColor& c);         // background colour
  QColor BackColor() const;                   // background colour
  void SetTextColor(const QColor& c);         // caption colour
  QColor TextColor() const;                   // caption colour
  void SetBold(bool on);                      // bold caption (default on)
  void SetDisabledLook(const QColor& back, const QColor& text);  // look while disabled (default caption #7F7F7F on #2F2F2F)
  QColor DisabledBackColor() const;           // background while disabled
  QColor DisabledTextColor() const;           // caption colour while disabled

 private:
  void ApplyStyle();                          // rebuilds the style sheet
  QColor back_{0x00, 0x80, 0xFF};
  QColor text_{0xFF, 0xFF, 0xFF};
  QColor disabledBack_{0x2F, 0x2F, 0x2F};
  QColor disabledText_{0x7F, 0x7F, 0x7F};
};
