// The editor: one main window on the platform's event loop. No command line,
// no settings: every run starts from the factory defaults.
#include <QApplication>
#include <QIcon>

#include "app/AppLook.h"
#include "app/Main.h"
#include "datafile/WholeFile.h"

int main(int argc, char** argv) {
  // Before anything is written (Qt's own messages to a redirected stderr
  // too): a write past the file-size limit then fails instead of ending the
  // program.
  kzp::IgnoreFileSizeSignal();
  // High-DPI scaling is always on in Qt 6; fractional scale factors are
  // passed through unrounded.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  // The desktop matches the window to its menu entry by this name (the
  // installed .desktop file without its suffix).
  QGuiApplication::setDesktopFileName(QStringLiteral("com.quorvel.kzp4editor"));
  QIcon icon;
  for (int size : {48, 128, 256}) icon.addFile(QStringLiteral(":/icons/kzp4-editor-%1.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(icon);
  ApplyAppLook(app);

  // Built and opened (Event_Open) before the event loop runs. Closing it
  // hides it and ends the loop once no handler is left on the stack; it is
  // destroyed here, after the loop.
  Main window;
  window.show();
  return QApplication::exec();
}
