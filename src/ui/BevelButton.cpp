/*
 * A push button with a bevelled border in chosen colours. Each colour setter stores its colour and
 * rebuilds the whole style sheet through ApplyStyle, so the enabled, pressed and disabled looks
 * all come from the four stored colours. A click is passed on to OnAction when one is set.
 */
#include "ui/BevelButton.h"

BevelButton::BevelButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  // Keyboard focus is refused and the button is never a dialog's default, so Return does not press
  // it.
  setFocusPolicy(Qt::NoFocus);
  setAutoDefault(false);
  setDefault(false);
  SetBold(true);
  ApplyStyle();
  // The direct connection runs OnAction inside the clicked signal, also after click() from code.
  connect(this, &QPushButton::clicked, this, [this] {
    if (OnAction) OnAction();
  }, Qt::DirectConnection);
}

void BevelButton::SetBackColor(const QColor& c) {
  back_ = c;
  ApplyStyle();
}

QColor BevelButton::BackColor() const { return back_; }

void BevelButton::SetTextColor(const QColor& c) {
  text_ = c;
  ApplyStyle();
}

QColor BevelButton::TextColor() const { return text_; }

void BevelButton::SetBold(bool on) {
  QFont f = font();
  f.setBold(on);
  setFont(f);
}

void BevelButton::SetDisabledLook(const QColor& back, const QColor& text) {
  disabledBack_ = back;
  disabledText_ = text;
  ApplyStyle();
}

QColor BevelButton::DisabledBackColor() const { return disabledBack_; }

QColor BevelButton::DisabledTextColor() const { return disabledText_; }

void BevelButton::ApplyStyle() {
  // A flat fill with a light top-left and dark bottom-right edge (the bevel);
  // pressed, the edges swap. The disabled look is explicit: a style sheet
  // would otherwise keep the enabled colours on a button disabled through its
  // group.
  const QString n = back_.name(QColor::HexRgb);
  const QString t = text_.name(QColor::HexRgb);
  // The edges come from the background: lighter(150) for the top-left, darker(170) for the
  // bottom-right, darker(120) for the pressed face.
  const QString lt = back_.lighter(150).name(QColor::HexRgb);
  const QString dk = back_.darker(170).name(QColor::HexRgb);
  const QString pr = back_.darker(120).name(QColor::HexRgb);
  const QString db = disabledBack_.name(QColor::HexRgb);
  const QString dt = disabledText_.name(QColor::HexRgb);
  const QString dlt = disabledBack_.lighter(150).name(QColor::HexRgb);
  const QString ddk = disabledBack_.darker(170).name(QColor::HexRgb);
  setStyleSheet(QStringLiteral(
                    "QPushButton { background-color: %1; color: %2; border-style: solid; border-width: 1px;"
                    " border-color: %3 %4 %4 %3; border-radius: 2px; padding: 0px; }"
                    "QPushButton:pressed { background-color: %5; border-color: %4 %3 %3 %4; }"
                    "QPushButton:disabled { background-color: %6; color: %7; border-color: %8 %9 %9 %8; }")
                    .arg(n, t, lt, dk, pr, db, dt, dlt, ddk));
}
