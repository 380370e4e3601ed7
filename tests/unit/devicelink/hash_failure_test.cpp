// What the device link and the simulator do when libcrypto cannot allocate
// (crypto_allocation_faults.h makes its allocations fail): every hash gives
// nothing rather than other bytes, the program sends no request it has no
// proof for and reports the failure, and the simulator refuses what it
// cannot check.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "libs/devicelink/devicelink.h"
#include "libs/devicelink/hashing.h"
#include "libs/devicelink/messages.h"
#include "tests/unit/devicelink/crypto_allocation_faults.h"
#include "tests/unit/devicelink/scripted_device.h"
#include "tools/devsim/device_protocol.h"

namespace {

namespace msg = devicelink::msg;
namespace wire = devicelink::wire;
using cryptofaults::FailingAllocations;
using Bytes = std::vector<uint8_t>;

// Turns any optional byte container into an optional vector, so steps that give different array
// types can be compared as one type; an empty optional stays empty, telling a failure apart from
// zero bytes.
template <class T>
std::optional<Bytes> AsBytes(const std::optional<T>& v) {
  if (!v) return std::nullopt;
  return Bytes(v->begin(), v->end());
}

class HashFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    // When this fails, the allocator was never installed, and arming would test nothing.
    ASSERT_TRUE(cryptofaults::Installed()) << "libcrypto allocated before the test's allocator was set";
    // libcrypto's one-time set-up happens unarmed, as in a program that has
    // hashed before: what fails below is the call at hand.
    ASSERT_TRUE(devicelink::Sha256Of("warm up"));
    ASSERT_TRUE(devicelink::HmacSha256(devicelink::Digest{}, {}));
  }
};

// For each step, the run is repeated with 0, 1, 2, ... allocations allowed, so every allocation
// the step makes is refused once in turn.
TEST_F(HashFailure, AFailureAtAnyAllocationGivesNothingNeverOtherBytes) {
  msg::Nonce nonce{};
  nonce[3] = 7;
  msg::Token token{};
  token[0] = 1;
  const auto key = *msg::PasswordKey("admin", "admin123");
  // The image is 197 bytes, fed as 64, 64, 64 and 5, so Update runs four times and the last piece
  // is partial.
  const std::string image(3 * 64 + 5, 'i');
  const std::pair<const char*, std::function<std::optional<Bytes>()>> steps[] = {
      {"password key", [&] { return AsBytes(msg::PasswordKey("admin", "admin123")); }},
      {"login proof", [&] { return AsBytes(msg::LoginProof(key, nonce, nonce, "admin")); }},
      {"session key", [&] { return AsBytes(msg::SessionKey(key, nonce, nonce)); }},
      {"join proof", [&] { return AsBytes(msg::JoinProof(key, token, nonce)); }},
      {"old password's proof", [&] { return AsBytes(msg::ModifyOldProof(key, token, 5)); }},
      {"masked password", [&] { return AsBytes(msg::MaskPassword(msg::PasswordFieldOf("new"), key, token, 5)); }},
      {"image digest in pieces", [&] {
         devicelink::Sha256 s;
         for (std::size_t at = 0; at < image.size(); at += 64) s.Update(std::string_view(image).substr(at, 64));
         return AsBytes(s.Finish());
       }},
  };
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    // The reference result is made unarmed, before any failure is injected.
    const auto expected = step();
    ASSERT_TRUE(expected);
    // Fail the first allocation, then the second, ... until the step needs no more than it is allowed.
    bool finished = false;
    // The limit of 1000 keeps a step that always allocates from looping forever; finished then
    // stays false.
    for (long allowed = 0; allowed < 1000 && !finished; ++allowed) {
      std::optional<Bytes> got;
      bool refused = false;
      {
        // The scope disarms before the result is checked, so only the step runs under failure.
        FailingAllocations failing(allowed);
        got = step();
        refused = failing.refusedAny();
      }
      // With nothing allowed, the very first allocation is refused; if none was refused, the step
      // never allocated.
      if (allowed == 0) {
        EXPECT_TRUE(refused) << "the step allocates nothing: this test shows nothing";
      }
      // Once a run has no refusal, its bytes must equal the reference, and the allowances stop
      // there.
      if (refused) {
        EXPECT_FALSE(got) << "a refused allocation gave bytes, after " << allowed;
      } else {
        EXPECT_EQ(got, expected);
        finished = true;
      }
    }
    EXPECT_TRUE(finished);
  }
}

