// The start page: the maker's logo and a ring of twelve ovals that the start
// animation shades while the program starts. It handles no event itself.
#pragma once

#include <QWidget>
#include <array>

class Canvas;
class Oval;
class QFrame;

class Ctn_Open : public QWidget {
  Q_OBJECT

 public:
  explicit Ctn_Open(QWidget* parent = nullptr);

  Canvas* Quorvel_Logo() const { return quorvelLogo_; }
  QFrame* Rectangle1() const { return rectangle1_; }
  // Oval(n) is the control `Oval<n>`, n = 1..12, Oval1 at the top of the
  // ring and the numbers rising clockwise.
  Oval* OvalNr(int n) const { return ovals_.at(static_cast<std::size_t>(n - 1)); }
  Oval* Oval1() const { return OvalNr(1); }
  Oval* Oval2() const { return OvalNr(2); }
  Oval* Oval3() const { return OvalNr(3); }
  Oval* Oval4() const { return OvalNr(4); }
  Oval* Oval5() const { return OvalNr(5); }
  Oval* Oval6() const { return OvalNr(6); }
  Oval* Oval7() const { return OvalNr(7); }
  Oval* Oval8() const { return OvalNr(8); }
  Oval* Oval9() const { return OvalNr(9); }
  Oval* Oval10() const { return OvalNr(10); }
  Oval* Oval11() const { return OvalNr(11); }
  Oval* Oval12() const { return OvalNr(12); }

  // Page coordinates of the ring's ovals, index n - 1 for Oval<n>.
  static const std::array<QPoint, 12> RingPlaces;

 private:
  Canvas* quorvelLogo_ = nullptr;
  QFrame* rectangle1_ = nullptr;
  std::array<Oval*, 12> ovals_{};
};
