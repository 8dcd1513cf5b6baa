// The editor: one main window on the platform's event loop. No command line,
// no settings: every run starts from the factory defaults.
#include <QApplication>

#include "app/AppLook.h"
#include "app/Main.h"

int main(int argc, char** argv) {
  // High-DPI scaling is always on in Qt 6; fractional scale factors are
  // passed through unrounded.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  ApplyAppLook(app);

  // Built and opened (Event_Open) before the event loop runs. Closing it
  // hides it and ends the loop once no handler is left on the stack; it is
  // destroyed here, after the loop.
  Main window;
  window.show();
  return QApplication::exec();
}
