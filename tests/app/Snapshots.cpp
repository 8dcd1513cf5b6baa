// Renders the main window into PNG files in the folder given as the first
// argument (default "."): the start page before the first tick and halfway
// through the animation, then every page after it, and the FILE/TRANSFER page
// in the connected looks with a preset range chosen; then the pages with every
// title at its full 16 characters and the longest popup items shown, the
// preset list with the keyboard focus, the copy dialog and the service
// window. Runs offscreen.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QPixmap>

#include "LongestTitles.h"
#include "app/AppLook.h"
#include "app/Main.h"
#include "device/Ctn_Trn.h"
#include "dialogs/copy/WindowCopy.h"
#include "dialogs/service/WindowSecret.h"
#include "model/Titles.h"
#include "ui/ListBox.h"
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

  // Titles at their longest, and the longest items of the SWITCH page's
  // popups: an IA switch's "Momentary" action.
  StoreLongestTitles();
  window.DisplayLoad();
  const char* longNames[] = {"long-preset.png", "long-songs.png", "long-switch.png", "long-global.png"};
  for (int page = 1; page < 5; ++page) {
    window.ActMainBtn(page);
    if (page == 3) {
      Ctn_Sw& sw = *window.Ctn_Sw1();
      sw.Dcb_SwProp2()->SetListIndex(2);  // IA
      sw.Dcb_SwProp4()->SetListIndex(1);  // Momentary
    }
    ok = save(longNames[page - 1]) && ok;
  }

  // The preset list holding the keyboard focus, with its ring.
  window.ActMainBtn(1);
  window.activateWindow();
  QApplication::processEvents();
  window.Ctn_Pst1()->Lbx_PstPst()->setFocus(Qt::MouseFocusReason);
  ok = save("long-preset-focused.png") && ok;

  CopyWhat = 0;
  WindowCopy copy;
  copy.show();
  QApplication::processEvents();
  ok = copy.grab().save(out.filePath(QStringLiteral("dialog-copy.png"))) && ok;
  copy.close();

  WindowSecret* service = WindowSecret::Request();
  service->show();
  service->Tf_SdPassword()->setText(QStringLiteral("58147396"));
  service->Btn_SdLogIn()->click();
  service->Dcb_SdArea()->SetListIndex(0);
  service->Dcb_SdAddress()->SetListIndex(0);
  service->Btn_SdShow()->click();
  QApplication::processEvents();
  ok = service->grab().save(out.filePath(QStringLiteral("window-service.png"))) && ok;
  service->Close();
  return ok ? 0 : 1;
}
