// The network change of one listed device, end to end on loopback: the
// dialog answered as a user would, the real datagrams, and a responder that
// plays the devices.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTest>

#include "tests/ui/devinfo/device_page_fixture.h"
#include "tests/unit/lanconfig/held_reply_port.h"
#include "tests/unit/lanconfig/lan_test_parts.h"
#include "tools/lanresponder/lan_responder.h"
#include "ui/devicelist/dlg_modify_network_new.h"

namespace devlist_test {
namespace {

using lanconfig::testing::CanBindUdp;

// The first device has capability bit 0x08 in the responder and is listed with 0x09. The second
// has no capabilities and is listed without any.
constexpr const char* kAuthMac = "00:12:34:56:78:01";
constexpr const char* kPlainMac = "00:12:34:56:78:02";

class NetworkChange : public DevicePageTest {
 protected:
  // The responder listens on loopback on a system-chosen port and answers to the held reply port.
  // Its broadcast address is loopback too, so the page's datagrams reach only the responder.
  void SetUp() override {
    DevicePageTest::SetUp();
    ASSERT_TRUE(replyPort.held()) << "no loopback port for the replies";
    const uint16_t receivePort = replyPort.port();
    lanresponder::ResponderEndpoints e;
    e.bindIp = "127.0.0.1";
    e.listenPort = 0;
    e.replyPort = receivePort;
    e.broadcastIp = "127.0.0.1";
    responder = std::make_unique<lanresponder::LanResponder>(e);
    for (const char* mac : {kAuthMac, kPlainMac}) {
      lanresponder::SimulatedDevice d;
      d.mac = mac;
      d.capabilities = mac == kAuthMac ? 0x08 : 0x00;
      d.adminPassword = "admin-pass";
      d.network.ip = mac == kAuthMac ? "192.168.1.10" : "192.168.1.11";
      ASSERT_TRUE(responder->AddDevice(d));
    }
    std::string error;
    ASSERT_TRUE(responder->Start(&error)) << error;
    // The page is pointed at the responder's actual port and uses the held reply socket instead of
    // opening its own.
    page->lanEndpoints.targetPort = responder->ListenPort();
    page->lanEndpoints.receivePort = receivePort;
    page->lanSockets = &replyPort;

    // Only the first device is logged in, under handle 4242. Both devices start with the same DNS
    // servers, so a change in DNS shows which one was rewritten.
    DeviceRecord auth = MakeDevice(kAuthMac, "192.168.1.10");
    auth.capabilities = 0x09;
    auth.loggedIn = 1;
    auth.loginHandle = 4242;
    auth.dns1 = "8.8.8.8";
    auth.dns2 = "8.8.4.4";
    DeviceRecord plain = MakeDevice(kPlainMac, "192.168.1.11");
    plain.dns1 = "8.8.8.8";
    plain.dns2 = "8.8.4.4";
    FinishSearch({auth, plain});

    // This scripts every modal the page opens. A tip answers 1. Any other dialog, or any dialog
    // once closeDialog is set, answers 2 without filling anything. The network dialog records the
    // page's running flag, is filled in and has its modify button clicked. The DNS field is filled
    // only when it is visible.
    answer = [this](const modal::ModalRequest& r) {
      if (r.kind == "tip") return 1;
      auto* dialog = qobject_cast<CDlgModifyNetworkNew*>(r.dialog);
      if (!dialog || closeDialog) return 2;
      runningDuringDialog = page->networkChangeRunning;
      dialog->ipField.setText(newIp);  // fills mask and gateway as typing does
      dialog->adminPasswordEdit.setText(adminPassword);
      if (dialog->dns1Field.isVisibleTo(dialog)) dialog->dns1Field.setText("1.1.1.1");
      dialog->modifyButton.click();
      return dialog->result();
    };
  }

  // Returns -1 when no listed record has that MAC.
  int RowOf(const char* mac) const {
    for (int row = 0; row < page->RowCount(); ++row)
      if (page->RecordAt(row)->mac == mac) return row;
    return -1;
  }

