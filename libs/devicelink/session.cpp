/*
 * Opens a device connection either by a two-step login (challenge, then proof) or by joining an
 * existing login with its token and session key, then carries one request at a time over the TCP
 * stream. Each call takes a turn under turnMutex_ and gets the next sequence number; Exchange then
 * sends header, payload and body and reads frames until one matches its type and sequence. A
 * failed send or a broken read marks the session dead through Close, after which Exchange and
 * Receive fail at once, while a timeout keeps the connection. LooksAlive probes the socket without
 * blocking, and only when no call holds it.
 */
#include "libs/devicelink/session.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace devicelink {

LoginOutcome Session::Login(const Endpoint& device, const std::string& user, const std::string& password) {
  LoginOutcome out;
  const Deadline deadline = DeadlineIn(kLoginTimeoutMs);
  Socket socket;
  // The connect gets the earlier of two deadlines: 3000 ms from now comes before the 5000 ms login
  // deadline just set, so the connect takes at most 3000 ms and the rest goes to the exchanges.
  const IoResult connected = ConnectTcp(device, std::min(deadline, DeadlineIn(kConnectTimeoutMs)), socket);
  if (connected != IoResult::kOk) {
    out.error = wire::kCannotReachHost;
    return out;
  }
  std::shared_ptr<Session> s(new Session(device, std::move(socket)));
  // I/O outcomes are checked first, so a timeout or broken stream never reads a status; a device
  // status from 1 to 11 passes through as the login code, and any other becomes kOtherError.
  auto failure = [&](const Reply& r) {
    if (r.io == IoResult::kTimeout) return static_cast<int>(wire::kLoginTimeout);
    // Garbage, a bad header or a frame longer than any: the device answered,
    // but nothing that makes sense.
    if (r.io == IoResult::kProtocol) return static_cast<int>(wire::kOtherError);
    if (r.io != IoResult::kOk) return static_cast<int>(wire::kCannotReachHost);
    if (r.status >= 1 && r.status <= 11) return static_cast<int>(r.status);
    return static_cast<int>(wire::kOtherError);
  };

  // Both login steps use sequence 0, below the 1 that numbered calls start from; Exchange tells
  // their replies apart by type.
  const Reply challenge = s->Exchange(wire::Type::kChallenge, msg::Encode(msg::ChallengeRequest{user}), 0, deadline);
  if (!challenge.ok()) {
    out.error = failure(challenge);
    return out;
  }
  const auto nonce = msg::DecodeChallengeReply(challenge.payload);
  if (!nonce) {
    out.error = wire::kOtherError;
    return out;
  }
  msg::LoginRequest request;
  request.user = user;
  msg::RandomBytes(request.clientNonce);
  // Everything the login needs is derived before the proof leaves: when
  // libcrypto fails, nothing is sent, and no login is left open on the device.
  const auto key = msg::PasswordKey(user, password);
  const auto proof = key ? msg::LoginProof(*key, nonce->deviceNonce, request.clientNonce, user) : std::nullopt;
  const auto sessionKey = key ? msg::SessionKey(*key, nonce->deviceNonce, request.clientNonce) : std::nullopt;
  if (!proof || !sessionKey) {
    out.error = wire::kOtherError;
    return out;
  }
  request.proof = *proof;
  const Reply login = s->Exchange(wire::Type::kLogin, msg::Encode(request), 0, deadline);
  if (!login.ok()) {
    out.error = failure(login);
    return out;
  }
  const auto accepted = msg::DecodeLoginReply(login.payload);
  if (!accepted) {
    out.error = wire::kOtherError;
    return out;
  }
  // Token and session key are stored only after a reply that decodes; every earlier return leaves
  // out.session null, so a refused login hands out no session.
  s->credentials_.token = accepted->token;
  s->credentials_.sessionKey = *sessionKey;
  out.deviceInfo = accepted->deviceInfo;
  out.session = std::move(s);
  return out;
}

std::shared_ptr<Session> Session::Join(const Endpoint& device, const Credentials& credentials, int timeoutMs) {
  const Deadline deadline = DeadlineIn(timeoutMs);
  msg::JoinRequest request;
  request.token = credentials.token;
  msg::RandomBytes(request.clientNonce);
  const auto proof = msg::JoinProof(credentials.sessionKey, credentials.token, request.clientNonce);
  if (!proof) return nullptr;  // libcrypto failed: no connection for a proof that cannot be made
  request.proof = *proof;
  Socket socket;
  if (ConnectTcp(device, std::min(deadline, DeadlineIn(kConnectTimeoutMs)), socket) != IoResult::kOk) return nullptr;
  std::shared_ptr<Session> s(new Session(device, std::move(socket)));
  // Any failed reply, whatever its status, is reported only as a null session.
  if (!s->Exchange(wire::Type::kJoin, msg::Encode(request), 0, deadline).ok()) return nullptr;
  s->credentials_ = credentials;
  return s;
}

