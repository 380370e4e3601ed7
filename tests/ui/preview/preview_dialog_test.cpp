// The preview window with a recording live-view library in place of the real one.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "core/language/language.h"
#include "recording_live_view.h"
#include "tests/ui/mainwindow/main_window_fixture.h"
#include "ui/devicelist/dlg_preview.h"
#include "ui/main/open_device_preview.h"

namespace {

const QRect kWindowRect(130, 100, 1030, 665);

// A preview as OpenDevicePreview fills it, run up to its first paint.
struct Preview {
  explicit Preview(RecordingLiveView& lib, const QString& password = QStringLiteral("admin123"),
                   int streamKind = CDlgPreview::kStreamMain) {
    dialog = std::make_unique<CDlgPreview>();
    dialog->streamKind = streamKind;
    dialog->loginUser = QStringLiteral("admin");
    dialog->loginPassword = password;
    dialog->streamPort = 34567;
    dialog->deviceIp = QStringLiteral("192.168.1.10");
    dialog->windowRect = kWindowRect;
    dialog->show();
    dialog->OnInitDialog();
    (void)lib;
  }
  std::unique_ptr<CDlgPreview> dialog;
};

QStringList OneRun(bool opened) {
  QStringList calls{"Initialize TKConfig.xml", "Create 1 1 1", "ViewStop 7 0", "ViewClose 7 0", "ViewOpen 7 0"};
  if (opened) calls << "ViewStart 7 0";
  return calls;
}

TEST(PreviewDialog, ARunCallsTheLibraryInItsOrderAndClosesTheViewOnce) {
  for (bool opened : {true, false}) {
    SCOPED_TRACE(opened);
    RecordingLiveView lib;
    lib.openResult = opened ? 0 : 5;
    {
      Preview p(lib);
      EXPECT_EQ(lib.calls, OneRun(opened));
      EXPECT_EQ(lib.window, &p.dialog->videoArea);
      EXPECT_TRUE(p.dialog->videoArea.isVisible());  // empty when refused, and no message
      QTest::mouseClick(&p.dialog->closeButton, Qt::LeftButton);
      EXPECT_EQ(p.dialog->result(), QDialog::Accepted);
    }
    EXPECT_EQ(lib.calls, OneRun(opened) << "ViewStop 7 0" << "ViewClose 7 0" << "Invalidate");
  }
}

TEST(PreviewDialog, WithoutAHandleCloseSkipsStopAndClose) {
  RecordingLiveView lib;
  lib.handleToGive = 0;
  {
    Preview p(lib);
    QTest::mouseClick(&p.dialog->closeButton, Qt::LeftButton);
  }
  EXPECT_EQ(lib.calls, QStringList({"Initialize TKConfig.xml", "Create 1 1 1", "ViewStop 0 0", "ViewClose 0 0",
                                    "ViewOpen 0 0", "ViewStart 0 0", "Invalidate"}));
}

TEST(PreviewDialog, StreamAddressAndTitleFollowPasswordAndStreamKind) {
  struct Case {
    QString password;
    int kind;
    QString address;
    QString streamKey;
  } cases[] = {
      {"admin123", 2, "zeve://admin:admin123@192.168.1.10:34567/mode=real&idc=1&ids=1", "tx.Main_stream"},
      {"admin123", 3, "zeve://admin:admin123@192.168.1.10:34567/mode=real&idc=1&ids=2", "tx.Sub_stream"},
      {"", 2, "zeve://admin@192.168.1.10:34567/mode=real&idc=1&ids=1", "tx.Main_stream"},
      {"", 3, "zeve://admin@192.168.1.10:34567/mode=real&idc=1&ids=2", "tx.Sub_stream"},
      {"p:w@%1%4", 3, "zeve://admin:p:w@%1%4@192.168.1.10:34567/mode=real&idc=1&ids=2", "tx.Sub_stream"},
      {"x", 5, "zeve://admin:x@192.168.1.10:34567/mode=real&idc=1&ids=1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    RecordingLiveView lib;
    Preview p(lib, c.password, c.kind);
    EXPECT_EQ(lib.address, c.address);
    const QString stream = c.streamKey.isEmpty() ? QString() : Text(c.streamKey);
    EXPECT_EQ(p.dialog->titleStatic.text(), Text("tx.Preview") + " - 192.168.1.10 - " + stream);
    EXPECT_EQ(p.dialog->streamCaption, stream);
  }
}

TEST(PreviewDialog, ControlsArePlacedInTheWindowRect) {
  RecordingLiveView lib;
  Preview p(lib);
  const CDlgPreview& d = *p.dialog;
  EXPECT_EQ(d.geometry(), kWindowRect);
  EXPECT_EQ(d.videoArea.geometry(), QRect(0, 50, 1030, 615));
  EXPECT_EQ(d.closeButton.geometry(), QRect(1004, 4, 20, 20));
  EXPECT_EQ(d.maxButton.geometry(), QRect(982, 4, 20, 20));
  EXPECT_EQ(d.logoStatic.geometry(), QRect(10, 9, 32, 32));  // no page logo: 32 x 32
  EXPECT_EQ(d.titleStatic.geometry(), QRect(52, 15, 300, 20));
}

TEST(PreviewDialog, DoubleClickInTheBandMaximisesToTheWorkAreaAndBackSizingTheView) {
  RecordingLiveView lib;
  Preview p(lib);
  CDlgPreview& d = *p.dialog;
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  QTest::mouseDClick(&d, Qt::LeftButton, {}, QPoint(500, 51));
  EXPECT_FALSE(d.isMaximized);
  EXPECT_TRUE(lib.lastSize.isEmpty());

  QCursor::setPos(work.center());
  QTest::mouseDClick(&d, Qt::LeftButton, {}, QPoint(500, 50));
  EXPECT_TRUE(d.isMaximized);
  EXPECT_EQ(d.geometry(), work);
  EXPECT_EQ(d.windowRect, work);
  EXPECT_EQ(d.restoreRect, kWindowRect);
  EXPECT_EQ(lib.calls.last(), QStringLiteral("SetSize 7 %1x%2").arg(work.width()).arg(work.height() - 50));
  EXPECT_EQ(d.closeButton.geometry().x(), work.width() - 26);

  QTest::mouseClick(&d.maxButton, Qt::LeftButton);  // MAX restores as well
  EXPECT_FALSE(d.isMaximized);
  EXPECT_EQ(d.geometry(), kWindowRect);
  EXPECT_EQ(lib.calls.last(), QStringLiteral("SetSize 7 1030x615"));
}

TEST(PreviewDialog, APressInTheBandDragsAndOneBelowDoesNot) {
  RecordingLiveView lib;
  Preview p(lib);
  CDlgPreview& d = *p.dialog;
  struct Case {
    int y;
    QPoint moved;
  } cases[] = {{50, QPoint(30, 20)}, {51, QPoint(0, 0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    const QPoint start = d.pos();
    QTest::mousePress(&d, Qt::LeftButton, {}, QPoint(500, c.y));
    QTest::mouseMove(&d, QPoint(530, c.y + 20));
    QTest::mouseRelease(&d, Qt::LeftButton, {}, QPoint(530, c.y + 20));
    EXPECT_EQ(d.pos(), start + c.moved);
  }
}

TEST(PreviewDialog, EnterAndEscDoNotClose) {
  RecordingLiveView lib;
  Preview p(lib);
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(p.dialog.get(), key);
  EXPECT_TRUE(p.dialog->isVisible());
  EXPECT_EQ(lib.calls, OneRun(true));
}

// OpenDevicePreview over a real main window: placement and the page logo.
class OpenDevicePreviewTest : public MainWindowTest {};

TEST_F(OpenDevicePreviewTest, OpensInsideTheMainWindowWithItsLogo) {
  ShowWindow();
  dlg->setGeometry(200, 150, 1090, 700);
  dlg->pageLogo = QPixmap(60, 40);
  const QRect frame = dlg->frameGeometry();
  RecordingLiveView lib;
  QRect placed, logo;
  answer = [&](const modal::ModalRequest& r) {
    if (r.kind == "preview") {
      auto* preview = static_cast<CDlgPreview*>(r.dialog);
      placed = preview->geometry();
      logo = preview->logoStatic.geometry();
      EXPECT_EQ(preview->titleStatic.geometry().x(), 80);
    }
    return QDialog::Accepted;
  };
  OpenDevicePreview("10.0.0.5", "admin", "", 34567, CDlgPreview::kStreamSub);
  EXPECT_EQ(placed, QRect(frame.x() + 30, frame.y() + 20, frame.width() - 60, frame.height() - 35));
  EXPECT_EQ(logo, QRect(10, 5, 60, 40));
  EXPECT_EQ(lib.address, "zeve://admin@10.0.0.5:34567/mode=real&idc=1&ids=2");
  // Answered in the user's place: the view was opened and, with the dialog gone, the library ended.
  EXPECT_EQ(lib.calls.last(), "Invalidate");
}

}  // namespace
