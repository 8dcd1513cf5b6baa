#include "ui/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <algorithm>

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

// Consolas' advance: 1126 of its 2048 units per em. The popups, list columns
// and title fields were measured for it.
constexpr double kConsolasAdvance = 1126.0 / 2048.0;
// A face squeezed further than this would be hard to read; it keeps this width.
constexpr int kNarrowestStretch = 80;

// The horizontal stretch (percent) that gives the monospaced face Consolas'
// advance: the usual stand-in, DejaVu Sans Mono (0.60 em), would otherwise
// run about a tenth wider and cut the longest texts off at their right
// edge. Consolas itself, and a face no wider than it, stay as they are.
int MonospaceStretch() {
  static const int stretch = [] {
    if (MonospaceFamily() == QLatin1String("Consolas")) return 100;
    QFont f(MonospaceFamily());
    f.setStyleHint(QFont::Monospace, QFont::PreferMatch);
    f.setFixedPitch(true);
    constexpr int em = 100;
    f.setPixelSize(em);
    const QString digits = QStringLiteral("0123456789");
    const qreal advance = QFontMetricsF(f).horizontalAdvance(digits) / digits.size() / em;
    if (advance <= kConsolasAdvance) return 100;
    return std::clamp(qRound(100.0 * kConsolasAdvance / advance), kNarrowestStretch, 100);
  }();
  return stretch;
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
  // FreeType applies the stretch as a transform where the face has no
  // condensed cut: the glyphs stay hinted and crisp, only narrower.
  if (const int stretch = MonospaceStretch(); stretch != 100) f.setStretch(stretch);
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