Reply Session::Exchange(wire::Type type, std::span<const uint8_t> payload, uint32_t sequence, Deadline deadline,
                        std::span<const uint8_t> body) {
  Reply r;
  if (dead_) {
    r.io = IoResult::kClosed;
    return r;
  }
  // The length covers payload and body together, so the device reads them as one payload though
  // they go out from separate buffers.
  const auto header = wire::EncodeHeader(type, sequence, 0, static_cast<uint32_t>(payload.size() + body.size()));
  const std::span<const uint8_t> parts[] = {header, payload, body};
  r.io = SendAll(socket_.get(), parts, deadline);
  if (r.io != IoResult::kOk) {
    // Part of a frame may have left: the stream is out of step for good.
    Close();
    return r;
  }
  while (r.io == IoResult::kOk) {
    wire::Frame reply;
    r.io = ReceiveFrame(socket_.get(), reader_, deadline, reply);
    if (r.io != IoResult::kOk) break;
    if (reply.header.type != type || reply.header.sequence != sequence) continue;  // a late answer
    r.status = reply.header.status;
    r.payload = std::move(reply.payload);
    return r;
  }
  // A timeout leaves the stream in step (late answers are skipped by their
  // sequence); anything else ends the connection.
  if (r.io != IoResult::kTimeout) Close();
  return r;
}

Reply Session::CallInTurn(int timeoutMs, const std::function<Reply(uint32_t, Deadline)>& exchange) {
  const Deadline deadline = DeadlineIn(timeoutMs);
  // Another call on the same login holds the connection: wait for it, but
  // never beyond this call's own timeout.
  if (!TakeTurn(deadline)) {
    Reply r;
    r.io = IoResult::kTimeout;
    return r;
  }
  const TurnRelease release{this};
  // The number is taken while the turn is held, so no two calls on this session share one.
  const uint32_t sequence = nextSequence_++;
  return exchange(sequence, deadline);
}

Reply Session::Call(wire::Type type, const std::function<std::optional<std::vector<uint8_t>>(uint32_t)>& payload,
                    int timeoutMs) {
  return CallInTurn(timeoutMs, [&](uint32_t sequence, Deadline deadline) {
    const auto built = payload(sequence);
    if (built) return Exchange(type, *built, sequence, deadline);
    // Giving the number back is sound only because the turn is still held: no other call can have
    // taken a number since.
    nextSequence_ = sequence;  // nothing went out: requests stay numbered 1, 2, 3, ...
    Reply r;
    r.status = wire::kOtherError;
    return r;
  });
}

bool Session::TakeTurn(Deadline deadline) {
  std::unique_lock lock(turnMutex_);
  // With the predicate, a spurious wakeup waits again; false comes back only if inCall_ is still
  // set at the deadline.
  if (!turnFree_.wait_until(lock, deadline, [this] { return !inCall_; })) return false;
  inCall_ = true;
  return true;
}

bool Session::TryTakeTurn() {
  std::lock_guard lock(turnMutex_);
  if (inCall_) return false;
  inCall_ = true;
  return true;
}

void Session::EndTurn() {
  {
    std::lock_guard lock(turnMutex_);
    inCall_ = false;
  }
  // Notifying after the lock is released lets the woken waiter take the mutex at once; one waiter
  // is enough, as only one call may hold the turn.
  turnFree_.notify_one();
}

Reply Session::Call(wire::Type type, std::vector<uint8_t> payload, int timeoutMs) {
  // The builder moves the payload out, which works because each Call runs it only once.
  return Call(type, [&](uint32_t) { return std::optional(std::move(payload)); }, timeoutMs);
}

Reply Session::Call(wire::Type type, std::span<const uint8_t> prefix, std::span<const uint8_t> body, int timeoutMs) {
  return CallInTurn(timeoutMs, [&](uint32_t sequence, Deadline deadline) {
    return Exchange(type, prefix, sequence, deadline, body);
  });
}

IoResult Session::Receive(wire::Frame& out, Deadline deadline) {
  if (dead_) return IoResult::kClosed;
  const IoResult r = ReceiveFrame(socket_.get(), reader_, deadline, out);
  // As in Exchange, a timeout keeps the connection and any other failure closes it.
  if (r != IoResult::kOk && r != IoResult::kTimeout) Close();
  return r;
}

bool Session::LooksAlive() {
  if (dead_) return false;
  if (!TryTakeTurn()) return true;  // in a call: that call finds out
  const TurnRelease release{this};
  pollfd p{socket_.get(), POLLIN, 0};
  // With a zero timeout poll returns at once; nothing readable and no event means the connection
  // counts as open.
  if (::poll(&p, 1, 0) <= 0) return true;
  uint8_t byte;
  // MSG_PEEK leaves the byte in the socket, so a frame that has begun to arrive is still there for
  // ReceiveFrame.
  const ssize_t n = ::recv(socket_.get(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  // Zero bytes is the device's orderly close; an error other than would-block or interrupted, or a
  // hangup or error event, also counts as gone.
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) || (p.revents & (POLLHUP | POLLERR))) {
    Close();
    return false;
  }
  return true;
}

void Session::Close() {
  // dead_ is atomic and set first, so calls made after this fail at once without touching the
  // socket.
  dead_ = true;
  socket_.Shutdown();
}

}  // namespace devicelink
