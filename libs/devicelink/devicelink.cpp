/*
 * Implements DeviceLinkLibrary's SDK-style entry points on top of Session, UpgradeJob and a
 * FirmwareImageCache. A login creates a Session and stores it under a positive handle. Later calls
 * look that handle up under mutex_, take their own shared_ptr to the entry and release the lock
 * before talking to the device, so one slow device call does not hold up the others. Upgrade jobs
 * draw their handles from the same counter as logins, and their firmware comes from images_, so
 * many devices upgraded from one file share one copy. Calls return 1 on success and 0 on failure,
 * and they zero any out-count first.
 */
#include "libs/devicelink/devicelink.h"

#include <cstring>
#include <string_view>

#include "core/device/sdk_device_info.h"
#include "core/files/atomic_write.h"
#include "core/files/regular_file.h"
#include "libs/devicelink/session.h"
#include "libs/devicelink/upgrade_job.h"

namespace devicelink {
namespace {

// Timeouts of -1 or 0 mean "the library's own bound".
int Bound(int timeoutMs, int fallback) { return timeoutMs > 0 ? timeoutMs : fallback; }

// The whole file, when it is a regular file of at most limit bytes (a FIFO or
// a device is refused before it is opened, so nothing waits on it).
std::optional<std::vector<uint8_t>> ReadFile(const char* path, uint64_t limit) {
  // A null or empty path fails here without touching the file system.
  if (!path || !*path) return std::nullopt;
  std::string bytes;
  // Any status but kRead gives nullopt, so callers only ever see the whole file.
  if (files::ReadRegularFile(path, bytes, limit) != files::ReadStatus::kRead) return std::nullopt;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The NUL-terminated text of a fixed field, never past the field.
std::string FieldText(const uint8_t* p, std::size_t width) {
  const auto* begin = reinterpret_cast<const char*>(p);
  // memchr looks no further than width, so a field with no NUL yields all width bytes: with width
  // 8, "abc" followed by NULs gives "abc", and eight letters give all eight.
  const auto* nul = static_cast<const char*>(std::memchr(begin, 0, width));
  return std::string(begin, nul ? nul : begin + width);
}

}  // namespace

DeviceLinkLibrary::DeviceLinkLibrary() = default;

// Both maps are swapped out under the lock, and Stop and Close run after it is released. They
// therefore never run with mutex_ held, and any call made meanwhile finds empty maps.
DeviceLinkLibrary::~DeviceLinkLibrary() {
  std::map<int32_t, std::shared_ptr<UpgradeJob>> upgrades;
  std::map<int32_t, std::shared_ptr<Session>> sessions;
  {
    std::lock_guard lock(mutex_);
    upgrades.swap(upgrades_);
    sessions.swap(sessions_);
  }
  for (auto& [h, job] : upgrades) job->Stop();
  for (auto& [h, s] : sessions) s->Close();
}

void DeviceLinkLibrary::SetDiscoveryTargets(std::vector<Endpoint> targets) {
  std::lock_guard lock(mutex_);
  discoveryTargets_ = std::move(targets);
}

// The targets given to SetDiscoveryTargets come first, even an empty list. Next come those from
// the environment, and last a broadcast on the discovery port. The lock is dropped before the
// environment is read.
std::vector<Endpoint> DeviceLinkLibrary::DiscoveryTargets() const {
  {
    std::lock_guard lock(mutex_);
    if (discoveryTargets_) return *discoveryTargets_;
  }
  if (auto fromEnvironment = TargetsFromEnvironment()) return *fromEnvironment;
  return BroadcastTargets(wire::kDiscoveryPort);
}

// Counts the images that some upgrade still holds; the cache drops expired entries as it counts.
std::size_t DeviceLinkLibrary::HeldFirmwareImages() { return images_.HeldImages(); }

std::size_t DeviceLinkLibrary::OpenLogins() const {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

DiscoveryOutcome DeviceLinkLibrary::LastDiscovery() const {
  std::lock_guard lock(mutex_);
  return lastDiscovery_;
}

void DeviceLinkLibrary::SdkStartup(int, void*) {}

void DeviceLinkLibrary::SDK_SetCustomer(const char* customerCode) {
  // Kept for the record only: devices answer every discovery, and the
  // program filters the results by customer itself.
  std::lock_guard lock(mutex_);
  // A null code is stored as an empty string.
  customerCode_ = customerCode ? customerCode : "";
}

// Fills buffer with up to bufferSize / kRecordSize fixed records, and a buffer smaller than one
// record fails with count 0. The result is 1 when the query was sent, even if no device answered,
// and the full outcome is kept for LastDiscovery.
int DeviceLinkLibrary::SDK_SearchDevices_v1_v3_MultiEth(uint8_t* buffer, int bufferSize, int* count, int mode,
                                                        int timeoutMs) {
  if (count) *count = 0;
  if (!buffer || !count || bufferSize < static_cast<int>(sdkinfo::kRecordSize)) return 0;
  // With bufferSize equal to three records plus 5 bytes, maxRecords is 3: the leftover bytes are
  // not counted as a slot.
  const int maxRecords = bufferSize / static_cast<int>(sdkinfo::kRecordSize);
  // A timeout of 0 or less becomes 3000 ms.
  DiscoveryOutcome outcome =
      Discover(DiscoveryTargets(), buffer, maxRecords, static_cast<uint32_t>(mode), Bound(timeoutMs, 3000));
  *count = outcome.records;
  // outcome is moved into lastDiscovery_ below, so the result is taken from it first.
  const int result = outcome.sent ? 1 : 0;
  std::lock_guard lock(mutex_);
  lastDiscovery_ = std::move(outcome);
  return result;
}

// Called only with mutex_ held. After INT32_MAX the counter wraps to 1, and it steps past any
// value a session or upgrade still uses, so two live handles never share a number.
int32_t DeviceLinkLibrary::NextHandle() {
  // Handles are positive and never 0; callers test 0 as "none".
  lastHandle_ = lastHandle_ == INT32_MAX ? 1 : lastHandle_ + 1;
  while (sessions_.count(lastHandle_) || upgrades_.count(lastHandle_)) ++lastHandle_;
  return lastHandle_;
}

int32_t DeviceLinkLibrary::SdkLogin(const char* ip, uint16_t port, const char* user, const char* password,
                                    uint8_t* deviceInfo, int* errorCode, int, int) {
  // Every failure returns handle 0 and, when errorCode is given, stores the reason there.
  auto fail = [&](int code) {
    if (errorCode) *errorCode = code;
    return 0;
  };
  const auto address = ParseIpv4(ip ? ip : "");
  // An address that does not parse, or port 0, is reported as kCannotReachHost without any network
  // traffic.
  if (!address || port == 0) return fail(wire::kCannotReachHost);
  // A null user or password is sent as an empty string, and the login runs without mutex_ held.
  LoginOutcome outcome = Session::Login(Endpoint{*address, port}, user ? user : "", password ? password : "");
  if (!outcome.session) return fail(outcome.error);
  // deviceInfo must have room for outcome.deviceInfo.size() bytes; no caller size is checked.
  if (deviceInfo) std::memcpy(deviceInfo, outcome.deviceInfo.data(), outcome.deviceInfo.size());
  if (errorCode) *errorCode = 0;
  std::lock_guard lock(mutex_);
  // Each login first drops the sessions that only the map holds and that no longer look alive. A
  // later call with one of those handles then fails as unknown.
  ReapDeadSessions();
  const int32_t handle = NextHandle();
  sessions_[handle] = std::move(outcome.session);
  return handle;
}

void DeviceLinkLibrary::ReapDeadSessions() {
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    // A session that some call still holds (use_count above 1) is kept even if dead, so its handle
    // stays valid until that call returns.
    if (it->second.use_count() == 1 && !it->second->LooksAlive())
      it = sessions_.erase(it);
    else
      ++it;
  }
}

// Null for an unknown handle. Otherwise the caller gets its own shared_ptr, which keeps the
// session alive through a logout that runs at the same time.
std::shared_ptr<Session> DeviceLinkLibrary::Find(int32_t handle) const {
  std::lock_guard lock(mutex_);
  const auto it = sessions_.find(handle);
  return it == sessions_.end() ? nullptr : it->second;
}

// The entry is removed under the lock, so a second logout of the same handle returns at once.
// Sending kLogout and closing happen after the lock is released, and a dead session is closed
// without sending kLogout.
void DeviceLinkLibrary::SdkLogout(int32_t handle) {
  std::shared_ptr<Session> s;
  {
    std::lock_guard lock(mutex_);
    const auto it = sessions_.find(handle);
    if (it == sessions_.end()) return;
    s = std::move(it->second);
    sessions_.erase(it);
  }
  if (!s->dead()) s->Call(wire::Type::kLogout, std::vector<uint8_t>{}, kLogoutTimeoutMs);
  s->Close();
}

// Needs a non-negative query and a bufferSize of at least 1, because one byte is always kept for
// the NUL.
int DeviceLinkLibrary::SdkQueryText(int32_t handle, int query, char* buffer, int bufferSize, int* length,
                                    int timeoutMs) {
  if (length) *length = 0;
  const auto s = Find(handle);
  if (!s || !buffer || bufferSize <= 0 || query < 0) return 0;
  const Reply r = s->Call(wire::Type::kQueryText, msg::Encode(msg::QueryTextRequest{static_cast<uint32_t>(query)}),
                          Bound(timeoutMs, kDefaultCallTimeoutMs));
  if (!r.ok()) return 0;
  // The text is cut to leave room for the NUL: with bufferSize 8 and a 20-byte payload, 7 bytes
  // are copied, buffer[7] is 0 and length is 7.
  const std::size_t n = std::min(r.payload.size(), static_cast<std::size_t>(bufferSize - 1));
  std::memcpy(buffer, r.payload.data(), n);
  buffer[n] = '\0';
  if (length) *length = static_cast<int>(n);
  return 1;
}

int DeviceLinkLibrary::SdkExportConfig(int32_t handle, int, const char* path, int, int) {
  const auto s = Find(handle);
  if (!s || !path || !*path) return 0;
  // Uses the file-transfer timeout; the caller's timeout arguments are ignored.
  const Reply r = s->Call(wire::Type::kExportConfig, std::vector<uint8_t>{}, kFileTransferTimeoutMs);
  if (!r.ok()) return 0;
  // Whole or not at all: a refused or broken export never leaves half a file
  // and never destroys the file it was to replace.
  const std::string_view bytes(reinterpret_cast<const char*>(r.payload.data()), r.payload.size());
  return files::WriteFileAtomically(path, bytes) ? 1 : 0;
}

int DeviceLinkLibrary::SdkImportConfig(int32_t handle, const char* path, int, int, int, int, int) {
  const auto s = Find(handle);
  if (!s) return 0;
  // The file must be a regular file of at most kMaxConfigFile bytes, and its bytes become the
  // request payload unchanged.
  auto file = ReadFile(path, wire::kMaxConfigFile);
  if (!file) return 0;
  return s->Call(wire::Type::kImportConfig, std::move(*file), kFileTransferTimeoutMs).ok() ? 1 : 0;
}

int DeviceLinkLibrary::SdkGetParameter(int32_t handle, int blockId, int channel, void* buffer, int size,
                                       int* outSize, int timeout, int, int) {
  if (outSize) *outSize = 0;
  const auto s = Find(handle);
  if (!s || !buffer || size < 0 || blockId < 0) return 0;
  msg::ParameterRequest request;
  request.block = static_cast<uint32_t>(blockId);
  request.channel = channel;
  const Reply r = s->Call(wire::Type::kGetParameter, msg::Encode(request), Bound(timeout, kDefaultCallTimeoutMs));
  if (!r.ok()) return 0;
  // outSize reports the device's block length even when the copy is refused below, so the caller
  // can see how it differs from size.
  if (outSize) *outSize = static_cast<int>(r.payload.size());
  // The block the caller asked for, whole: a longer one would not fit, and a
  // shorter one would leave bytes the device never sent, which a caller
  // writing the block back would pass on as if read. Either way nothing is copied.
  if (r.payload.size() != static_cast<std::size_t>(size)) return 0;
  std::memcpy(buffer, r.payload.data(), r.payload.size());
  return 1;
}

int DeviceLinkLibrary::SdkSetParameter(int32_t handle, int blockId, int channel, const void* buffer, int size,
                                       int timeout) {
  const auto s = Find(handle);
  if (!s || !buffer || size < 0 || blockId < 0) return 0;
  msg::ParameterRequest request;
  request.block = static_cast<uint32_t>(blockId);
  request.channel = channel;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // The size bytes of buffer follow block and channel in the payload; a size of 0 sends an empty
  // block.
  request.data.assign(bytes, bytes + size);
  return s->Call(wire::Type::kSetParameter, msg::Encode(request), Bound(timeout, kDefaultCallTimeoutMs)).ok() ? 1
                                                                                                             : 0;
}

int DeviceLinkLibrary::SdkGetUserTable(int32_t handle, void* buffer, int timeoutMs) {
  const auto s = Find(handle);
  if (!s || !buffer) return 0;
  // The default timeout here is 30000 ms rather than kDefaultCallTimeoutMs.
  const Reply r = s->Call(wire::Type::kGetUserTable, std::vector<uint8_t>{}, Bound(timeoutMs, 30000));
  // Only a reply of exactly kUserTableSize bytes is copied, so buffer must hold that many.
  if (!r.ok() || r.payload.size() != static_cast<std::size_t>(devicelib::kUserTableSize)) return 0;
  std::memcpy(buffer, r.payload.data(), r.payload.size());
  return 1;
}

int DeviceLinkLibrary::SdkModifyUser(int32_t handle, int operation, const void* newEntry, const void* oldEntry,
                                     int timeoutMs) {
  const auto s = Find(handle);
  if (!s || !newEntry || !oldEntry || operation < 0) return 0;
  msg::ModifyUserRequest request;
  request.operation = static_cast<uint32_t>(operation);
  const auto* n = static_cast<const uint8_t*>(newEntry);
  const auto* o = static_cast<const uint8_t*>(oldEntry);
  // Both entries are copied as kUserEntrySize bytes, so each pointer must reach that far.
  request.newEntry.assign(n, n + msg::kUserEntrySize);
  request.oldEntry.assign(o, o + msg::kUserEntrySize);
  // The name field runs from kUserNameOffset up to the password field, so its width is the gap
  // between the two offsets.
  constexpr std::size_t kNameWidth = msg::kUserPasswordOffset - msg::kUserNameOffset;
  const std::string newName = FieldText(n + msg::kUserNameOffset, kNameWidth);
  const std::string oldName = FieldText(o + msg::kUserNameOffset, kNameWidth);
  const std::string newPassword = FieldText(n + msg::kUserPasswordOffset, msg::kUserPasswordField);
  const std::string oldPassword = FieldText(o + msg::kUserPasswordOffset, msg::kUserPasswordField);
  // A password that fills the whole field has no room for its NUL: refused,
  // never cut to something the user did not type.
  if (newPassword.size() >= msg::kUserPasswordField) return 0;
  // The passwords never travel in clear: the old one as a proof, the new
  // one encrypted with this login's session key.
  for (auto* entry : {&request.newEntry, &request.oldEntry})
    std::fill_n(entry->begin() + msg::kUserPasswordOffset, msg::kUserPasswordField, uint8_t{0});
  // When libcrypto fails, nothing is sent: never a proof or a mask of zeros.
  const auto oldKey = msg::PasswordKey(oldName, oldPassword);
  // The key from the old name and password is derived once, before the send, rather than inside
  // the payload builder.
  if (!oldKey) return 0;
  const Credentials& c = s->credentials();
  // The payload comes from a builder that receives a sequence number and binds both the old proof
  // and the masked new password to it. If either derivation fails, the builder returns nullopt
  // instead of a payload.
  const Reply r = s->Call(
      wire::Type::kModifyUser,
      [&](uint32_t sequence) -> std::optional<std::vector<uint8_t>> {
        const auto oldProof = msg::ModifyOldProof(*oldKey, c.token, sequence);
        const auto masked = msg::MaskPassword(msg::PasswordFieldOf(newPassword), c.sessionKey, c.token, sequence);
        if (!oldProof || !masked) return std::nullopt;
        // request is captured by reference and filled in place, so each run of the builder
        // overwrites the previous proof and mask.
        request.oldProof = *oldProof;
        request.newPassword = *masked;
        return msg::Encode(request);
      },
      Bound(timeoutMs, kDefaultCallTimeoutMs));
  return r.ok() ? 1 : 0;
}

// A restart ends the login on the device: the connection is closed at once.
int DeviceLinkLibrary::SdkReboot(int32_t handle) {
  const auto s = Find(handle);
  if (!s) return 0;
  // Close follows only an accepted reply; a refused reboot leaves the session open.
  if (!s->Call(wire::Type::kReboot, std::vector<uint8_t>{}, kDefaultCallTimeoutMs).ok()) return 0;
  s->Close();
  return 1;
}

int DeviceLinkLibrary::SdkFactoryReset(int32_t handle, uint32_t flags) {
  const auto s = Find(handle);
  if (!s) return 0;
  if (!s->Call(wire::Type::kFactoryReset, msg::Encode(msg::FactoryResetRequest{flags}), kDefaultCallTimeoutMs).ok())
    return 0;
  // As with reboot, only an accepted reset closes the connection; flags are passed to the device
  // unchanged.
  s->Close();
  return 1;
}

int32_t DeviceLinkLibrary::SdkOpenUpgrade(int32_t handle, const char* firmwarePath,
                                          devicelib::UpgradeProgressCallback callback, void* userData, int) {
  const auto s = Find(handle);
  // Fails for an unknown or dead login, a null path, or an image the cache cannot provide.
  // Otherwise the new handle comes from the same counter as logins.
  if (!s || s->dead()) return 0;
  if (!firmwarePath) return 0;
  auto image = images_.Acquire(firmwarePath, wire::kMaxFirmwareFile);
  if (!image) return 0;
  std::lock_guard lock(mutex_);
  const int32_t upgradeHandle = NextHandle();
  // The job is given the login's handle, the session's device and credentials, and the shared
  // image, rather than the Session object itself.
  upgrades_[upgradeHandle] = std::make_shared<UpgradeJob>(handle, upgradeHandle, s->device(), s->credentials(),
                                                          std::move(image), callback, userData);
  return upgradeHandle;
}

// The job is copied out under the lock and started after the lock is released, so a close running
// at the same time cannot destroy it during Start.
int DeviceLinkLibrary::SdkStartUpgrade(int32_t upgradeHandle) {
  std::shared_ptr<UpgradeJob> job;
  {
    std::lock_guard lock(mutex_);
    const auto it = upgrades_.find(upgradeHandle);
    if (it == upgrades_.end()) return 0;
    job = it->second;
  }
  return job->Start() ? 1 : 0;
}

// The handle is removed under the lock, so it cannot be started or closed again, and the job is
// stopped after the lock is released.
void DeviceLinkLibrary::SdkCloseUpgrade(int32_t upgradeHandle) {
  std::shared_ptr<UpgradeJob> job;
  {
    std::lock_guard lock(mutex_);
    const auto it = upgrades_.find(upgradeHandle);
    if (it == upgrades_.end()) return;
    job = std::move(it->second);
    upgrades_.erase(it);
  }
  job->Stop();
}

}  // namespace devicelink
