// Renders the main window into PNG files in the folder given as the first
// argument (default "."): the start page before the first tick and halfway
// through the animation, then every page after it, and the FILE/TRANSFER page
// in the connected looks with a preset range chosen. Runs offscreen.
#include <QApplication>
#include <QDir>
#include <QPixmap>

#include "app/AppLook.h"
#include "app/Main.h"
#include "device/Ctn_Trn.h"
#include "ui/Popup.h"
#include "ui/Timer.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ApplyAppLook(app);
  const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));

  Main window;
  window.show();
  auto save = [&](const char* name) {
    QApplication::processEvents();
    return window.grab().save(out.filePath(QString::fromLatin1(name)));
  };
  bool ok = save("start.png");
  for (int i = 0; i < 6; ++i) window.tmr_Open()->Tick();
  ok = save("start-turning.png") && ok;
  for (int i = 6; i < 24; ++i) window.tmr_Open()->Tick();
  const char* names[] = {"page-transfer.png", "page-preset.png", "page-songs.png", "page-switch.png",
                         "page-global.png"};
  for (int page = 0; page < 5; ++page) {
    window.ActMainBtn(page);
    ok = save(names[page]) && ok;
  }

  // The looks of a controller in normal mode, with a range of presets.
  Ctn_Trn& t = *window.Ctn_Trn1();
  t.EnBtnNew = t.EnBtnOpen = t.EnBtnLoad = t.EnBtnSave = t.EnBtnDump = true;
  t.Dcb_Dump1()->SetListIndex(1);
  t.Dcb_Dump3()->SetListIndex(99);
  t.ControlBtn();
  t.SetLamp(0x0080FF);
  t.SetStatus("Connected   SN:A120345  FW: 3.01");
  t.SetPercent("42 %");
  t.SetProgress(42);
  window.ActMainBtn(0);
  ok = save("page-transfer-connected.png") && ok;
  return ok ? 0 : 1;
}
