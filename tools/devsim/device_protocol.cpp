/*
 * Answers one request frame for a simulated device. HandleRequest dispatches on the frame type,
 * updates the device and the connection state, and returns an Outcome: the encoded reply plus a
 * Next step for the caller to carry out. Challenge, login and join are open to any connection;
 * every other type needs c.authenticated, which is dropped once the connection's token no longer
 * names an entry in d.sessions. A login needs an earlier challenge for the same user on the same
 * connection, and a join proves knowledge of the session key that a login stored. An upgrade runs
 * as begin, in-order data chunks, then commit, held in the connection's upload state.
 */
#include "tools/devsim/device_protocol.h"

#include <cstring>

#include "libs/devicelink/stream_messages.h"
#include "tools/devsim/stream_source.h"

namespace devsim {
namespace {

namespace wire = devicelink::wire;
namespace msg = devicelink::msg;
using wire::Type;

// Each reply carries the request's type and sequence; the payload is empty and the next step is
// kNothing unless the caller passes them.
Outcome Reply(const wire::Frame& request, int32_t status, std::span<const uint8_t> payload = {},
              Next next = Next::kNothing) {
  return {wire::Encode(request.header.type, request.header.sequence, status, payload), next};
}

std::array<uint8_t, msg::kDeviceInfoSize> DeviceInfo(const SimDevice& d) {
  std::array<uint8_t, msg::kDeviceInfoSize> info{};
  wire::Writer w;
  // The MAC and the profile's type are each written as a 24-byte text field; the first
  // kDeviceInfoSize bytes go into a zeroed array.
  w.Text(d.mac(), 24).Text(d.profile().type, 24);
  std::memcpy(info.data(), w.data().data(), info.size());
  return info;
}

Outcome Login(SimDevice& d, ConnectionState& c, const wire::Frame& f, SimTime now) {
  const auto request = msg::DecodeLoginRequest(f.payload);
  // A payload that fails to decode, a missing challenge, or a challenge issued for another user
  // name are all answered with kBadRequest.
  if (!request || !c.challenge || c.challenge->first != request->user) return Reply(f, wire::kBadRequest);
  const msg::Nonce deviceNonce = c.challenge->second;
  // The reset comes before every later check, so a refused, locked or wrong login also uses up the
  // nonce, and a retry needs a new challenge.
  c.challenge.reset();  // one proof per challenge
  // A nonzero refuseLogin in the profile is sent back as the reply status itself.
  if (d.profile().refuseLogin != 0) return Reply(f, d.profile().refuseLogin);
  SimUser* user = d.FindUser(request->user);
  if (!user) return Reply(f, wire::kUnknownUser);
  if (now < user->lockedUntil) return Reply(f, wire::kUserLocked);
  // A proof the device cannot check (libcrypto failed) is refused, and does
  // not count against the user.
  const auto expected =
      user->key ? msg::LoginProof(*user->key, deviceNonce, request->clientNonce, request->user) : std::nullopt;
  const auto sessionKey = user->key ? msg::SessionKey(*user->key, deviceNonce, request->clientNonce) : std::nullopt;
  // A user without a key ends here as well, with kOtherError, and without a failure being counted.
  if (!expected || !sessionKey) return Reply(f, wire::kOtherError);
  if (!msg::Equal(*expected, request->proof)) {
    ++user->failures;
    // For example, with lockAfter 3 and lockMs 5000, the third wrong proof resets the count to 0
    // and locks the user until now plus 5 s. Until then even a correct proof gets kUserLocked. A
    // lockAfter of 0 never locks.
    if (d.profile().lockAfter > 0 && user->failures >= d.profile().lockAfter) {
      user->failures = 0;
      user->lockedUntil = now + std::chrono::milliseconds(d.profile().lockMs);
    }
    return Reply(f, wire::kWrongPassword);
  }
  // A correct proof clears the count, so only consecutive failures lead to a lock.
  user->failures = 0;
  msg::LoginReply reply;
  msg::RandomBytes(reply.token);
  reply.deviceInfo = DeviceInfo(d);
  // The session is keyed by a fresh random token and outlives this connection, so other
  // connections can Join with it; every login adds another entry.
  d.sessions[reply.token] = {request->user, *sessionKey};
  c.authenticated = true;
  c.token = reply.token;
  return Reply(f, wire::kOk, msg::Encode(reply));
}

Outcome Join(SimDevice& d, ConnectionState& c, const wire::Frame& f) {
  const auto request = msg::DecodeJoinRequest(f.payload);
  if (!request) return Reply(f, wire::kBadRequest);
  const auto it = d.sessions.find(request->token);
  if (it == d.sessions.end()) return Reply(f, wire::kNotLoggedIn);
  const auto expected = msg::JoinProof(it->second.sessionKey, request->token, request->clientNonce);
  if (!expected) return Reply(f, wire::kOtherError);
  // A wrong proof gets the same kNotLoggedIn as an unknown token, so the reply does not reveal
  // whether the token exists.
  if (!msg::Equal(*expected, request->proof)) return Reply(f, wire::kNotLoggedIn);
  c.authenticated = true;
  c.token = request->token;
  return Reply(f, wire::kOk);
}

Outcome ModifyUser(SimDevice& d, ConnectionState& c, const wire::Frame& f) {
  const auto request = msg::DecodeModifyUserRequest(f.payload);
  if (!request) return Reply(f, wire::kBadRequest);
  if (request->operation != 6) return Reply(f, wire::kUnsupported);  // 6: change a password
  auto name = [](const std::vector<uint8_t>& entry) {
    const auto* text = reinterpret_cast<const char*>(entry.data() + msg::kUserNameOffset);
    // The name stops at the first NUL or at the start of the password field, whichever comes
    // first, so a name filling its whole field needs no terminator.
    return std::string(text, strnlen(text, msg::kUserPasswordOffset - msg::kUserNameOffset));
  };
  const std::string user = name(request->oldEntry);
  // The old and new entries must name the same user; only the password may change.
  if (name(request->newEntry) != user) return Reply(f, wire::kBadRequest);
  SimUser* u = d.FindUser(user);
  if (!u) return Reply(f, wire::kUnknownUser);
  const auto& session = d.sessions.at(c.token);
  // Both the old-password proof and the password mask depend on the token and this frame's
  // sequence, so neither can be replayed under another sequence.
  const auto expected = u->key ? msg::ModifyOldProof(*u->key, c.token, f.header.sequence) : std::nullopt;
  const auto unmasked = msg::MaskPassword(request->newPassword, session.sessionKey, c.token, f.header.sequence);
  if (!expected || !unmasked) return Reply(f, wire::kOtherError);
  if (!msg::Equal(*expected, request->oldProof)) return Reply(f, wire::kWrongPassword);
  if (!d.SetUser(*u, request->newEntry, msg::PasswordOf(*unmasked))) return Reply(f, wire::kOtherError);
  return Reply(f, wire::kOk);
}

Outcome Upgrade(SimDevice&, ConnectionState& c, const wire::Frame& f) {
  switch (f.header.type) {
    case Type::kUpgradeBegin: {
      const auto request = msg::DecodeUpgradeBeginRequest(f.payload);
      // The announced size must be between 1 and kMaxImage bytes.
      if (!request || request->size == 0 || request->size > kMaxImage) return Reply(f, wire::kBadRequest);
      // Once a commit has set c.writing, this connection cannot begin another upload.
      if (c.writing) return Reply(f, wire::kDeviceBusy);
      // Emplacing replaces any unfinished upload, discarding the bytes it had received.
      c.upload.emplace();
      if (!c.upload->hasher.ok()) {  // libcrypto failed: no upload it could not check
        c.upload.reset();
        return Reply(f, wire::kOtherError);
      }
      c.upload->size = request->size;
      c.upload->sha256 = request->sha256;
      return Reply(f, wire::kOk);
    }
    case Type::kUpgradeData: {
      const auto request = msg::DecodeUpgradeDataRequest(f.payload);
      // Chunks must arrive in order with no gaps. The size test compares against the remaining
      // bytes instead of adding, so it cannot overflow: with a size of 100 and 90 received, a
      // 10-byte chunk passes and an 11-byte chunk is refused.
      if (!request || !c.upload || request->offset != c.upload->received ||
          request->data.size() > c.upload->size - c.upload->received)
        return Reply(f, wire::kBadRequest);
      c.upload->hasher.Update(request->data);
      c.upload->received += request->data.size();
      return Reply(f, wire::kOk);
    }
    default: {  // commit
      // A commit that comes before all bytes have arrived is refused but leaves the upload in
      // place, so more data may still follow.
      if (!c.upload || c.upload->received != c.upload->size) return Reply(f, wire::kBadRequest);
      const auto received = c.upload->hasher.Finish();
      const auto announced = c.upload->sha256;
      // The upload is cleared before the verdict, so a failed or mismatched commit needs a new
      // begin.
      c.upload.reset();
      if (!received) return Reply(f, wire::kOtherError);
      if (!msg::Equal(*received, announced)) return Reply(f, wire::kChecksumMismatch);
      c.writing = true;
      // The caller performs the write on kStartWriting; c.writing stays set here.
      return Reply(f, wire::kOk, {}, Next::kStartWriting);
    }
  }
}

}  // namespace

Outcome HandleRequest(SimDevice& d, ConnectionState& c, const wire::Frame& f, SimTime now) {
  // A login ends when the device restarts; its connections end with it.
  if (c.authenticated && !d.sessions.count(c.token)) c.authenticated = false;
  switch (f.header.type) {
    case Type::kChallenge: {
      const auto request = msg::DecodeChallengeRequest(f.payload);
      if (!request) return Reply(f, wire::kBadRequest);
      msg::ChallengeReply reply;
      msg::RandomBytes(reply.deviceNonce);
      // Each connection holds only its latest challenge, so only the newest nonce can be used to
      // log in.
      c.challenge = {request->user, reply.deviceNonce};
      return Reply(f, wire::kOk, msg::Encode(reply));
    }
    case Type::kLogin:
      return Login(d, c, f, now);
    case Type::kJoin:
      return Join(d, c, f);
    default:
      break;
  }
  // Unauthenticated connections get kNotLoggedIn for every remaining type, including types the
  // device does not support.
  if (!c.authenticated) return Reply(f, wire::kNotLoggedIn);
  switch (f.header.type) {
    case Type::kLogout:
      // The entry in d.sessions is left untouched; ending the session is up to the caller through
      // kEndSession.
      return Reply(f, wire::kOk, {}, Next::kEndSession);
    case Type::kQueryText: {
      const auto request = msg::DecodeQueryTextRequest(f.payload);
      if (!request) return Reply(f, wire::kBadRequest);
      if (request->query != kQueryVersion) return Reply(f, wire::kUnknownQuery);
      return Reply(f, wire::kOk, wire::AsBytes(d.VersionText()));
    }
    case Type::kGetParameter: {
      const auto request = msg::DecodeParameterRequest(f.payload);
      // A get request must carry no data bytes; only the block number is used.
      if (!request || !request->data.empty()) return Reply(f, wire::kBadRequest);
      const auto* block = d.Block(request->block);
      if (!block) return Reply(f, wire::kUnknownBlock);
      return Reply(f, wire::kOk, *block);
    }
    case Type::kSetParameter: {
      const auto request = msg::DecodeParameterRequest(f.payload);
      if (!request) return Reply(f, wire::kBadRequest);
      // The status that WriteBlock returns becomes the reply status.
      return Reply(f, d.WriteBlock(request->block, request->data));
    }
    case Type::kGetUserTable: {
      if (!f.payload.empty()) return Reply(f, wire::kBadRequest);
      return Reply(f, wire::kOk, d.UserTable());
    }
    case Type::kModifyUser:
      return ModifyUser(d, c, f);
    case Type::kReboot:
      return Reply(f, wire::kOk, {}, Next::kGoDown);
    case Type::kFactoryReset: {
      if (!msg::DecodeFactoryResetRequest(f.payload)) return Reply(f, wire::kBadRequest);
      d.FactoryReset();
      // Like a reboot, a factory reset tells the caller to take the device down once the reply is
      // sent.
      return Reply(f, wire::kOk, {}, Next::kGoDown);
    }
    case Type::kExportConfig: {
      if (d.profile().refuseExport) return Reply(f, wire::kRefused);
      const auto file = d.ExportConfig();
      if (!file) return Reply(f, wire::kOtherError);
      return Reply(f, wire::kOk, wire::AsBytes(*file));
    }
    case Type::kImportConfig:
      return Reply(f, d.ImportConfig(f.payload));
    case Type::kUpgradeBegin:
    case Type::kUpgradeData:
    case Type::kUpgradeCommit:
      return Upgrade(d, c, f);
    case Type::kStreamOpen: {
      const auto request = msg::DecodeStreamOpenRequest(f.payload);
      const auto format = request ? StreamFormatFor(request->stream, d.profile()) : std::nullopt;
      // A connection holds at most one stream: once c.stream is nonzero, further opens are
      // refused, as is a stream the profile has no format for.
      if (!format || c.stream != 0) return Reply(f, wire::kBadRequest);
      if (d.profile().kind != 0) return Reply(f, wire::kUnsupported);  // kind 1 has no live view
      if (d.profile().refuseStream) return Reply(f, wire::kRefused);
      c.stream = request->stream;
      // The reply carries the stream's encoded format, and kStartStream tells the caller to begin
      // sending it.
      return Reply(f, wire::kOk, msg::Encode(*format), Next::kStartStream);
    }
    default:
      // Authenticated requests of any type not handled above are answered with kUnsupported.
      return Reply(f, wire::kUnsupported);
  }
}

}  // namespace devsim
