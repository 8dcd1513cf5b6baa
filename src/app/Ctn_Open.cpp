/*
 * Builds the black start page: the logo canvas and a black frame holding twelve white 6-pixel
 * ovals at the places in RingPlaces. Each oval is stored by its number, so OvalNr(n) returns
 * Oval<n> for later recolouring.
 */
#include "app/Ctn_Open.h"

#include <QFrame>

#include "ui/Canvas.h"
#include "ui/Oval.h"

// Top-left corners on a circle of radius 20 around (577, 230), clockwise from the top: index 0 is
// (577, 210) and index 3 is (597, 230).
const std::array<QPoint, 12> Ctn_Open::RingPlaces = {
    QPoint(577, 210), QPoint(587, 213), QPoint(594, 220), QPoint(597, 230), QPoint(594, 240), QPoint(587, 247),
    QPoint(577, 250), QPoint(567, 247), QPoint(560, 240), QPoint(557, 230), QPoint(560, 220), QPoint(567, 213),
};

Ctn_Open::Ctn_Open(QWidget* parent) : QWidget(parent) {
  resize(1160, 675);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setFocusPolicy(Qt::NoFocus);

  quorvelLogo_ = new Canvas(this);
  quorvelLogo_->setGeometry(480, 520, 200, 30);
  quorvelLogo_->setFocusPolicy(Qt::NoFocus);

  // Invisible on the black page; it only holds the ring.
  rectangle1_ = new QFrame(this);
  rectangle1_->setGeometry(548, 200, 64, 64);
  rectangle1_->setStyleSheet(QStringLiteral("QFrame { background: #000000; border: 1px solid #000000; }"));

  // Created Oval12 first, Oval1 last.
  for (int n = 12; n >= 1; --n) {
    auto* o = new Oval(rectangle1_);
    // Page coordinates become frame-local: Oval1 lands at (577, 210) − (548, 200) = (29, 10), and
    // Oval4 at (49, 30), whose 6 pixels stay inside the 64-pixel frame.
    const QPoint p = RingPlaces[static_cast<std::size_t>(n - 1)] - rectangle1_->pos();
    o->setGeometry(p.x(), p.y(), 6, 6);
    o->SetBorderWidth(1);
    o->SetBorderColor(QColor(0xFF, 0xFF, 0xFF));
    o->SetFillColor(QColor(0xFF, 0xFF, 0xFF));
    ovals_[static_cast<std::size_t>(n - 1)] = o;
  }
}
