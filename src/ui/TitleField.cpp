#include "ui/TitleField.h"

#include <QKeyEvent>

#include "ui/Fonts.h"

TitleField::TitleField(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(16);
  setAlignment(Qt::AlignCenter);
  setFocusPolicy(Qt::ClickFocus);  // focus by click or from code, never by Tab
  setFont(Fonts::Consolas(14));
  QPalette pal = palette();
  pal.setColor(QPalette::Text, Qt::black);
  pal.setColor(QPalette::Base, Qt::white);
  setPalette(pal);
  // textEdited comes from user edits only (typing, paste, cut, undo, redo),
  // and only when the text changed; setText never raises it.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (OnUserEdited) OnUserEdited(text);
  }, Qt::DirectConnection);
}

void TitleField::SetText(const QString& text) {
  setText(text);  // emits textChanged, never textEdited
}

bool TitleField::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      e->accept();
      return true;  // neither typed nor moving the focus
    }
  }
  return QLineEdit::event(e);
}

void TitleField::keyReleaseEvent(QKeyEvent* e) {
  QLineEdit::keyReleaseEvent(e);
  if (e->isAutoRepeat()) return;
  if (OnKeyUp) OnKeyUp(e->key(), e->text());
}
