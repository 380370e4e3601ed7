/*
 * Checks the skin files the build ships. All three must be present in the shipped Skin folder. The
 * help picture must decode as a BMP of a fixed size that shows the band colour among many colours,
 * and the page logo must be a 40 by 40 PNG. skingen::IconFile must pack three emblem sizes into an
 * icon that Qt reads back pixel for pixel and that equals the shipped Logo.ico byte for byte.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <set>

#include "tools/skingen/help_picture.h"
#include "tools/skingen/icon_file.h"
#include "tests/support/shipped_data.h"
#include "ui/framework/colours.h"
#include "ui/framework/skins.h"

namespace {

// File names are appended straight to this path, so the "Skin/" argument supplies the separator
// between the folder and each name.
QString SkinFolder() { return testsupport::ShippedFile("Skin/"); }

TEST(SkinFiles, TheBuildPutsAllThreeBesideTheExecutables) {
  // The name streamed after the check tells which of the three files is missing.
  for (const char* name : {"Logo.ico", "Pagelogo.png", "Help.bmp"})
    EXPECT_TRUE(QFileInfo(SkinFolder() + name).isFile()) << name;
}

TEST(SkinFiles, HelpPictureIsTheSizeTheHelpPageShowsAndHasContent) {
  QImageReader reader(SkinFolder() + "Help.bmp");
  EXPECT_EQ(reader.format(), "bmp");
  const QImage img = reader.read();
  ASSERT_FALSE(img.isNull()) << reader.errorString().toStdString();
  EXPECT_EQ(img.size(), QSize(640, 528));
  // The dark title band of the miniature and many other colours.
  std::set<QRgb> colours;
  bool band = false;
  // Only every third pixel in each direction is sampled: 214 columns by 176 rows, 37664 samples of
  // a 640 by 528 picture.
  for (int y = 0; y < img.height(); y += 3)
    for (int x = 0; x < img.width(); x += 3) {
      colours.insert(img.pixel(x, y));
      band = band || QColor(img.pixel(x, y)) == colours::FromColorRef(colours::kBand);
    }
  EXPECT_TRUE(band);
  EXPECT_GT(colours.size(), 50u);
  // With DIVAROD_RENDER_DIR set and non-empty, the decoded picture is saved there as a PNG for
  // inspection; otherwise nothing is written.
  if (const QByteArray dir = qgetenv("DIVAROD_RENDER_DIR"); !dir.isEmpty())
    img.save(QString::fromLocal8Bit(dir) + "/help_picture.png");
}

TEST(SkinFiles, PageLogoIsAPng) {
  QImageReader reader(SkinFolder() + "Pagelogo.png");
  EXPECT_EQ(reader.format(), "png");
  const QImage img = reader.read();
  EXPECT_EQ(img.size(), QSize(40, 40));
}

TEST(SkinFiles, IconFileHoldsEverySizeWithItsPixels) {
  const std::vector<QImage> images{skins::Emblem(16), skins::Emblem(32), skins::Emblem(48)};
  QByteArray bytes = skingen::IconFile(images);
  // Header: reserved 0, type 1, three entries.
  ASSERT_GE(bytes.size(), 6 + 3 * 16);
  // ICO header fields are little-endian 16-bit values after a 2-byte reserved field, so byte 2 is
  // the low byte of the type and byte 4 the low byte of the entry count.
  EXPECT_EQ(bytes[2], 1);
  EXPECT_EQ(bytes[4], 3);
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "ico");
  // Reading icons depends on a Qt image plugin, so the test is skipped rather than failed when
  // none is available.
  if (!reader.canRead()) GTEST_SKIP() << "no icon reader in this Qt";
  EXPECT_EQ(reader.imageCount(), 3);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(reader.jumpToImage(i));
    // Both sides are converted to ARGB32 so that a difference in format alone cannot make the
    // images compare unequal.
    const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
    const QImage want = images[i].convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(read.size(), want.size());
    EXPECT_EQ(read, want) << "entry " << i;
  }
  // The built file is the same bytes.
  QFile built(SkinFolder() + "Logo.ico");
  ASSERT_TRUE(built.open(QIODevice::ReadOnly));
  // Regenerating the icon from the same emblems must give exactly the shipped bytes, which ties
  // Logo.ico to skins::Emblem.
  EXPECT_EQ(built.readAll(), skingen::IconFile(images));
}

}  // namespace
