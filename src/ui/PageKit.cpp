/*
 * Builds and lays out page controls. Widgets are placed through a RoundRect parent's PlaceChild or
 * by plain geometry, pages and bordered groups get a black fill and no focus, and labels get white
 * text with captions fitted to their boxes. FitWidth shrinks a font a pixel at a time until the
 * texts fit, and after RecordShrunkTexts every shrink is logged for ShrunkTexts. Latin-1
 * conversion and selection checks complete the kit.
 */
#include "ui/PageKit.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

#include "ui/Fonts.h"
#include "ui/ListBox.h"
#include "ui/Popup.h"
#include "ui/RoundRect.h"

namespace Kit {

// A RoundRect parent places the child itself through PlaceChild; any other parent gets the
// rectangle as the widget's geometry.
void Place(QWidget* w, QWidget* parent, int left, int top, int width, int height) {
  if (auto* group = qobject_cast<RoundRect*>(parent))
    group->PlaceChild(w, left, top, width, height);
  else
    w->setGeometry(left, top, width, height);
}

void SetUpPage(QWidget* page) {
  page->resize(1160, 675);
  page->setAutoFillBackground(true);
  QPalette pal = page->palette();
  pal.setColor(QPalette::Window, Black);
  page->setPalette(pal);
  page->setFocusPolicy(Qt::NoFocus);
}

RoundRect* MakeGroup(QWidget* parent, int left, int top, int width, int height, double border, double corner) {
  auto* r = new RoundRect(parent);
  r->SetFillColor(Black);
  r->SetBorderColor(White);
  r->SetBorderWidth(border);
  r->SetCornerSize(corner, corner);
  r->setFocusPolicy(Qt::NoFocus);
  Place(r, parent, left, top, width, height);
  return r;
}

namespace {
// Kept only while asked for: the strip fits its text on every repaint.
bool g_recordShrunk = false;
QStringList g_shrunk;
}  // namespace

// Never goes below floor, and a font already at or below it comes back unchanged; empty texts
// always fit. Example: at 14 px the widest text is 120 px for a width of 100, so the font drops to
// 13, 12, and so on until every text fits.
QFont FitWidth(QFont font, const QStringList& texts, int width, int floor) {
  const int asked = font.pixelSize();
  for (;;) {
    const QFontMetrics m(font);
    const bool fits =
        std::all_of(texts.begin(), texts.end(), [&](const QString& t) { return m.horizontalAdvance(t) <= width; });
    if (fits || font.pixelSize() <= floor) break;
    font.setPixelSize(font.pixelSize() - 1);
  }
  // Logged only while recording is on and the font actually shrank, with the texts, the final
  // size, the asked size and the width.
  if (g_recordShrunk && font.pixelSize() < asked)
    g_shrunk << QStringLiteral("\"%1\" %2 px for %3 in %4 px")
                    .arg(texts.join(QStringLiteral("\", \"")))
                    .arg(font.pixelSize())
                    .arg(asked)
                    .arg(width);
  return font;
}

const QStringList& ShrunkTexts() { return g_shrunk; }

void RecordShrunkTexts() {
  g_shrunk.clear();
  g_recordShrunk = true;
}

namespace {
const char* const kCaptionBox = "kitCaptionBox";
}  // namespace

// The first call stores the label's geometry as its caption box, so later calls measure against
// that box and not against a rectangle an earlier call widened.
void FitCaption(QLabel* l, const QFont& font) {
  QRect box = l->property(kCaptionBox).toRect();
  if (!box.isValid()) {
    box = l->geometry();
    l->setProperty(kCaptionBox, box);
  }
  // Only the text before the first carriage return is measured.
  const QString text = l->text().section(QLatin1Char('\r'), 0, 0);
  if (!Fonts::HasSystemFace()) {
    l->setFont(FitWidth(font, {text}, box.width()));
    l->setGeometry(box);
    return;
  }
  // In the system face a few captions are still a little wider than the box
  // measured for them; they keep their size and take the blank beside it.
  l->setFont(font);
  // Example: a 130 px text in a 120 px box gives extra 10. Right-aligned, the box grows 10 to the
  // left; centred, it grows 5 on each side; otherwise it grows 10 to the right.
  const int extra = std::max(0, QFontMetrics(font).horizontalAdvance(text) - box.width());
  QRect r = box;
  const Qt::Alignment h = l->alignment() & Qt::AlignHorizontal_Mask;
  if (h & Qt::AlignRight)
    r.setLeft(box.left() - extra);
  else if (h & Qt::AlignHCenter)
    r.adjust(-extra / 2, 0, extra - extra / 2, 0);
  else
    r.setRight(box.right() + extra);
  l->setGeometry(r);
}

QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width, int height, QFont font,
                  Qt::Alignment align) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(align);
  l->setWordWrap(false);
  l->setAutoFillBackground(false);
  l->setTextInteractionFlags(Qt::NoTextInteraction);
  l->setFocusPolicy(Qt::NoFocus);
  SetTextColor(l, White);
  Place(l, parent, left, top, width, height);
  FitCaption(l, font);
  return l;
}

void SetTextColor(QLabel* l, const QColor& c) {
  QPalette pal = l->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    pal.setColor(group, QPalette::WindowText, c);
  l->setPalette(pal);
}

QString Latin(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

QStringList Latin(const std::vector<std::string>& items) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& s : items) out << Latin(s);
  return out;
}

// An index counts only within 0..RowCount()-1, so an empty list never has a selection.
bool HasSelection(const Popup* p) {
  const int i = p->ListIndex();
  return i >= 0 && i <= p->RowCount() - 1;
}

bool HasSelection(const ListBox* l) {
  const int i = l->ListIndex();
  return i >= 0 && i <= l->RowCount() - 1;
}

}  // namespace Kit
