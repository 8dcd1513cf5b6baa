// The service window "Data Show": behind the service code it lists the raw
// bytes of one record, one SysEx message or one whole block of the memory
// image. It only reads the tables. At most one exists at a time.
#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>

class ListBox;
class Popup;
class QLabel;
class QLineEdit;
class QPushButton;
class RoundRect;

class WindowSecret : public QWidget {
  Q_OBJECT

 public:
  // --- What the main window calls -----------------------------------------
  // The unit picture's double-click: shows the open window in front, or
  // creates a fresh, locked one and shows it.
  static WindowSecret* OpenOrRaise();
  // The main window closes: closes and discards the window if one is open;
  // never creates one.
  static void CloseIfOpen();

  // The open window, or a new locked (not yet shown) one when none is open.
  static WindowSecret* Request();
  // The open window; nullptr when none is open. Never creates one.
  static WindowSecret* Current();

  // Visible, restored and in front; modeless. An open window keeps its state.
  void Show();
  // Closes and discards the window with its area, address, list and the
  // entered code; the next Request builds a fresh, locked window.
  void Close();

  ~WindowSecret() override;

  // The chosen area (index of the Area popup) and address (index of the
  // Address popup).
  std::int64_t SdArea() const { return sdArea_; }
  std::int64_t SdAddress() const { return sdAddress_; }

  // Unlocked once the service code has been entered.
  bool Unlocked() const;

  // Controls, by name.
  RoundRect* RoundRectangle1() const { return roundRectangle1_; }
  QLineEdit* Tf_SdPassword() const { return tfSdPassword_; }
  QPushButton* Btn_SdLogIn() const { return btnSdLogIn_; }
  QLabel* Lbl_Sd1() const { return lblSd1_; }
  RoundRect* RoundRectangle2() const { return roundRectangle2_; }
  Popup* Dcb_SdArea() const { return dcbSdArea_; }
  Popup* Dcb_SdAddress() const { return dcbSdAddress_; }
  QPushButton* Btn_SdShow() const { return btnSdShow_; }
  QLabel* Lbl_Sd2() const { return lblSd2_; }
  QLabel* Lbl_Sd3() const { return lblSd3_; }
  RoundRect* RoundRectangle3() const { return roundRectangle3_; }
  ListBox* Lbx_ShowData() const { return lbxShowData_; }

  // Colours of a list row, by whether it is selected.
  QColor Lbx_ShowData_CellBackgroundPaint(int row) const;
  QColor Lbx_ShowData_CellTextPaint(int row) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  WindowSecret();

  void Btn_SdLogIn_Action();
  void Dcb_SdArea_SelectionChanged(int index);
  void Dcb_SdAddress_SelectionChanged(int index);
  void Btn_SdShow_Action();
  void Lbx_ShowData_Open();
  void Opening();

  void FillAddresses();

  static WindowSecret* instance_;

  std::int64_t sdArea_ = 0;
  std::int64_t sdAddress_ = 0;

  RoundRect* roundRectangle1_ = nullptr;
  QLineEdit* tfSdPassword_ = nullptr;
  QPushButton* btnSdLogIn_ = nullptr;
  QLabel* lblSd1_ = nullptr;
  RoundRect* roundRectangle2_ = nullptr;
  Popup* dcbSdArea_ = nullptr;
  Popup* dcbSdAddress_ = nullptr;
  QPushButton* btnSdShow_ = nullptr;
  QLabel* lblSd2_ = nullptr;
  QLabel* lblSd3_ = nullptr;
  RoundRect* roundRectangle3_ = nullptr;
  ListBox* lbxShowData_ = nullptr;
};
