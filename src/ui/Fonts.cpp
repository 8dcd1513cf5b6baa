#include "ui/Fonts.h"

#include <QApplication>
#include <QFontDatabase>

namespace Fonts {

namespace {
// "Consolas" where it is installed; otherwise a face known to be monospaced,
// chosen by name: left to the font matcher, some desktops answer with a face
// that is not fixed-pitch.
QString MonospaceFamily() {
  static const QString family = [] {
    for (const QString& name : {QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono")})
      if (QFontDatabase::hasFamily(name)) return name;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  }();
  return family;
}
}  // namespace

QString SystemFamily() {
  // The caption boxes were measured for a face with Arial's metrics; the
  // desktop's own face here (DejaVu Sans) is about an eighth wider.
  static const QString family = [] {
    const QString metricMatch = QStringLiteral("Liberation Sans");
    return QFontDatabase::hasFamily(metricMatch) ? metricMatch : QApplication::font().family();
  }();
  return family;
}

bool HasSystemFace() { return SystemFamily() == QLatin1String("Liberation Sans"); }

QFont Consolas(int size, bool bold) {
  QFont f(MonospaceFamily());
  f.setStyleHint(QFont::Monospace, QFont::PreferMatch);
  f.setFixedPitch(true);
  f.setPixelSize(size);
  f.setBold(bold);
  return f;
}

QFont System(int size, bool bold, bool italic) {
  QFont f = QApplication::font();
  f.setFamily(SystemFamily());
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(size);
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

}  // namespace Fonts
