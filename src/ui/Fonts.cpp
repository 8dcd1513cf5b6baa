#include "ui/Fonts.h"

#include <QApplication>

namespace Fonts {

QFont Consolas(int size, bool bold) {
  QFont f(QStringLiteral("Consolas"));
  f.setStyleHint(QFont::Monospace, QFont::PreferMatch);
  f.setFixedPitch(true);
  f.setPixelSize(size);
  f.setBold(bold);
  return f;
}

QFont System(int size, bool bold, bool italic) {
  QFont f = QApplication::font();
  f.setPixelSize(size);
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

}  // namespace Fonts
