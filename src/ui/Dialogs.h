// The one seam for everything modal: message boxes, file dialogs and popup
// (contextual) menus. Production shows the real Qt dialogs; a test installs a
// Dialogs::Responder, which answers from queues and records what was shown, so
// no modal loop runs.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace Dialogs {

enum class Icon { Warning, Information };  // icon of a message box
enum class Buttons { Ok, OkCancel };        // buttons of a message box
enum class Answer { Ok, Cancel };           // the button that closed a message box

// What a dialog call showed, as recorded by a Responder.
struct Shown {
  enum class Kind { Message, OpenFile, SaveFile, Menu };
  Kind kind = Kind::Message;              // which call was made
  QString text;                           // message text, or file dialog caption
  Icon icon = Icon::Information;          // message box icon
  Buttons buttons = Buttons::Ok;          // message box buttons
  QString filter;                         // file dialog's one filter, e.g. "Qvd File (*.qvd)"
  QString defaultName;                    // save dialog's proposed file name
  QStringList menuItems;                  // texts of the menu's actions, in order
};

// The title of a message box: it shows none.
extern const QString kNoTitle;

// Shows a modal message box with no title; returns the button pressed (Ok for
// a box with OK only).
Answer Message(const QString& text, Buttons buttons, Icon icon, QWidget* parent = nullptr);

// Asks for an existing file with one filter; returns the path, or "" when cancelled.
QString GetOpenFile(const QString& filter, QWidget* parent = nullptr, const QString& caption = {});

// Asks for a file to write with one filter (its extension is appended when the
// name has none; an existing file is confirmed); returns the path or "".
QString GetSaveFile(const QString& filter, const QString& defaultName = {}, QWidget* parent = nullptr,
                    const QString& caption = {});

// Pops up a menu at a global position; returns the chosen action or nullptr.
QAction* ExecMenu(QMenu& menu, const QPoint& globalPos);

// Test stand-in for the user. While one is alive (the newest one wins), every
// call above is answered by it: the next queued answer, or the default when the
// queue is empty (Ok / "" / no menu item). Not for production code.
class Responder {
 public:
  Responder();                                // installs itself
  ~Responder();                               // restores the previous responder (or production)
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;

  std::deque<Answer> answers;                 // answers for Message, front first
  std::deque<QString> files;                  // paths for GetOpenFile / GetSaveFile, front first
  std::deque<QString> menuChoices;            // text of the menu item to choose ("" = none)
  std::vector<Shown> shown;                   // every call answered, in order
  std::function<void(const Shown&)> onShown;  // runs before the answer is taken (may queue one)

  // Internal: the responder in charge, or nullptr in production.
  static Responder* Current();

 private:
  Responder* previous_ = nullptr;
};

}  // namespace Dialogs
