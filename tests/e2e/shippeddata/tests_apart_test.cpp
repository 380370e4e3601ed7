// The tests run apart from the program's folder. Beside the program lie the
// settings a user chose in it (build/<flavour>/bin/Config File/); a test that
// read them would pass or fail by what somebody clicked before the suite ran,
// and one that wrote them would undo the user's choices. So the tests are
// built where no "Config File" lies beside them, and the shipped files they
// read are the build's staged copy, which is exactly what ships. Nor do they
// meet anything else of the user's, or of another suite running beside: each
// test process works in a folder of its own (tests/support/apart_from_user.h).
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <system_error>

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

// What lies below a folder but folders (files, links, sockets, FIFOs, hidden
// ones and those in sub-folders included), one a line.
std::string FilesBelow(const QString& folder) {
  std::string files;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(folder.toStdString(), error), end; !error && it != end;
       it.increment(error))
    if (!it->is_directory()) files += it->path().string() + "\n";
  return files;
}

// Whether path lies in folder or below it.
bool Below(const QString& path, const QString& folder) {
  const QString p = QFileInfo(path).absoluteFilePath(), f = QFileInfo(folder).absoluteFilePath();
  return p == f || p.startsWith(f + '/');
}

// A test's temporary files go to a folder that holds nothing when the test
// begins: no file an earlier run left (a FIFO of a run that was stopped,
// a file of another user's run), none of a test of another suite running
// beside, whatever name a test gives its files. Every way a test finds a
// temporary folder names that one.
TEST(TestsApartFromTheUser, TemporaryFilesGoToAnEmptyFolderOfTheProcessOwn) {
  const QString temporary = QDir::tempPath();
  EXPECT_EQ(QDir(temporary).canonicalPath(), QDir(QString::fromStdString(::testing::TempDir())).canonicalPath());
  EXPECT_NE(QDir(temporary).canonicalPath(), QDir("/tmp").canonicalPath());
  EXPECT_EQ(FilesBelow(temporary), "") << temporary.toStdString();
  // As a test that leaves its files behind does.
  QFile left(temporary + "/left-by-a-test");
  EXPECT_TRUE(left.open(QIODevice::WriteOnly));
}

// What a test leaves in its temporary folder goes with its process: a run
// leaves nothing behind for the next one.
TEST(TestsApartFromTheUser, AProcessLeavesNothingBehind) {
  QTemporaryDir given;
  ASSERT_TRUE(given.isValid());
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TMPDIR", given.path());
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=TestsApartFromTheUser.TemporaryFilesGoToAnEmptyFolderOfTheProcessOwn"});
  ASSERT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
  EXPECT_EQ(FilesBelow(given.path()), "");
}

// The folders in which the program keeps a user's files are, in a test, the
// test process's own and hold nothing when it begins: the settings (which
// Qt's file dialogs write), the data home (the QR picture), the cache, the
// home folder and the runtime folder (the single-instance lock). So nothing
// a person did with the program before the suite ran (a setting, a picture,
// an instance still running) reaches a test, and no test leaves anything
// there for the person's program.
TEST(TestsApartFromTheUser, TheUsersFoldersAreTheProcessOwn) {
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  const QString usersHome = QFile::decodeName(user->pw_dir);
  // Without one the program's lock is the user's, in /tmp.
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QString usersRuntime = QString("/run/user/%1").arg(::getuid());
  const struct {
    const char* what;
    QString folder;
  } folders[] = {
      {"settings", QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)},
      {"data", QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)},
      {"cache", QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)},
      {"home", QDir::homePath()},
      {"runtime", runtime},
  };
  for (const auto& f : folders) {
    EXPECT_FALSE(f.folder.isEmpty()) << f.what;
    EXPECT_FALSE(Below(f.folder, usersHome)) << f.what << ": " << f.folder.toStdString();
    EXPECT_FALSE(Below(f.folder, usersRuntime)) << f.what << ": " << f.folder.toStdString();
    EXPECT_EQ(FilesBelow(f.folder), "") << f.what << ": " << f.folder.toStdString();
  }
  EXPECT_TRUE(qEnvironmentVariable("DISPLAY").isEmpty()) << "a test reaches the user's X display";
}

}  // namespace
