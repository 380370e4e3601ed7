/*
 * Holds one simulated device's live state, built from its DeviceProfile. FactoryReset rebuilds
 * everything from the profile: the network settings, three parameter blocks (ports, RTSP, model)
 * and the users. Start then takes the ports from the ports block, records the start time and ends
 * all logins, so the constructor runs the two in that order. Block writes and configuration import
 * change only blocks that FactoryReset created, and never change their sizes; new ports take
 * effect only at the next Start. DiscoveryRecord, Model and UserTable report the current state in
 * binary layouts.
 */
#include "tools/devsim/sim_device.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <sstream>

#include "core/device/device_record.h"
#include "core/device/sdk_device_info.h"

namespace devsim {
namespace {

constexpr const char* kConfigHeader = "DIVAROD-DEVICE-CONFIG 1";

// Writes the low bytes of v, least significant first: 8080 (0x1F90) written as 4 bytes at offset
// 68 becomes 90 1F 00 00. The caller must keep offset + bytes within the vector.
void PutLe(std::vector<uint8_t>& b, std::size_t offset, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[offset + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
// Reverses PutLe: it walks from the highest byte down, shifting each one in, so 90 1F 00 00 reads
// back as 8080.
uint32_t GetLe(const std::vector<uint8_t>& b, std::size_t offset, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[offset + static_cast<std::size_t>(i)];
  return v;
}

// Writes two lowercase hex digits per byte, high nibble first; ImportConfig compares checksums
// against this lowercase form.
std::string Hex(std::span<const uint8_t> bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

// Accepts either letter case, so "0aFF" gives 0A FF. An odd length or any non-hex character gives
// nullopt, and "" gives an empty vector.
std::optional<std::vector<uint8_t>> Unhex(const std::string& text) {
  if (text.size() % 2) return std::nullopt;
  std::vector<uint8_t> out(text.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = text[2 * i + static_cast<std::size_t>(k)];
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0) return std::nullopt;
      v = v * 16 + d;
    }
    out[i] = static_cast<uint8_t>(v);
  }
  return out;
}

// Makes a zeroed user-table entry that carries only the name, at most 95 bytes of it, so the
// password field stays zero.
std::vector<uint8_t> EntryFor(const std::string& name) {
  std::vector<uint8_t> e(devicelink::msg::kUserEntrySize, 0);
  std::memcpy(e.data() + devicelink::msg::kUserNameOffset, name.data(), std::min<std::size_t>(name.size(), 95));
  return e;
}

}  // namespace

// Uses the local time zone; the 19-character result fits buf.
std::string FormatClock(std::chrono::system_clock::time_point t) {
  const std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// FactoryReset must run first, because Start reads the ports block that FactoryReset creates.
SimDevice::SimDevice(DeviceProfile profile) : profile_(std::move(profile)) {
  FactoryReset();
  Start(SimClock::now(), std::chrono::system_clock::now());
}

void SimDevice::FactoryReset() {
  network_ = {profile_.ip, profile_.netmask, profile_.gateway, profile_.dns1, profile_.dns2, profile_.dhcpMode};
  blocks_.clear();
  // The ports block holds the HTTP port as 4 bytes at offset 68 and the TCP port at 72; every
  // other byte is zero.
  auto& ports = blocks_[kBlockPorts];
  ports.assign(kBlockPortsSize, 0);
  PutLe(ports, 68, profile_.httpPort, 4);
  PutLe(ports, 72, profile_.tcpPort, 4);
  auto& rtsp = blocks_[kBlockRtsp];
  rtsp.assign(kBlockRtspSize, 0);
  // The RTSP port goes in the first 2 bytes of its block.
  PutLe(rtsp, 0, profile_.rtspPort, 2);
  auto& model = blocks_[kBlockModel];
  model.assign(kBlockModelSize, 0);
  // Bit 0 of the first word marks the model text as present. The text goes in the 320 bytes after
  // that word, and copying at most 319 of them leaves at least one zero byte to end it.
  if (!profile_.model.empty()) {
    PutLe(model, 0, 1, 4);
    std::memcpy(model.data() + 4, profile_.model.data(), std::min<std::size_t>(profile_.model.size(), 319));
  }
  users_.clear();
  // Users are rebuilt from the profile with fresh failure counters and no lock, and each one's
  // password key is derived again.
  for (const auto& u : profile_.users) {
    SimUser s;
    s.entry = EntryFor(u.name);
    s.password = u.password;
    s.key = devicelink::msg::PasswordKey(u.name, u.password);
    users_.push_back(std::move(s));
  }
  // Logins end with a factory reset, just as they do with a restart.
  sessions.clear();
}

// The steady-clock time is unused; wallClock becomes the start time that discovery reports.
void SimDevice::Start(SimTime, std::chrono::system_clock::time_point wallClock) {
  const auto& ports = blocks_[kBlockPorts];
  const uint32_t http = GetLe(ports, 68, 4);
  const uint32_t tcp = GetLe(ports, 72, 4);
  // A port outside 1..65535 in the block keeps the one in use.
  if (http >= 1 && http <= 65535) httpPort_ = static_cast<uint16_t>(http);
  if (tcp >= 1 && tcp <= 65535) tcpPort_ = static_cast<uint16_t>(tcp);
  // A port can still be 0 here only at the first start, and then the profile's port is used. A TCP
  // port of 0 in the block at power-on therefore gives profile_.tcpPort, while at later starts the
  // previous port stays.
  if (httpPort_ == 0) httpPort_ = profile_.httpPort;
  if (tcpPort_ == 0) tcpPort_ = profile_.tcpPort;
  startedAt_ = wallClock;
  sessions.clear();
  up = true;
}

// Reports the ports in use since the last Start, not those now in block 81, and takes the device
// time at the moment of the call.
std::vector<uint8_t> SimDevice::DiscoveryRecord(const std::string& reportedIp) const {
  DeviceRecord r;
  r.ip = reportedIp;
  r.tcpPort = tcpPort_;
  r.netmask = network_.netmask;
  r.gateway = network_.gateway;
  r.mac = profile_.mac;
  r.type = profile_.type;
  r.customerCode = profile_.customerCode;
  r.capabilities = profile_.capabilities;
  r.dns1 = network_.dns1;
  r.dns2 = network_.dns2;
  r.model = Model();
  r.cloudId = profile_.cloudId;
  r.version = profile_.version;
  r.kind = static_cast<int32_t>(profile_.kind);
  r.devTime = FormatClock(std::chrono::system_clock::now());
  r.releaseTime = profile_.releaseTime;
  r.devStartTime = FormatClock(startedAt_);
  r.dhcpMode = network_.dhcpMode;
  r.httpPort = httpPort_;
  std::vector<uint8_t> out(sdkinfo::kRecordSize);
  sdkinfo::WriteRecord(r, out);
  return out;
}

// The pointer stays valid until FactoryReset clears the map.
const std::vector<uint8_t>* SimDevice::Block(uint32_t id) const {
  const auto it = blocks_.find(id);
  return it == blocks_.end() ? nullptr : &it->second;
}

int32_t SimDevice::WriteBlock(uint32_t id, std::span<const uint8_t> data) {
  const auto it = blocks_.find(id);
  // The checks run in this order, so a wrong-size write to a refused block reports kBadSize. Only
  // blocks made by FactoryReset can be written, and a write never changes a block's size.
  if (it == blocks_.end()) return devicelink::wire::kUnknownBlock;
  if (data.size() != it->second.size()) return devicelink::wire::kBadSize;
  if (profile_.refuseAllWrites || profile_.refuseWrite.count(id)) return devicelink::wire::kRefused;
  it->second.assign(data.begin(), data.end());
  return devicelink::wire::kOk;
}

// Returns the text after the flag word up to its first zero byte, or all 320 bytes when there is
// none.
std::string SimDevice::Model() const {
  const auto& b = blocks_.at(kBlockModel);
  if ((GetLe(b, 0, 4) & 1) == 0) return "";
  const auto* text = reinterpret_cast<const char*>(b.data() + 4);
  const auto* nul = static_cast<const char*>(std::memchr(text, 0, b.size() - 4));
  return std::string(text, nul ? nul : text + (b.size() - 4));
}

// Copies at most kUserCount (50) entries into a zeroed table, entry i at kUserTableEntries + i *
// kUserEntrySize; the other slots stay zero.
std::vector<uint8_t> SimDevice::UserTable() const {
  std::vector<uint8_t> table(kUserTableSize, 0);
  for (std::size_t i = 0; i < users_.size() && i < kUserCount; ++i)
    std::memcpy(table.data() + kUserTableEntries + i * devicelink::msg::kUserEntrySize, users_[i].entry.data(),
                devicelink::msg::kUserEntrySize);
  return table;
}

// Matches against the name stored in each entry, read up to its first zero byte or 96 bytes. The
// first match wins, and nullptr means no user has that name.
SimUser* SimDevice::FindUser(const std::string& name) {
  for (auto& u : users_) {
    const auto* text = reinterpret_cast<const char*>(u.entry.data() + devicelink::msg::kUserNameOffset);
    if (name == std::string(text, strnlen(text, 96))) return &u;
  }
  return nullptr;
}

bool SimDevice::SetUser(SimUser& user, std::span<const uint8_t> entry, const std::string& password) {
  const auto* text = reinterpret_cast<const char*>(entry.data() + devicelink::msg::kUserNameOffset);
  // The key is derived from the name in the new entry, so the entry may rename the user. Nothing
  // changes unless the key is derived.
  const auto key = devicelink::msg::PasswordKey(std::string(text, strnlen(text, 96)), password);
  if (!key) return false;
  user.entry.assign(entry.begin(), entry.end());
  // Clears the password field so the user table never holds a password; the clear text is kept in
  // password instead.
  std::fill_n(user.entry.begin() + devicelink::msg::kUserPasswordOffset, devicelink::msg::kUserPasswordField,
              uint8_t{0});
  user.password = password;
  user.key = key;
  return true;
}

// Returns the password of the user named exactly "admin", else the first user's, else "" when
// there are no users.
std::string SimDevice::AdminPassword() const {
  for (const auto& u : users_) {
    const auto* text = reinterpret_cast<const char*>(u.entry.data() + devicelink::msg::kUserNameOffset);
    if (std::string(text, strnlen(text, 96)) == "admin") return u.password;
  }
  return users_.empty() ? "" : users_.front().password;
}

// Writes the header line, mac, type and version, then one blockN=hex line per block in ascending
// id order. The checksum line covers all the text before it.
std::optional<std::string> SimDevice::ExportConfig() const {
  std::ostringstream body;
  body << kConfigHeader << "\n";
  body << "mac=" << profile_.mac << "\n";
  body << "type=" << profile_.type << "\n";
  body << "version=" << profile_.version << "\n";
  for (const auto& [id, data] : blocks_) body << "block" << id << "=" << Hex(data) << "\n";
  const std::string text = body.str();
  const auto checksum = devicelink::Sha256Of(text);
  if (!checksum) return std::nullopt;
  return text + "checksum=" + Hex(*checksum) + "\n";
}

int32_t SimDevice::ImportConfig(std::span<const uint8_t> file) {
  // Refusal is checked before anything is parsed, and the refuse_write settings play no part in an
  // import.
  if (profile_.refuseImport) return devicelink::wire::kRefused;
  const std::string text(reinterpret_cast<const char*>(file.data()), file.size());
  // The file must begin with the header line, and its last "checksum=" must start a line. The body
  // that is checked is everything before that, and trailing CR and LF after the given sum are
  // dropped.
  const auto sum = text.rfind("checksum=");
  if (text.rfind(std::string(kConfigHeader) + "\n", 0) != 0 || sum == std::string::npos ||
      (sum > 0 && text[sum - 1] != '\n'))
    return devicelink::wire::kBadRequest;
  const std::string body = text.substr(0, sum);
  std::string given = text.substr(sum + 9);
  while (!given.empty() && (given.back() == '\n' || given.back() == '\r')) given.pop_back();
  const auto checksum = devicelink::Sha256Of(body);
  if (!checksum) return devicelink::wire::kOtherError;
  // The sums are compared as text against lowercase hex, so a checksum written in uppercase does
  // not match.
  if (given != Hex(*checksum)) return devicelink::wire::kChecksumMismatch;
  // Check every block first, then take them all: a file is taken whole or not at all.
  std::map<uint32_t, std::vector<uint8_t>> incoming;
  std::istringstream lines(body);
  std::string line;
  // Skips the header line. After it, lines that do not start with "block", such as mac, type and
  // version, are ignored.
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    if (line.rfind("block", 0) != 0) continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) return devicelink::wire::kBadRequest;
    uint32_t id = 0;
    try {
      // stoul throws on a non-number or an overflow, and that becomes kBadRequest.
      id = static_cast<uint32_t>(std::stoul(line.substr(5, eq - 5)));
    } catch (...) {
      return devicelink::wire::kBadRequest;
    }
    auto data = Unhex(line.substr(eq + 1));
    const auto* current = Block(id);
    // Each block must already exist and match the data's size, as in WriteBlock; when an id
    // repeats, its last line is kept.
    if (!data || !current || data->size() != current->size()) return devicelink::wire::kBadRequest;
    incoming[id] = std::move(*data);
  }
  // Blocks missing from the file keep their contents, and new ports still wait for the next Start.
  for (auto& [id, data] : incoming) blocks_[id] = std::move(data);
  return devicelink::wire::kOk;
}

}  // namespace devsim
