// The calculator as the program hosts it: a main window over a copy of the
// shipped program folder, its left menu showing the page, the editor reading
// the shipped Encode.ini, and a language change reaching page and editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "tests/support/fake_device_library.h"
#include "tests/support/shipped_data.h"
#include "ui/framework/modal_seam.h"
#include "ui/main/divarod_dlg.h"

namespace {

// Serves events in slices of at most 10 ms until done() holds, then checks once more after the
// deadline, so a condition met on the last pass still counts.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

class CapacityInMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(testsupport::CopyShippedData(folder.path()), "");
    // Every modal request gets the answer 1 for the whole test; TearDown installs an empty
    // answerer again.
    modal::SetAnswerer([](const modal::ModalRequest&) { return 1; });
    main = std::make_unique<CDivarodDlg>();
    // Set before show() to the copied folder, with the trailing '/' the main window keeps, so
    // anything the window writes goes into the copy.
    main->config.programFolder = folder.path() + "/";
    MainDialogInstance = main.get();
    main->show();
    // Tests start only once the window's search flag has dropped, within the 5 s default.
    ASSERT_TRUE(WaitFor([this] { return !main->searching.load(); }));
  }

  void TearDown() override {
    // The window goes first, then the global pointing at it, then the answerer.
    main.reset();
    MainDialogInstance = nullptr;
    modal::SetAnswerer({});
  }

  QTemporaryDir folder;
  // Declared after the folder and before the window, so it is constructed before the window;
  // TearDown has already destroyed the window before the fixture's own members go.
  ScopedFakeDeviceLibrary library;
  std::unique_ptr<CDivarodDlg> main;
};

TEST_F(CapacityInMainWindow, MenuShowsThePageAndTheEditorListsTheShippedResolutions) {
  CDlgCapacityCalculator& page = main->capacityPage;
  EXPECT_FALSE(page.isVisible());
  QTest::mouseClick(&main->menuPage.capacityButton, Qt::LeftButton);
  EXPECT_TRUE(page.isVisible());
  EXPECT_FALSE(main->devInfoPage.isVisible());
  // The page covers the window's client area less 60 pixels at the left and at the top.
  EXPECT_EQ(page.geometry(), main->ClientRect().adjusted(60, 60, 0, 0));

  QTest::mouseClick(&page.addButton, Qt::LeftButton);
  CDlgCapacityChannelInfo& editor = page.channelEditor;
  ASSERT_TRUE(editor.isVisible());
  // While the editor shows, the main window is disabled; after Escape closes the editor, the
  // window is enabled again.
  EXPECT_FALSE(main->isEnabled());
  // The 30 entries come from the copied Encode.ini.
  EXPECT_EQ(editor.resolutionCombo.count(), 30);
  EXPECT_EQ(editor.resolutionCombo.itemText(0), "D1(704x576)");
  EXPECT_EQ(editor.resolutionCombo.currentText(), "8M(3264x2448)");
  EXPECT_EQ(editor.bitRateCombo.currentText(), "16384");
  EXPECT_EQ(editor.titleLabel.text(), "Add channels");

  QTest::mouseClick(&editor.okButton, Qt::LeftButton);
  EXPECT_EQ(page.RowCount(), 1);
  QTest::keyClick(&editor.channelsEdit, Qt::Key_Escape);
  EXPECT_FALSE(editor.isVisible());
  EXPECT_TRUE(main->isEnabled());
}

TEST_F(CapacityInMainWindow, LanguageChangeReachesPageAndEditor) {
  CDlgCapacityCalculator& page = main->capacityPage;
  // The label is polled for, since the change may arrive through queued events; once it matches,
  // the other texts are checked at once.
  pm::SendPrivateMessage(main.get(), pm::WM_LANGUAGE_CHANGED, 8, 0);  // Deutsch
  ASSERT_TRUE(WaitFor([&] { return page.channelEditor.channelsLabel.text() == "Kanäle"; }));
  EXPECT_EQ(page.addButton.caption, "Kanäle hinzufügen");
  EXPECT_EQ(page.recordDaysResult.text(), "0 Tage");
  EXPECT_EQ(page.channelEditor.okButton.caption, "Kanäle hinzufügen");
}

}  // namespace
