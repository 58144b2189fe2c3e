// Checks the committed icon files against their XPM source, each read by a
// decoder other than the one that wrote them: Qt reads the XPM and the PNG,
// and the .ico is decoded here from its bitmap.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const QString kDir = QStringLiteral(TARVELO_RESOURCE_DIR);

// Pixels as ARGB; fully transparent ones compare equal whatever their colour.
std::vector<QRgb> Pixels(const QImage& image) {
  std::vector<QRgb> pixels;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      pixels.push_back(qAlpha(p) == 0 ? 0 : p);
    }
  return pixels;
}

QImage Source() {
  QImage image(kDir + "/tarvelo.xpm");
  EXPECT_FALSE(image.isNull()) << "Qt cannot read tarvelo.xpm";
  return image;
}

std::uint32_t Le(const QByteArray& data, qsizetype at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = value << 8 | static_cast<std::uint8_t>(data.at(at + i));
  return value;
}

TEST(IconSource, Is32x32WithA16ColourPalette) {
  const QImage source = Source();
  EXPECT_EQ(source.size(), QSize(32, 32));
  EXPECT_EQ(source.colorCount(), 16);
}

TEST(IconPng, ShowsTheSourcePixelForPixel) {
  const QImage png(kDir + "/tarvelo.png", "PNG");
  ASSERT_FALSE(png.isNull()) << "Qt cannot read tarvelo.png";
  EXPECT_EQ(png.size(), QSize(32, 32));
  EXPECT_TRUE(png.colorCount() > 0 && png.colorCount() <= 16) << "an indexed 16-colour PNG";
  EXPECT_EQ(Pixels(png), Pixels(Source()));
}

TEST(IconIco, ShowsTheSourcePixelForPixel) {
  QFile file(kDir + "/tarvelo.ico");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray ico = file.readAll();
  ASSERT_EQ(ico.size(), 22 + 744);
  ASSERT_EQ(Le(ico, 4, 2), 1u) << "one image";
  const std::uint32_t offset = Le(ico, 18, 4);
  ASSERT_EQ(offset, 22u);
  ASSERT_EQ(Le(ico, offset, 4), 40u);
  ASSERT_EQ(Le(ico, offset + 14, 2), 4u);

  // The palette follows the header as 16 BGRX quads; then the XOR image at 4
  // bits and the AND mask at 1 bit a pixel, both bottom row first.
  const qsizetype palette = offset + 40, xor_image = palette + 16 * 4,
                  and_mask = xor_image + 32 * 16;
  QImage decoded(32, 32, QImage::Format_ARGB32);
  for (int y = 0; y < 32; ++y) {
    const int stored_row = 31 - y;
    for (int x = 0; x < 32; ++x) {
      const auto packed = static_cast<std::uint8_t>(ico.at(xor_image + stored_row * 16 + x / 2));
      const int index = x % 2 == 0 ? packed >> 4 : packed & 0x0F;
      const auto mask = static_cast<std::uint8_t>(ico.at(and_mask + stored_row * 4 + x / 8));
      const bool transparent = (mask >> (7 - x % 8)) & 1;
      const qsizetype quad = palette + 4 * index;
      const QRgb colour = qRgb(static_cast<std::uint8_t>(ico.at(quad + 2)),
                               static_cast<std::uint8_t>(ico.at(quad + 1)),
                               static_cast<std::uint8_t>(ico.at(quad)));
      // Windows draws (screen AND mask) XOR colour: a masked pixel must be
      // black or it would tint what lies beneath.
      if (transparent) {
        EXPECT_EQ(colour & 0xFFFFFF, 0u) << "pixel " << x << "," << y;
      }
      decoded.setPixel(x, y, transparent ? 0 : colour);
    }
  }
  EXPECT_EQ(Pixels(decoded), Pixels(Source()));
}

// The window's icon: every size rendered from tarvelo.svg, and nothing else.
TEST(IconResource, ServesEverySizeTheBuildRendered) {
  QStringList expected;
  for (const QString& size : QStringLiteral(TARVELO_ICON_SIZES).split(u',')) {
    const QString name = QStringLiteral("tarvelo-%1.png").arg(size.toInt(), 3, 10, QChar(u'0'));
    expected.append(name);
    const QImage served(":/icons/" + name);
    ASSERT_FALSE(served.isNull()) << "no :/icons/" << name.toStdString();
    EXPECT_EQ(served.size(), QSize(size.toInt(), size.toInt())) << name.toStdString();
    EXPECT_EQ(Pixels(served), Pixels(QImage(QStringLiteral(TARVELO_ICON_DIR "/") + name)))
        << name.toStdString();
    // The tile's rounded corners are see-through; its middle is not.
    EXPECT_EQ(qAlpha(served.pixel(0, 0)), 0) << name.toStdString();
    EXPECT_EQ(qAlpha(served.pixel(served.width() / 2, served.height() / 2)), 255)
        << name.toStdString();
  }
  EXPECT_EQ(QDir(QStringLiteral(":/icons")).entryList(QDir::Files, QDir::Name), expected);
}

}  // namespace