TEST_F(HashFailure, AStreamingDigestThatFailedStaysFailed) {
  // The hasher is built while armed with nothing allowed and is disarmed when the lambda returns,
  // so the Update and Finish below run with working allocations.
  devicelink::Sha256 broken = [] {
    FailingAllocations failing;
    return devicelink::Sha256();
  }();
  EXPECT_FALSE(broken.ok());
  // Even with allocations working again, a hasher that failed gives no digest.
  broken.Update("more");
  EXPECT_FALSE(broken.Finish());
  // A moved hasher carries on where it was; the one finished gives nothing more.
  devicelink::Sha256 a;
  a.Update("ab");
  // "ab" goes in before the move and "c" after it, and the digest must equal that of "abc".
  devicelink::Sha256 b = std::move(a);
  b.Update("c");
  EXPECT_EQ(b.Finish(), devicelink::Sha256Of("abc"));
  EXPECT_FALSE(b.Finish());
}

// A user-table entry: the name at offset 8, the password at 104.
Bytes Entry(const std::string& name, const std::string& password) {
  // The entry starts zeroed, so the bytes after each copied string stay zero.
  Bytes e(msg::kUserEntrySize, 0);
  std::copy(name.begin(), name.end(), e.begin() + msg::kUserNameOffset);
  std::copy(password.begin(), password.end(), e.begin() + msg::kUserPasswordOffset);
  return e;
}

