// Title bytes and characters (Latin1) and the fonts pages ask for.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <string>

#include "ui/Fonts.h"
#include "ui/Latin1.h"

namespace {

TEST(Latin1, EveryByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    const QChar c = Latin1::FromByte(static_cast<std::uint8_t>(b));
    EXPECT_EQ(c.unicode(), b);
    EXPECT_EQ(Latin1::ToByte(c), b);
  }
  EXPECT_EQ(Latin1::ToByte(QChar(0x20AC)), 42);  // euro sign: not Latin-1
}

struct TypedCase {
  char16_t ch;
  std::uint8_t byte;
};

class Latin1Typed : public ::testing::TestWithParam<TypedCase> {};

TEST_P(Latin1Typed, StoredAsItselfOnlyFrom32To122) {
  EXPECT_EQ(Latin1::TypedByte(QChar(GetParam().ch)), GetParam().byte);
}

INSTANTIATE_TEST_SUITE_P(Chars, Latin1Typed,
                         ::testing::Values(TypedCase{u' ', 32}, TypedCase{u'A', 65}, TypedCase{u'z', 122},
                                           TypedCase{u'{', 42}, TypedCase{u'~', 42}, TypedCase{0x1F, 42},
                                           TypedCase{0x00, 42}, TypedCase{0xE9, 42}, TypedCase{0x20AC, 42},
                                           TypedCase{u'*', 42}, TypedCase{u'0', 48}, TypedCase{0x7F, 42}),
                         [](const auto& info) { return std::string("u").append(std::to_string(int(info.param.ch))); });

TEST(Latin1, TypedToBytesPadsAndCuts) {
  std::array<std::uint8_t, 16> out{};
  out.fill(0xFF);
  Latin1::TypedToBytes(QStringLiteral("Ab\u00e9~"), out.data(), out.size());
  EXPECT_EQ(out[0], 'A');
  EXPECT_EQ(out[1], 'b');
  EXPECT_EQ(out[2], 42);
  EXPECT_EQ(out[3], 42);
  for (std::size_t i = 4; i < 16; ++i) EXPECT_EQ(out[i], 32);
  Latin1::TypedToBytes(QStringLiteral("0123456789ABCDEFGHIJ"), out.data(), out.size());
  EXPECT_EQ(out[15], 'F');
}

TEST(Latin1, FromBytesKeepsEveryByte) {
  const std::uint8_t bytes[] = {' ', 'H', 0xE9, 0x00, 0xFF, ' '};
  const QString s = Latin1::FromBytes(bytes, sizeof bytes);
  ASSERT_EQ(s.size(), 6);
  EXPECT_EQ(s.at(2).unicode(), 0xE9);
  EXPECT_EQ(s.at(3).unicode(), 0);
  EXPECT_EQ(s.at(4).unicode(), 0xFF);
  const std::uint8_t title[] = {' ', ' ', 'C', 'l', 'e', 'a', 'n', ' ', ' '};
  EXPECT_EQ(Latin1::TrimmedFromBytes(title, sizeof title), QStringLiteral("Clean"));
}

TEST(Fonts, ConsolasFallsBackToAMonospaceFace) {
  const QFont f = Fonts::Consolas(14, true);
  EXPECT_EQ(f.pixelSize(), 14);
  EXPECT_TRUE(f.bold());
  const QFontInfo info(f);
  EXPECT_TRUE(info.fixedPitch()) << "resolved to " << info.family().toStdString();
}

// Width of the ink of text drawn in font: what a user sees, not what the
// metrics claim.
int InkWidth(const QFont& font, const QString& text) {
  QImage img(600, 60, QImage::Format_RGB32);
  img.fill(Qt::black);
  {
    QPainter p(&img);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(10, 40, text);
  }
  int left = img.width(), right = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) > 64) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return right - left + 1;
}

// The boxes were measured for Consolas' advance, 0.55 em; its stand-in
// (DejaVu Sans Mono, 0.60 em) is drawn narrower to match, at the asked size
// and height, in regular and bold.
TEST(Fonts, ConsolasKeepsItsAdvance) {
  const QString digits = QStringLiteral("0123456789");
  for (bool bold : {false, true}) {
    for (int px : {13, 14, 18, 22, 25}) {
      SCOPED_TRACE(testing::Message() << px << " px" << (bold ? " bold" : ""));
      const QFont f = Fonts::Consolas(px, bold);
      EXPECT_EQ(f.pixelSize(), px);
      const double em = QFontMetricsF(f).horizontalAdvance(digits) / digits.size() / px;
      EXPECT_GE(em, 0.53);
      EXPECT_LE(em, 0.56);
      EXPECT_TRUE(QFontInfo(f).fixedPitch());
      // Only narrower: the letters keep the height of the face at that size.
      QFont plain(f.family());
      plain.setPixelSize(px);
      plain.setBold(bold);
      EXPECT_DOUBLE_EQ(QFontMetricsF(f).height(), QFontMetricsF(plain).height());
    }
  }
}

// The font engine really draws the stand-in narrower: 16 characters take
// Consolas' 16 x 0.55 em on screen.
TEST(Fonts, ConsolasIsDrawnAtItsAdvance) {
  const QFont f = Fonts::Consolas(14);
  const int ink = InkWidth(f, QStringLiteral("HHHHHHHHHHHHHHHH"));
  // The last letter's ink ends before its advance does.
  EXPECT_LE(ink, qRound(16 * 0.55 * 14));
  EXPECT_GE(ink, qRound(15 * 0.53 * 14));
}

TEST(Fonts, System) {
  const QFont f = Fonts::System(17, true, true);
  EXPECT_EQ(f.pixelSize(), 17);
  EXPECT_TRUE(f.bold());
  EXPECT_TRUE(f.italic());
}

}  // namespace
