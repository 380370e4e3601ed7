// GoogleTest main for every test binary: one QApplication on the offscreen
// platform (set by ctest), so widget tests and plain tests share one entry,
// in a folder of the process's own, apart from the user's files.
#include <gmock/gmock.h>

#include <QApplication>

#include "tests/support/apart_from_user.h"

int main(int argc, char** argv) {
  const testsupport::ApartFromTheUser apart;  // first: Qt reads the environment as it starts
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
