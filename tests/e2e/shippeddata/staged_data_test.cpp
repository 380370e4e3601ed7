// The staged shipped data (build/<flavour>/shipped/"Config File") is what the
// tests read, and a build may stage it while a suite runs (scripts/run builds
// the program while the suite of the same build runs). A small project of its
// own stages a folder with the build's helper, as every build does, while
// this test reads the staged files the way a test does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <string>

#include "tests/support/file_bytes.h"

namespace {

// Where a file lies on the disk and when it was last written.
std::string Identity(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return "missing";
  return std::to_string(st.st_ino) + " written " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

class StagedData : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    ASSERT_TRUE(QDir().mkpath(Source("Lang")));
    ASSERT_TRUE(testsupport::WriteFileBytes(Source("Lang/eng.lang"), "[String]\nkey=text\n"));
    ASSERT_TRUE(QDir().mkpath(root_.filePath("project")));
    ASSERT_TRUE(testsupport::WriteFileBytes(root_.filePath("project/CMakeLists.txt"),
                          "cmake_minimum_required(VERSION 3.25)\nproject(staged_data NONE)\n"
                          "include(\"" DIVAROD_HELPERS "\")\n"
                          "divarod_stage_data(\"" + Source("").toUtf8() + "\" \"" + Staged("").toUtf8() + "\")\n"));
    QProcess configure;
    configure.setProcessChannelMode(QProcess::MergedChannels);
    configure.start(DIVAROD_CMAKE, {"-S", root_.filePath("project"), "-B", root_.filePath("build"), "-G",
                                    DIVAROD_CMAKE_GENERATOR});
    ASSERT_TRUE(configure.waitForFinished(60000));
    ASSERT_EQ(configure.exitCode(), 0) << configure.readAll().toStdString();
  }

  QString Source(const QString& file) const { return root_.filePath("source/" + file); }
  QString Staged(const QString& file) const { return root_.filePath("staged/" + file); }

  // Runs the project's build (its staging step); while it runs, `during` is
  // called again and again. False when the build failed.
  template <typename During>
  bool Build(During during) {
    QProcess build;
    build.setProcessChannelMode(QProcess::MergedChannels);
    build.start(DIVAROD_CMAKE, {"--build", root_.filePath("build")});
    if (!build.waitForStarted(60000)) return false;
    while (!build.waitForFinished(0) && build.state() != QProcess::NotRunning) during();
    output_ = build.readAll();
    return build.exitStatus() == QProcess::NormalExit && build.exitCode() == 0;
  }
  bool Build() {
    return Build([] {});
  }

  QTemporaryDir root_;
  QByteArray output_;
};

// A file that did not change is not written again: a test reading it while a
// build runs beside it reads it as it was.
TEST_F(StagedData, AFileThatDidNotChangeIsLeftAsItIs) {
  ASSERT_TRUE(Build()) << output_.toStdString();
  const std::string before = Identity(Staged("Lang/eng.lang"));
  ASSERT_NE(before, "missing");
  ASSERT_TRUE(Build()) << output_.toStdString();
  EXPECT_EQ(Identity(Staged("Lang/eng.lang")), before);
  EXPECT_EQ(testsupport::FileBytes(Staged("Lang/eng.lang")), "[String]\nkey=text\n");
}

// A changed file reaches the staged folder, and a test reading it while it is
// staged reads the old file or the new one whole, never a part of either.
TEST_F(StagedData, AChangedFileIsReplacedWholeWhileATestReadsIt) {
  // Large enough that writing it takes a while.
  const QByteArray versions[2] = {QByteArray(4 << 20, 'a'), QByteArray(4 << 20, 'b')};
  ASSERT_TRUE(testsupport::WriteFileBytes(Source("Lang/big.lang"), versions[0]));
  ASSERT_TRUE(Build()) << output_.toStdString();
  int reads = 0, partial = 0;
  QByteArray seen;
  for (int build = 1; build <= 6; ++build) {
    const QByteArray& shipped = versions[build % 2];
    ASSERT_TRUE(testsupport::WriteFileBytes(Source("Lang/big.lang"), shipped));
    ASSERT_TRUE(Build([&] {
      const QByteArray read = testsupport::FileBytes(Staged("Lang/big.lang"));
      ++reads;
      if (read != versions[0] && read != versions[1]) {
        ++partial;
        seen = read.left(16) + "... (" + QByteArray::number(read.size()) + " bytes)";
      }
    })) << output_.toStdString();
    EXPECT_TRUE(testsupport::FileBytes(Staged("Lang/big.lang")) == shipped) << "build " << build;
  }
  EXPECT_EQ(partial, 0) << "of " << reads << " reads; for one: " << seen.toStdString();
  // Nothing but the staged files is left there.
  EXPECT_EQ(QDir(Staged("Lang")).entryList(QDir::Files | QDir::Hidden), QStringList({"big.lang", "eng.lang"}));
}

}  // namespace