// A device that takes any login and answers every other request 0, and
// keeps the type and sequence of every request it heard.
class AgreeableDevice {
 public:
  // The handler runs on the scripted device's threads, hence the lock around heard_.
  AgreeableDevice()
      : device_([this](scripted::Connection& link, const wire::Frame& f) {
          {
            std::lock_guard lock(mutex_);
            heard_.emplace_back(f.header.type, f.header.sequence);
          }
          // Frames that AnswerLogin does not take are answered kOk.
          if (!link.AnswerLogin(f)) link.Reply(f, wire::kOk);
        }) {}
  uint16_t port() const { return device_.port(); }
  // Copies the matching sequences under the lock, so the caller reads no shared state.
  std::vector<uint32_t> SequencesOf(wire::Type type) {
    std::lock_guard lock(mutex_);
    std::vector<uint32_t> out;
    for (const auto& [t, sequence] : heard_)
      if (t == type) out.push_back(sequence);
    return out;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<wire::Type, uint32_t>> heard_;
  scripted::ScriptedDevice device_;  // last: its threads end before what they record into
};

TEST_F(HashFailure, TheProgramSendsNoProofItCouldNotComputeAndReportsTheFailure) {
  AgreeableDevice device;
  ASSERT_NE(device.port(), 0);
  devicelink::DeviceLinkLibrary lib;
  int error = -1;
  {
    // With nothing allowed, the login cannot compute its proof; it must give 0 and set error to
    // kOtherError.
    FailingAllocations failing;
    EXPECT_EQ(lib.SdkLogin("127.0.0.1", device.port(), "admin", "admin123", nullptr, &error, 0, 0), 0);
  }
  EXPECT_EQ(error, wire::kOtherError);
  EXPECT_TRUE(device.SequencesOf(wire::Type::kLogin).empty()) << "a login went out without its proof";

  // The same login made unarmed succeeds, so the failure above came only from libcrypto.
  const int32_t login = lib.SdkLogin("127.0.0.1", device.port(), "admin", "admin123", nullptr, &error, 0, 0);
  ASSERT_NE(login, 0);
  const Bytes oldEntry = Entry("admin", "admin123"), newEntry = Entry("admin", "n3w");
  {
    FailingAllocations failing;
    // Armed, the password change returns 0 and nothing reaches the device.
    EXPECT_EQ(lib.SdkModifyUser(login, 6, newEntry.data(), oldEntry.data(), 1000), 0);
  }
  EXPECT_TRUE(device.SequencesOf(wire::Type::kModifyUser).empty()) << "a password change went out unproven";
  // The number the failed change drew is the next request's: requests stay numbered 1, 2, 3, ...
  EXPECT_EQ(lib.SdkModifyUser(login, 6, newEntry.data(), oldEntry.data(), 1000), 1);
  // The device heard exactly one change, numbered 1.
  EXPECT_EQ(device.SequencesOf(wire::Type::kModifyUser), std::vector<uint32_t>{1});

  // The process id keeps concurrent runs from sharing the file.
  const std::string firmware = ::testing::TempDir() + "/hash_failure_" + std::to_string(::getpid()) + ".bin";
  std::FILE* f = std::fopen(firmware.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fputs("an image", f);
  std::fclose(f);
  {
    FailingAllocations failing;
    // The image cannot be digested while armed, so opening the upgrade fails.
    EXPECT_EQ(lib.SdkOpenUpgrade(login, firmware.c_str(), nullptr, nullptr, 0), 0) << "an image without a digest";
  }
  const int32_t upgrade = lib.SdkOpenUpgrade(login, firmware.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(upgrade, 0);
  {
    FailingAllocations failing;
    // Armed, starting the upgrade must send neither the join nor the upgrade's begin.
    EXPECT_EQ(lib.SdkStartUpgrade(upgrade), 0);
  }
  EXPECT_TRUE(device.SequencesOf(wire::Type::kJoin).empty()) << "a join went out without its proof";
  EXPECT_TRUE(device.SequencesOf(wire::Type::kUpgradeBegin).empty());
  lib.SdkCloseUpgrade(upgrade);
  lib.SdkLogout(login);
  std::remove(firmware.c_str());
}

// A request frame with the given type and sequence; the last header field is the payload's length.
wire::Frame Request(wire::Type type, uint32_t sequence, Bytes payload) {
  return {{type, sequence, 0, static_cast<uint32_t>(payload.size())}, std::move(payload)};
}

// The reply's status and payload.
std::pair<int32_t, Bytes> Answer(devsim::SimDevice& device, devsim::ConnectionState& connection,
                                 const wire::Frame& request) {
  // The reply bytes are run through a FrameReader, and -1 marks an outcome that holds no complete
  // frame.
  const auto outcome = devsim::HandleRequest(device, connection, request, devsim::SimClock::now());
  wire::FrameReader reader;
  reader.Feed(outcome.reply);
  const auto reply = reader.Next();
  if (!reply) return {-1, {}};
  return {reply->header.status, reply->payload};
}

TEST_F(HashFailure, TheSimulatorRefusesWhatItCannotCheckAndKeepsItsState) {
  devsim::DeviceProfile profile;
  profile.mac = "02:00:00:00:00:01";
  profile.ip = "10.0.0.1";
  profile.users = {{"admin", "admin123"}};
  profile.lockAfter = 1;  // one counted failure would lock the user
  devsim::SimDevice device(profile);
  const auto key = *msg::PasswordKey("admin", "admin123");

  // A login with the right proof, made before the device's hashing fails.
  auto login = [&](devsim::ConnectionState& c, bool failing) {
    const auto challenge = Request(wire::Type::kChallenge, 0, msg::Encode(msg::ChallengeRequest{"admin"}));
    const auto [status, payload] = Answer(device, c, challenge);
    EXPECT_EQ(status, wire::kOk);
    msg::LoginRequest request;
    request.user = "admin";
    request.clientNonce[0] = 9;
    const msg::Nonce deviceNonce = msg::DecodeChallengeReply(payload)->deviceNonce;
    request.proof = *msg::LoginProof(key, deviceNonce, request.clientNonce, "admin");
    // Only the handling of the login request runs armed; the challenge and the proof are made
    // before it.
    std::optional<FailingAllocations> failure;
    if (failing) failure.emplace();
    const auto answer = Answer(device, c, Request(wire::Type::kLogin, 0, msg::Encode(request)));
    return std::pair(answer.first, *msg::SessionKey(key, deviceNonce, request.clientNonce));
  };
  devsim::ConnectionState refused;
  // The proof is right, yet the device cannot check it: it must refuse without authenticating or
  // opening a session.
  EXPECT_EQ(login(refused, true).first, wire::kOtherError);
  EXPECT_FALSE(refused.authenticated);
  EXPECT_TRUE(device.sessions.empty());
  EXPECT_EQ(device.FindUser("admin")->failures, 0) << "a proof the device could not check counted against the user";

  devsim::ConnectionState c;
  // A second connection logs in unarmed, giving the token and session key the requests below are
  // built from.
  const auto [status, sessionKey] = login(c, false);
  ASSERT_EQ(status, wire::kOk);

  // Every proof and mask here is made unarmed, so only the device's own checking fails below.
  msg::JoinRequest join;
  join.token = c.token;
  join.proof = *msg::JoinProof(sessionKey, c.token, join.clientNonce);
  msg::ModifyUserRequest modify;
  modify.operation = 6;
  modify.oldEntry = Entry("admin", "");
  modify.newEntry = Entry("admin", "");
  modify.oldProof = *msg::ModifyOldProof(key, c.token, 4);
  modify.newPassword = *msg::MaskPassword(msg::PasswordFieldOf("n3w"), sessionKey, c.token, 4);
  // The export is made unarmed, giving the import case a payload the device would take.
  const std::string exported = *device.ExportConfig();
  const struct {
    const char* what;
    wire::Frame request;
  } cases[] = {
      {"join", Request(wire::Type::kJoin, 1, msg::Encode(join))},
      {"password change", Request(wire::Type::kModifyUser, 4, msg::Encode(modify))},
      {"upgrade begin", Request(wire::Type::kUpgradeBegin, 5, msg::Encode(msg::UpgradeBeginRequest{8, {}}))},
      {"export", Request(wire::Type::kExportConfig, 6, {})},
      {"import", Request(wire::Type::kImportConfig, 7, Bytes(exported.begin(), exported.end()))},
  };
  // Each request is handled while every libcrypto allocation is refused.
  for (const auto& k : cases) {
    const bool joins = k.request.header.type == wire::Type::kJoin;
    devsim::ConnectionState fresh;
    devsim::ConnectionState& on = joins ? fresh : c;  // a join comes on a connection of its own
    std::pair<int32_t, Bytes> answer;
    {
      FailingAllocations failing;
      answer = Answer(device, on, k.request);
    }
    EXPECT_EQ(answer.first, wire::kOtherError) << k.what;
    // A refusal carries no payload.
    EXPECT_TRUE(answer.second.empty()) << k.what;
    // The join's fresh connection stays unauthenticated, while c stays logged in: a refused
    // request does not end the session.
    EXPECT_EQ(on.authenticated, !joins) << k.what;
    // The upgrade's begin opened no upload.
    EXPECT_FALSE(on.upload) << k.what;
  }
  // The refused password change left the password as it was.
  EXPECT_EQ(device.AdminPassword(), "admin123");
  // Once libcrypto works again, so does the device.
  EXPECT_EQ(Answer(device, c, Request(wire::Type::kModifyUser, 4, msg::Encode(modify))).first, wire::kOk);
  EXPECT_EQ(device.AdminPassword(), "n3w");
}

}  // namespace
