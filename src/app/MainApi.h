// What the pages may ask of the main window. Pages never call one another:
// a change that another page must show goes through these methods, and the
// device link writes the main window's status controls directly.
#pragma once

#include <cstdint>

class QLabel;
class QProgressBar;
class RoundRect;

class MainApi {
 public:
  virtual ~MainApi() = default;

  virtual void ChangePstTtl(std::int64_t a) = 0;
  virtual void ChangeSetTtl(std::int64_t a) = 0;
  virtual void ChangeSwTtl(std::int64_t a) = 0;
  virtual void ChangeDev(std::int64_t a) = 0;
  virtual void ChangeSngPis(std::int64_t n) = 0;
  virtual void DisplayNew() = 0;
  virtual void DisplayLoad() = 0;
  virtual void EnBtnRr(std::int64_t a) = 0;
  virtual void ResetConnect() = 0;

  // Status controls of the main window.
  virtual QLabel* Lbl_Status() = 0;
  virtual QLabel* Lbl_Percent() = 0;
  virtual QProgressBar* ProgressBar1() = 0;
  virtual RoundRect* Rr_Connect() = 0;
};

// The main window's single instance; set while it exists.
inline MainApi* MainWnd = nullptr;
