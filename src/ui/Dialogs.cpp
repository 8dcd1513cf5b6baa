#include "ui/Dialogs.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>

namespace Dialogs {

// A box has no title. Left empty, the window system is given the program's
// name instead; a blank is shown as nothing.
const QString kNoTitle = QStringLiteral(" ");

namespace {
Responder* g_current = nullptr;

// First extension named by a filter such as "Qvd File (*.qvd)".
QString FilterSuffix(const QString& filter) {
  const auto m = QRegularExpression(QStringLiteral(R"(\*\.([A-Za-z0-9_]+))")).match(filter);
  return m.hasMatch() ? m.captured(1) : QString();
}

// Records a call and lets the test react before the answer is taken.
// onShown gets its own copy: a handler that shows another dialog appends to
// `shown`, which would leave a reference into the vector dangling.
void Record(Responder& r, const Shown& s) {
  r.shown.push_back(s);
  if (r.onShown) {
    const Shown copy = s;
    r.onShown(copy);
  }
}

QString NextFile(Responder& r) {
  if (r.files.empty()) return {};
  QString f = r.files.front();
  r.files.pop_front();
  return f;
}
}  // namespace

Responder::Responder() : previous_(g_current) { g_current = this; }
Responder::~Responder() { g_current = previous_; }
Responder* Responder::Current() { return g_current; }

Answer Message(const QString& text, Buttons buttons, Icon icon, QWidget* parent) {
  if (Responder* r = Responder::Current()) {
    Shown s;
    s.kind = Shown::Kind::Message;
    s.text = text;
    s.icon = icon;
    s.buttons = buttons;
    Record(*r, s);
    if (r->answers.empty()) return Answer::Ok;
    Answer a = r->answers.front();
    r->answers.pop_front();
    // A box with OK only cannot be cancelled.
    return buttons == Buttons::Ok ? Answer::Ok : a;
  }
  QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::Information, QString(), text,
                  buttons == Buttons::Ok ? QMessageBox::Ok : (QMessageBox::Ok | QMessageBox::Cancel), parent);
  box.setDefaultButton(QMessageBox::Ok);
  box.setWindowTitle(kNoTitle);
  const int res = box.exec();
  return res == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

QString GetOpenFile(const QString& filter, QWidget* parent, const QString& caption) {
  if (Responder* r = Responder::Current()) {
    Shown s;
    s.kind = Shown::Kind::OpenFile;
    s.text = caption;
    s.filter = filter;
    Record(*r, s);
    return NextFile(*r);
  }
  QFileDialog dlg(parent, caption, QString(), filter);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return dlg.selectedFiles().constFirst();
}

QString GetSaveFile(const QString& filter, const QString& defaultName, QWidget* parent, const QString& caption) {
  if (Responder* r = Responder::Current()) {
    Shown s;
    s.kind = Shown::Kind::SaveFile;
    s.text = caption;
    s.filter = filter;
    s.defaultName = defaultName;
    Record(*r, s);
    QString f = NextFile(*r);
    // As the real dialog does with its default suffix.
    const QString suffix = FilterSuffix(filter);
    if (!f.isEmpty() && !suffix.isEmpty() && QFileInfo(f).suffix().isEmpty()) f += QLatin1Char('.') + suffix;
    return f;
  }
  QFileDialog dlg(parent, caption, QString(), filter);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  dlg.setDefaultSuffix(FilterSuffix(filter));
  if (!defaultName.isEmpty()) dlg.selectFile(defaultName);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return dlg.selectedFiles().constFirst();
}

QAction* ExecMenu(QMenu& menu, const QPoint& globalPos) {
  if (Responder* r = Responder::Current()) {
    Shown s;
    s.kind = Shown::Kind::Menu;
    for (QAction* a : menu.actions())
      if (!a->isSeparator()) s.menuItems << a->text();
    Record(*r, s);
    if (r->menuChoices.empty()) return nullptr;
    const QString want = r->menuChoices.front();
    r->menuChoices.pop_front();
    for (QAction* a : menu.actions())
      if (!a->isSeparator() && a->isEnabled() && a->text() == want) return a;
    return nullptr;
  }
  return menu.exec(globalPos);
}

}  // namespace Dialogs
