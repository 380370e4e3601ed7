// The tests run apart from the program's folder. Beside the program lie the
// settings a user chose in it (build/<flavour>/bin/Config File/); a test that
// read them would pass or fail by what somebody clicked before the suite ran,
// and one that wrote them would undo the user's choices. So the tests are
// built where no "Config File" lies beside them, and the shipped files they
// read are the build's staged copy, which is exactly what ships.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "tests/support/shipped_data.h"

namespace {

QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TEST(TestsApartFromTheProgram, NoSettingsLieBesideTheTests) {
  const QString here = QCoreApplication::applicationDirPath();
  EXPECT_FALSE(QFileInfo::exists(here + "/Config File"))
      << "a program folder lies beside the tests: " << here.toStdString();
  EXPECT_NE(QFileInfo(here).canonicalFilePath().toStdString(),
            QFileInfo(DIVAROD_PROGRAM_DIR).canonicalFilePath().toStdString());
}

TEST(TestsApartFromTheProgram, TheShippedFilesAreTheStagedOnesAsTheyShip) {
  const QString shipped = testsupport::ShippedDataFolder();
  EXPECT_NE(QFileInfo(shipped).canonicalFilePath().toStdString(),
            QFileInfo(DIVAROD_PROGRAM_DIR "/Config File").canonicalFilePath().toStdString());
  // Every file of the source tree's data, byte for byte.
  int files = 0;
  for (QDirIterator it(DIVAROD_SOURCE_DATA, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
    const QString source = it.next();
    const QString relative = QDir(DIVAROD_SOURCE_DATA).relativeFilePath(source);
    EXPECT_EQ(Contents(testsupport::ShippedFile(relative)), Contents(source)) << relative.toStdString();
    ++files;
  }
  EXPECT_GT(files, 26);
  // And the skin files the build draws.
  for (const char* skin : {"Skin/Logo.ico", "Skin/Pagelogo.png", "Skin/Help.bmp"})
    EXPECT_GT(QFileInfo(testsupport::ShippedFile(skin)).size(), 0) << skin;
}

}  // namespace
