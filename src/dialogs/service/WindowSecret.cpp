#include "dialogs/service/WindowSecret.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVector>
#include <algorithm>

#include "dialogs/service/ServiceArea.h"
#include "ui/Fonts.h"
#include "ui/ListBox.h"
#include "ui/PageKit.h"
#include "ui/Popup.h"
#include "ui/RoundRect.h"

namespace {

constexpr char ServiceCode[] = "58147396";
constexpr int ListColumns = 16;
constexpr int ListRowHeight = 30;  // eight rows fill the 240-pixel list

const QColor RowColor(Qt::black);
const QColor RowTextColor(Qt::white);
const QColor SelectedRowColor(0x00, 0x80, 0xFF);
const QColor SelectedRowTextColor(Qt::black);

// Width a popup leaves for its item text beside the arrow and the frame.
int PopupTextWidth(Popup* popup) {
  QStyleOptionComboBox opt;
  opt.initFrom(popup);
  opt.rect = QRect(QPoint(0, 0), popup->size());
  return popup->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, popup).width();
}

RoundRect* MakeBox(QWidget* parent, int left, int top, int width, int height) {
  return Kit::MakeGroup(parent, left, top, width, height, 0.5);
}

QLabel* MakeLabel(RoundRect* box, const QString& text, int left, int top, int width, int height) {
  return Kit::MakeLabel(box, text, left, top, width, height, Fonts::System(13), Qt::AlignRight | Qt::AlignVCenter);
}

QPushButton* MakeButton(RoundRect* box, const QString& caption, int left, int top, int width, int height) {
  auto* button = new QPushButton(caption);
  button->setDefault(true);
  box->PlaceChild(button, left, top, width, height);
  return button;
}

}  // namespace

WindowSecret* WindowSecret::instance_ = nullptr;

WindowSecret* WindowSecret::OpenOrRaise() {
  WindowSecret* w = Request();
  w->Show();
  return w;
}

void WindowSecret::CloseIfOpen() {
  WindowSecret* w = instance_;
  if (!w) return;
  w->Close();
  // The main window is closing and nothing of this window is on the stack:
  // delete it now rather than leave it to an event loop that is ending.
  delete w;
}

WindowSecret* WindowSecret::Request() {
  if (!instance_) instance_ = new WindowSecret();
  return instance_;
}

WindowSecret* WindowSecret::Current() { return instance_; }

WindowSecret::WindowSecret()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  // Only the main window decides when the program ends.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(QStringLiteral("Data Show"));
  setFixedSize(1200, 400);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);

  // The code box.
  roundRectangle1_ = MakeBox(this, 50, 30, 450, 50);
  tfSdPassword_ = new QLineEdit;
  tfSdPassword_->setEchoMode(QLineEdit::Password);
  tfSdPassword_->setAlignment(Qt::AlignCenter);
  tfSdPassword_->setFrame(true);
  {
    QPalette p = tfSdPassword_->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    tfSdPassword_->setPalette(p);
  }
  roundRectangle1_->PlaceChild(tfSdPassword_, 143, 43, 195, 24);
  btnSdLogIn_ = MakeButton(roundRectangle1_, QStringLiteral("LogIn"), 380, 45, 80, 22);
  lblSd1_ = MakeLabel(roundRectangle1_, QStringLiteral("Password"), 69, 44, 63, 20);

  // The selection box.
  roundRectangle2_ = MakeBox(this, 539, 30, 611, 50);
  dcbSdArea_ = new Popup;
  roundRectangle2_->PlaceChild(dcbSdArea_, 606, 43, 150, 22);
  dcbSdAddress_ = new Popup;
  roundRectangle2_->PlaceChild(dcbSdAddress_, 849, 43, 150, 22);
  {
    // One font for both popups, wide enough for the longest area name and
    // address.
    QStringList texts;
    for (const char* name : service::AreaNames) texts << QString::fromLatin1(name);
    for (int area = 0; area < service::AreaCount; ++area)
      for (const std::string& s : service::AddressItems(area)) texts << QString::fromStdString(s);
    texts.removeDuplicates();
    const QFont font = Kit::FitWidth(dcbSdArea_->font(), texts, PopupTextWidth(dcbSdArea_));
    dcbSdArea_->setFont(font);
    dcbSdAddress_->setFont(font);
  }
  btnSdShow_ = MakeButton(roundRectangle2_, QStringLiteral("Show"), 1040, 45, 80, 22);
  lblSd2_ = MakeLabel(roundRectangle2_, QStringLiteral("Area"), 563, 44, 33, 20);
  lblSd3_ = MakeLabel(roundRectangle2_, QStringLiteral("Address"), 778, 44, 63, 20);

  // The list box.
  roundRectangle3_ = MakeBox(this, 50, 110, 1100, 260);
  lbxShowData_ = new ListBox;
  roundRectangle3_->PlaceChild(lbxShowData_, 60, 120, 1080, 240);
  lbxShowData_->SetColumnCount(ListColumns);
  lbxShowData_->SetColumnWidths(QList<int>(ListColumns, 0));
  lbxShowData_->setFont(QApplication::font());
  lbxShowData_->setFrameShape(QFrame::NoFrame);
  lbxShowData_->verticalHeader()->setDefaultSectionSize(ListRowHeight);
  // A list that cannot hold every row (the sixteen device-title rows) must
  // still let each one be reached.
  lbxShowData_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  lbxShowData_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lbxShowData_->OnCellBackground = [this](int row, int) { return Lbx_ShowData_CellBackgroundPaint(row); };
  lbxShowData_->OnCellTextColor = [this](int row, int) { return Lbx_ShowData_CellTextPaint(row); };
  Lbx_ShowData_Open();

  connect(btnSdLogIn_, &QPushButton::clicked, this, [this] { Btn_SdLogIn_Action(); }, Qt::DirectConnection);
  dcbSdArea_->OnChange = [this](int i) { Dcb_SdArea_SelectionChanged(i); };
  dcbSdAddress_->OnChange = [this](int i) { Dcb_SdAddress_SelectionChanged(i); };
  connect(btnSdShow_, &QPushButton::clicked, this, [this] { Btn_SdShow_Action(); }, Qt::DirectConnection);

  Opening();
}

