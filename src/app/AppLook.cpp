/*
 * Sets one look for the whole application: the Fusion style, a dark palette with greys for
 * windows, inputs and buttons, a blue highlight and dimmed disabled texts, then the pages' font
 * family for the toolkit's own texts. The palette and font are set application-wide, so they reach
 * widgets created before or after the call.
 */
#include "app/AppLook.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

#include "ui/Fonts.h"

void ApplyAppLook(QApplication& app) {
  app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, QColor(0x10, 0x10, 0x10));
  dark.setColor(QPalette::AlternateBase, QColor(0x20, 0x20, 0x20));
  dark.setColor(QPalette::Text, Qt::white);
  dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
  dark.setColor(QPalette::ButtonText, Qt::white);
  dark.setColor(QPalette::Highlight, QColor(0x00, 0x80, 0xFF));
  dark.setColor(QPalette::HighlightedText, Qt::white);
  dark.setColor(QPalette::ToolTipBase, QColor(0x20, 0x20, 0x20));
  dark.setColor(QPalette::ToolTipText, Qt::white);
  // Disabled texts get a mid grey, so disabled controls stay readable but stand apart from the
  // white enabled texts.
  dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x60, 0x60, 0x60));
  dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x60, 0x60, 0x60));
  dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x60, 0x60, 0x60));
  QApplication::setPalette(dark);
  // The toolkit's own texts (message boxes, file dialogs) in the face the
  // pages' captions use.
  QFont font = QApplication::font();
  // Only the family changes; the size and weight of the default font are kept.
  font.setFamily(Fonts::SystemFamily());
  QApplication::setFont(font);
}
