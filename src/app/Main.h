// The main window: the strip of page buttons, status line, percent label,
// progress bar, connection lamp and unit picture along the top, and the page
// panel with the six pages below it. It is the one way pages reach each other
// (MainApi) and the owner of start-up, page switching and shut-down.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "app/MainApi.h"
#include "pages/preset/Ctn_Pst.h"
#include "pages/songs/Ctn_Ss.h"
#include "pages/switch/Ctn_Sw.h"

class BevelButton;
class Canvas;
class Ctn_Glb;
class Ctn_Open;
class Ctn_Trn;
class QCloseEvent;
class QStackedWidget;
class Timer;

class Main : public QWidget, public MainApi {
  Q_OBJECT

 public:
  // Builds the window with every control and page, then runs Event_Open;
  // the first tick of any timer comes from the event loop afterwards.
  explicit Main(QWidget* parent = nullptr);
  ~Main() override;

  // Page numbers: index of the panel in Pnl_Main and, for 0..4, of the
  // page button in SelBtn_Mn.
  enum Page : std::int64_t { PageTrn = 0, PagePst = 1, PageSs = 2, PageSw = 3, PageGlb = 4, PageOpen = 5 };

  // Shows page a (0..5) and lights its button; 5 lights none.
  void ActMainBtn(std::int64_t a);
  // Ends the start display: shows the strip's controls and the PRESET page.
  void DisplayInitial();
  void tmr_Open_Action();
  void Event_Open();
  void Event_Close();
  void Unit_Logo_DoubleClick(std::int64_t x, std::int64_t y);
  void Btn_MainPst_Action() { ActMainBtn(PagePst); }
  void Btn_MainSs_Action() { ActMainBtn(PageSs); }
  void Btn_MainSw_Action() { ActMainBtn(PageSw); }
  void Btn_MainGlb_Action() { ActMainBtn(PageGlb); }
  void Btn_MainTrn_Action() { ActMainBtn(PageTrn); }

  // Refresh methods for the pages.
  void ChangePstTtl(std::int64_t a) override;
  void ChangeSetTtl(std::int64_t a) override;
  void ChangeSwTtl(std::int64_t a) override;
  void ChangeDev(std::int64_t a) override;
  void ChangeSngPis(std::int64_t n) override;
  void DisplayNew() override;
  void DisplayLoad() override;
  void EnBtnRr(std::int64_t a) override;
  void ResetConnect() override;

  // Controls.
  QStackedWidget* Pnl_Main() const { return pnlMain_; }
  Ctn_Trn* Ctn_Trn1() const { return ctnTrn1_; }
  Ctn_Pst* Ctn_Pst1() const { return ctnPst1_; }
  Ctn_Sw* Ctn_Sw1() const { return ctnSw1_; }
  Ctn_Glb* Ctn_Glb1() const { return ctnGlb1_; }
  Ctn_Ss* Ctn_Ss1() const { return ctnSs1_; }
  Ctn_Open* Ctn_Open1() const { return ctnOpen1_; }
  QLabel* Lbl_Status() override { return lblStatus_; }
  QLabel* Lbl_Percent() override { return lblPercent_; }
  QLabel* Lbl_percent() const { return lblPercent_; }
  Canvas* Unit_Logo() const { return unitLogo_; }
  QProgressBar* ProgressBar1() override { return progressBar1_; }
  RoundRect* Rr_Connect() override { return rrConnect_; }
  RoundRect* Rr_Btn() const { return rrBtn_; }
  BevelButton* Btn_MainPst() const { return btnMainPst_; }
  BevelButton* Btn_MainSs() const { return btnMainSs_; }
  BevelButton* Btn_MainSw() const { return btnMainSw_; }
  BevelButton* Btn_MainGlb() const { return btnMainGlb_; }
  BevelButton* Btn_MainTrn() const { return btnMainTrn_; }
  Timer* tmr_Open() const { return tmrOpen_; }

  // Start animation state: the grey index Oval12 gets on the next tick, and
  // the ticks handled so far.
  std::int64_t StartColor = 0;
  std::int64_t StartCnt = 0;


  // Grey level of the start animation's grey table, index 0..11.
  static constexpr int Grey(int index) { return 250 - 20 * index; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void fillRegistries();
  void resetPstRows();
  void resetSsRows();
  void resetSwRows();

  QStackedWidget* pnlMain_ = nullptr;
  Ctn_Trn* ctnTrn1_ = nullptr;
  Ctn_Pst* ctnPst1_ = nullptr;
  Ctn_Sw* ctnSw1_ = nullptr;
  Ctn_Glb* ctnGlb1_ = nullptr;
  Ctn_Ss* ctnSs1_ = nullptr;
  Ctn_Open* ctnOpen1_ = nullptr;
  QLabel* lblStatus_ = nullptr;
  QLabel* lblPercent_ = nullptr;
  Canvas* unitLogo_ = nullptr;
  QProgressBar* progressBar1_ = nullptr;
  RoundRect* rrConnect_ = nullptr;
  RoundRect* rrBtn_ = nullptr;
  BevelButton* btnMainPst_ = nullptr;
  BevelButton* btnMainSs_ = nullptr;
  BevelButton* btnMainSw_ = nullptr;
  BevelButton* btnMainGlb_ = nullptr;
  BevelButton* btnMainTrn_ = nullptr;
  Timer* tmrOpen_ = nullptr;
};