  // The reply port, this test's own between changes too (another socket on
  // the machine given it would take the device's answers).
  lanconfig::testing::HeldReplyPort replyPort;
  std::unique_ptr<lanresponder::LanResponder> responder;
  // Tests change these before calling ModifyDeviceNetwork to vary what the dialog is filled with.
  QString newIp = "10.20.30.40";
  QString adminPassword = "admin-pass";
  bool closeDialog = false;
  uint8_t runningDuringDialog = 0;
};

TEST_F(NetworkChange, AuthenticatedChangeReaddressesTheDeviceAndRetiresItsLogin) {
  const int row = RowOf(kAuthMac);
  page->ModifyDeviceNetwork(row);
  EXPECT_EQ(Shown(), QStringList({"info.operate_success"}));
  const DeviceRecord* record = page->RecordAt(row);
  EXPECT_EQ(record->ip, "10.20.30.40");
  EXPECT_EQ(record->netmask, "255.0.0.0");
  EXPECT_EQ(record->gateway, "10.20.30.1");
  EXPECT_EQ(record->dns1, "1.1.1.1");
  EXPECT_EQ(record->dhcpMode, 2);
  EXPECT_EQ(page->CellText(row, kColIp), "10.20.30.40");
  EXPECT_EQ(page->CellText(row, kColLoginState), "tx.unLogin");
  EXPECT_EQ(record->loggedIn, 0);
  EXPECT_EQ(Main().retiredLoginHandles, RetiredLoginHandles({4242}));
  EXPECT_EQ(responder->Device(kAuthMac)->network.ip, "10.20.30.40");
  EXPECT_EQ(responder->Device(kAuthMac)->network.dns1, "1.1.1.1");
  EXPECT_EQ(Main().deviceMap.count(kAuthMac), 1u);  // still under its MAC
}

// The reply port stays this test's between two changes: no other socket on
// the machine, on loopback or on every address, can be given it meanwhile.
TEST_F(NetworkChange, ReplyPortStaysTheTestsOwnBetweenChanges) {
  // Two changes in a row on the same device. In between, the reply port can be bound neither on
  // loopback nor on every address.
  const int row = RowOf(kPlainMac);
  page->ModifyDeviceNetwork(row);
  for (const char* ip : {"127.0.0.1", "0.0.0.0"})
    EXPECT_FALSE(CanBindUdp(ip, page->lanEndpoints.receivePort)) << ip << " was free to take";
  newIp = "10.20.30.41";
  page->ModifyDeviceNetwork(row);
  EXPECT_EQ(Shown(), QStringList({"info.operate_success", "info.operate_success"}));
  EXPECT_EQ(page->RecordAt(row)->ip, "10.20.30.41");
}

TEST_F(NetworkChange, PlainChangeKeepsDnsAndDhcp) {
  const int row = RowOf(kPlainMac);
  page->ModifyDeviceNetwork(row);
  EXPECT_EQ(Shown(), QStringList({"info.operate_success"}));
  const DeviceRecord* record = page->RecordAt(row);
  EXPECT_EQ(record->ip, "10.20.30.40");
  EXPECT_EQ(record->gateway, "10.20.30.1");
  EXPECT_EQ(record->dns1, "8.8.8.8");
  EXPECT_EQ(record->dhcpMode, 2);
  EXPECT_EQ(Main().retiredLoginHandles, RetiredLoginHandles({0}));  // it never logged in
  ASSERT_TRUE(responder->WaitForHeard(lanresponder::DatagramKind::kChangeV2, 1, std::chrono::seconds(2)));
  EXPECT_EQ(responder->CountHeard(lanresponder::DatagramKind::kChangeV3), 0u);
  EXPECT_TRUE(QTest::qWaitFor([&] { return responder->Device(kPlainMac)->network.ip == "10.20.30.40"; }, 2000));
}

// The refused password leaves the address, the login and the cell text unchanged, and no handle is
// retired.
TEST_F(NetworkChange, WrongPasswordIsAFailureAndChangesNothing) {
  adminPassword = "wrong";
  const int row = RowOf(kAuthMac);
  page->ModifyDeviceNetwork(row);
  EXPECT_EQ(Shown(), QStringList({"info.operate_fail"}));
  EXPECT_EQ(page->RecordAt(row)->ip, "192.168.1.10");
  EXPECT_EQ(page->RecordAt(row)->loggedIn, 1);
  EXPECT_EQ(page->CellText(row, kColIp), "192.168.1.10");
  EXPECT_TRUE(Main().retiredLoginHandles.empty());
}

TEST_F(NetworkChange, SilentDeviceTimesOut) {
  lanresponder::Misbehaviour silent;
  silent.silent = true;
  responder->SetMisbehaviour(kAuthMac, silent);
  page->ModifyDeviceNetwork(RowOf(kAuthMac));
  EXPECT_EQ(Shown(), QStringList({"info.operate_timeout"}));
  EXPECT_TRUE(Main().retiredLoginHandles.empty());
}

// With the dialog closed, no notice is shown and no datagram is sent.
TEST_F(NetworkChange, ClosedDialogSendsNothing) {
  closeDialog = true;
  page->ModifyDeviceNetwork(RowOf(kAuthMac));
  EXPECT_TRUE(Shown().isEmpty());
  EXPECT_TRUE(responder->Heard().empty());
}

// The button acts on the current item. The flag reads 1 while the dialog is open and is back to 0
// once the change returns.
TEST_F(NetworkChange, NetButtonChangesTheSelectedDeviceWithTheFlagSet) {
  const int row = RowOf(kPlainMac);
  page->deviceList.setCurrentItem(page->deviceList.topLevelItem(row));
  page->OnNetworkButton();
  EXPECT_EQ(runningDuringDialog, 1);
  EXPECT_EQ(page->networkChangeRunning, 0);
  EXPECT_EQ(page->RecordAt(row)->ip, "10.20.30.40");
}

TEST_F(NetworkChange, RowWithoutADeviceFails) {
  // Row 5 is beyond the two listed rows, so the change fails at once with operate_fail.
  page->ModifyDeviceNetwork(5);
  EXPECT_EQ(Shown(), QStringList({"info.operate_fail"}));
  EXPECT_TRUE(Shown("network").isEmpty());
}

}  // namespace
}  // namespace devlist_test
