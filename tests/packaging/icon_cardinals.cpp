// icon_cardinals IMAGE...: prints the images as the cardinals of a
// _NET_WM_ICON property (for each, width, height, then each pixel as
// non-premultiplied ARGB), comma separated as xprop prints them, so a test
// can compare a window's icon. Qt keeps a window icon's pixmaps
// premultiplied, which rounds the colour of the partly transparent pixels:
// so does this.

#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: icon_cardinals IMAGE...\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    const QImage image = QImage(QString::fromLocal8Bit(argv[i]))
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                             .convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) {
      std::fprintf(stderr, "icon_cardinals: cannot read %s\n", argv[i]);
      return 1;
    }
    std::printf(i == 1 ? "%d, %d" : ", %d, %d", image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        std::printf(", %u", static_cast<unsigned>(image.pixel(x, y)));
  }
  std::printf("\n");
  return 0;
}