WindowSecret::~WindowSecret() {
  if (instance_ == this) instance_ = nullptr;
  // The popups outlive this body; their handlers must not reach back here.
  dcbSdArea_->OnChange = nullptr;
  dcbSdAddress_->OnChange = nullptr;
  lbxShowData_->OnCellBackground = nullptr;
  lbxShowData_->OnCellTextColor = nullptr;
}

bool WindowSecret::Unlocked() const { return !roundRectangle2_->isHidden() && !roundRectangle3_->isHidden(); }

void WindowSecret::Show() {
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void WindowSecret::Close() {
  // Forget the window at once: it is deleted later, and a request made
  // before that must already get a fresh one.
  if (instance_ == this) instance_ = nullptr;
  close();
}

void WindowSecret::closeEvent(QCloseEvent* event) {
  if (instance_ == this) instance_ = nullptr;
  event->accept();
}

void WindowSecret::keyPressEvent(QKeyEvent* event) {
  // Both buttons carry the default mark; Return answers LogIn from the code
  // box and Show anywhere else once the window is unlocked.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    QWidget* f = focusWidget();
    if (Unlocked() && !(f && roundRectangle1_->isAncestorOf(f))) {
      Btn_SdShow_Action();
    } else {
      Btn_SdLogIn_Action();
    }
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void WindowSecret::Opening() {
  sdArea_ = 0;
  sdAddress_ = 0;
  dcbSdArea_->DeleteAllRows();
  QStringList areas;
  for (const char* name : service::AreaNames) areas << QString::fromLatin1(name);
  dcbSdArea_->AddRows(areas);
  dcbSdAddress_->DeleteAllRows();
  FillAddresses();
  dcbSdArea_->SetListIndex(0);
  dcbSdAddress_->SetListIndex(0);
  roundRectangle2_->hide();
  roundRectangle3_->hide();
}

void WindowSecret::FillAddresses() {
  QStringList items;
  for (const std::string& s : service::AddressItems(sdArea_)) items << QString::fromStdString(s);
  dcbSdAddress_->AddRows(items);
}

void WindowSecret::Btn_SdLogIn_Action() {
  // Exactly as typed: a blank before or after the code fails.
  if (tfSdPassword_->text() == QLatin1String(ServiceCode)) {
    roundRectangle2_->show();
    roundRectangle3_->show();
  }
}

void WindowSecret::Dcb_SdArea_SelectionChanged(int index) {
  if (index < 0) return;  // emptied: no area chosen
  sdArea_ = index;
  dcbSdAddress_->DeleteAllRows();
  FillAddresses();
  dcbSdAddress_->SetListIndex(0);
  sdAddress_ = 0;
  dcbSdAddress_->setEnabled(service::AreaHasAddresses(sdArea_));
}

void WindowSecret::Dcb_SdAddress_SelectionChanged(int index) {
  if (index < 0) return;  // emptied while the area changes
  sdAddress_ = index;
}

void WindowSecret::Btn_SdShow_Action() {
  lbxShowData_->DeleteAllRows();
  const service::ByteRange bytes = service::AreaBytes(sdArea_, sdAddress_);
  QVector<QStringList> rows;
  rows.reserve(static_cast<qsizetype>((bytes.size + ListColumns - 1) / ListColumns));
  for (std::size_t p = 0; p < bytes.size; ++p) {
    if (p % ListColumns == 0) rows.append(QStringList());
    rows.back() << QString::fromStdString(service::CellText(p, bytes.data[p]));
  }
  lbxShowData_->SetRows(rows);
  // A new snapshot is read from its first byte.
  lbxShowData_->scrollToTop();
}

void WindowSecret::Lbx_ShowData_Open() {
  for (int c = 0; c < ListColumns; ++c) lbxShowData_->SetColumnAlignment(c, Qt::AlignCenter);
}

QColor WindowSecret::Lbx_ShowData_CellBackgroundPaint(int row) const {
  return lbxShowData_->Selected(row) ? SelectedRowColor : RowColor;
}

QColor WindowSecret::Lbx_ShowData_CellTextPaint(int row) const {
  return lbxShowData_->Selected(row) ? SelectedRowTextColor : RowTextColor;
}
