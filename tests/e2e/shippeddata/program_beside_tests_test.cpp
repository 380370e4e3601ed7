// The decoder process's program is copied into test-bin/ at every link, where
// the tests and benchmarks start it; a suite may be running it while a build
// links a new one. A small project of its own copies a program with the
// build's helper while the copy before runs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/file_bytes.h"

namespace {

// A program that says its version, and with "wait" waits until its input
// ends; large, as the decoder's program is, so that writing it takes a while.
QByteArray Program(const char* version) {
  return QByteArray("#include <stdio.h>\n#include <string.h>\n"
                    "static const char ballast[8 << 20] = {1};\n"
                    "int main(int argc, char** argv) {\n"
                    "  printf(\"%s%.0d\\n\", \"") + version + "\", ballast[argc]);\n  fflush(stdout);\n"
                    "  if (argc > 1 && strcmp(argv[1], \"wait\") == 0) while (getchar() != EOF) {}\n"
                    "  return 0;\n}\n";
}

class ProgramBesideTests : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    ASSERT_TRUE(QDir().mkpath(root_.filePath("project")));
    ASSERT_TRUE(testsupport::WriteFileBytes(Path("project/CMakeLists.txt"),
                          "cmake_minimum_required(VERSION 3.25)\nproject(beside_tests C)\n"
                          "include(\"" DIVAROD_HELPERS "\")\n"
                          "add_executable(tool tool.c)\n"
                          "divarod_copy_beside_tests(tool)\n"));
    ASSERT_TRUE(testsupport::WriteFileBytes(Path("project/tool.c"), Program("first")));
    ASSERT_TRUE(Run({"-S", Path("project"), "-B", Path("build"), "-G", DIVAROD_CMAKE_GENERATOR}));
  }

  QString Path(const QString& file) const { return root_.filePath(file); }
  QString Copy() const { return Path("build/test-bin/tool"); }

  bool Run(const QStringList& arguments) {
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(DIVAROD_CMAKE, arguments);
    const bool finished = cmake.waitForFinished(120000);
    output_ = cmake.readAll();
    return finished && cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
  }

  // What a start of the program says; "(...)" when it could not start or failed.
  static QByteArray Said(const QString& program) {
    QProcess p;
    p.start(program, {});
    if (!p.waitForFinished(10000)) return "(did not run: " + p.errorString().toUtf8() + ")";
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return "(ended badly)";
    return p.readAll().trimmed();
  }

  QTemporaryDir root_;
  QByteArray output_;
};

TEST_F(ProgramBesideTests, ANewProgramReplacesTheCopyARunningSuiteStarted) {
  ASSERT_TRUE(Run({"--build", Path("build")})) << output_.toStdString();
  ASSERT_EQ(Said(Copy()), "first");
  // A test has started the copy, and it runs on while the build links anew.
  QProcess running;
  running.start(Copy(), {"wait"});
  ASSERT_TRUE(running.waitForReadyRead(10000));
  EXPECT_EQ(running.readAll().trimmed(), "first");
  // Other tests start the copy while the build links and copies: each
  // finds the program before or the one after, whole.
  int starts = 0, failed = 0;
  QByteArray seen;
  for (const char* version : {"second", "third", "fourth"}) {
    ASSERT_TRUE(testsupport::WriteFileBytes(Path("project/tool.c"), Program(version)));
    QProcess build;
    build.setProcessChannelMode(QProcess::MergedChannels);
    build.start(DIVAROD_CMAKE, {"--build", Path("build")});
    ASSERT_TRUE(build.waitForStarted(60000));
    while (!build.waitForFinished(0) && build.state() != QProcess::NotRunning) {
      const QByteArray said = Said(Copy());
      ++starts;
      if (said.isEmpty() || said.front() == '(') {
        ++failed;
        seen = said;
      }
    }
    EXPECT_EQ(build.exitCode(), 0) << build.readAll().toStdString();
    EXPECT_EQ(Said(Copy()), version);
  }
  EXPECT_EQ(failed, 0) << "of " << starts << " starts; one said: " << seen.toStdString();
  EXPECT_EQ(running.state(), QProcess::Running);
  running.closeWriteChannel();
  EXPECT_TRUE(running.waitForFinished(10000));
  EXPECT_EQ(running.exitCode(), 0);
  // Nothing but the copy is left there.
  EXPECT_EQ(QDir(Path("build/test-bin")).entryList(QDir::Files | QDir::Hidden), QStringList({"tool"}));
}

}  // namespace
