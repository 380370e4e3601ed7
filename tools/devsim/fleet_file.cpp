/*
 * Parses an INI-like fleet description into a Fleet of simulated device profiles. ParseFleet first
 * splits the text into bracketed sections of key=value entries and keeps each entry's line number.
 * Only then does it apply them: every [defaults] section goes into one shared profile, [fleet]
 * sets fleet-wide settings, and each other section becomes one device, copied from that profile
 * and overridden by its own keys. Keys are looked up in a static table of setters, and each setter
 * checks its value and writes one or two profile fields. LoadFleet reads a file, hands its text to
 * ParseFleet and puts the path in front of any error.
 */
#include "tools/devsim/fleet_file.h"

#include <arpa/inet.h>

#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace devsim {
namespace {

// Strips spaces, tabs and carriage returns from both ends, so " ab \r" gives "ab". A text made
// only of these gives "".
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Accepts decimal, or hexadecimal after a 0x or 0X prefix, and requires the whole text to be the
// number and to lie within lo..hi; out is written only on success. "0x1F" with 0..255 gives 31,
// and "12 " fails because parsing stops before the space. A lone "0x" is not taken as a prefix,
// since the text must be longer than two characters, so it fails on the 'x'.
bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
  long long v = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    first += 2;
    base = 16;
  }
  const auto [end, ec] = std::from_chars(first, last, v, base);
  if (ec != std::errc() || end != last || first == last || v < lo || v > hi) return false;
  out = v;
  return true;
}

// inet_pton with AF_INET returns 1 only for dotted-decimal IPv4 text, so host names and IPv6
// addresses are rejected.
bool IsIpv4(const std::string& text) {
  in_addr a{};
  return inet_pton(AF_INET, text.c_str(), &a) == 1;
}

// Expects six two-digit hex groups joined by colons, 17 characters in all: every third character
// (index 2, 5, 8, ...) must be ':' and the others hex digits of either case.
bool IsMac(const std::string& text) {
  if (text.size() != 17) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i % 3 == 2) {
      if (text[i] != ':') return false;
    } else if (!std::isxdigit(static_cast<unsigned char>(text[i]))) {
      return false;
    }
  }
  return true;
}

using Setter = std::function<bool(DeviceProfile&, const std::string&)>;

// Builds a setter for an integer field: the text must parse within lo..hi before it is cast to the
// field's type T. On failure the field keeps its previous value.
template <typename T>
Setter Number(T DeviceProfile::*field, long long lo, long long hi) {
  return [=](DeviceProfile& d, const std::string& v) {
    long long n = 0;
    if (!ParseInt(v, lo, hi, n)) return false;
    d.*field = static_cast<T>(n);
    return true;
  };
}

// "WIDTHxHEIGHT", each side even and within lo..hi.
Setter Size(int DeviceProfile::*width, int DeviceProfile::*height, long long lo, long long hi) {
  return [=](DeviceProfile& d, const std::string& v) {
    const auto x = v.find('x');
    long long w = 0, h = 0;
    // The text splits at the first 'x'. "640x480" with 16..4096 stores 640 and 480, while
    // "641x480" or "8x480" is refused. Both fields are written only after every check passes, so a
    // refused value changes neither.
    if (x == std::string::npos || !ParseInt(v.substr(0, x), lo, hi, w) || !ParseInt(v.substr(x + 1), lo, hi, h) ||
        w % 2 != 0 || h % 2 != 0)
      return false;
    d.*width = static_cast<int>(w);
    d.*height = static_cast<int>(h);
    return true;
  };
}

// A field of the flat pictures' sequence.
Setter FlatNumber(int FlatSequence::*field, long long lo, long long hi) {
  return [=](DeviceProfile& d, const std::string& v) {
    long long n = 0;
    if (!ParseInt(v, lo, hi, n)) return false;
    // Writes into the profile's streamFlat member, so [defaults] and device sections can set its
    // fields one key at a time.
    d.streamFlat.*field = static_cast<int>(n);
    return true;
  };
}

// The same as Flag, but for a boolean in streamFlat.
Setter FlatFlag(bool FlatSequence::*field) {
  return [=](DeviceProfile& d, const std::string& v) {
    if (v != "0" && v != "1") return false;
    d.streamFlat.*field = v == "1";
    return true;
  };
}

// Stores the value without any check, an empty value included.
Setter Text(std::string DeviceProfile::*field) {
  return [=](DeviceProfile& d, const std::string& v) {
    d.*field = v;
    return true;
  };
}

// An empty value is accepted and clears the field, so a device section can blank an address it
// took from [defaults]. Any other value must be IPv4 text.
Setter Address(std::string DeviceProfile::*field) {
  return [=](DeviceProfile& d, const std::string& v) {
    if (!v.empty() && !IsIpv4(v)) return false;
    d.*field = v;
    return true;
  };
}

// Only the exact texts "0" and "1" are accepted; "true" or "yes" fail.
Setter Flag(bool DeviceProfile::*field) {
  return [=](DeviceProfile& d, const std::string& v) {
    if (v != "0" && v != "1") return false;
    d.*field = v == "1";
    return true;
  };
}

// Maps each key name to its setter. The map is built once, on the first call, and shared by every
// parse; lookups are exact and case-sensitive.
const std::map<std::string, Setter>& DeviceKeys() {
  static const std::map<std::string, Setter> keys = {
      {"mac", [](DeviceProfile& d, const std::string& v) {
         // The MAC is stored as written, letter case included.
         if (!IsMac(v)) return false;
         d.mac = v;
         return true;
       }},
      {"ip", Address(&DeviceProfile::ip)},
      {"netmask", Address(&DeviceProfile::netmask)},
      {"gateway", Address(&DeviceProfile::gateway)},
      {"dns1", Address(&DeviceProfile::dns1)},
      {"dns2", Address(&DeviceProfile::dns2)},
      {"dhcp", Number(&DeviceProfile::dhcpMode, 0, 255)},
      {"tcp_port", Number(&DeviceProfile::tcpPort, 1, 65535)},
      {"http_port", Number(&DeviceProfile::httpPort, 1, 65535)},
      {"rtsp_port", Number(&DeviceProfile::rtspPort, 1, 65535)},
      {"type", Text(&DeviceProfile::type)},
      {"model", Text(&DeviceProfile::model)},
      {"cloud_id", Text(&DeviceProfile::cloudId)},
      {"version", Text(&DeviceProfile::version)},
      {"release_time", Text(&DeviceProfile::releaseTime)},
      {"customer", Text(&DeviceProfile::customerCode)},
      {"capabilities", Number(&DeviceProfile::capabilities, 0, 255)},
      {"kind", Number(&DeviceProfile::kind, 0, 0xFFFFFFFFll)},
      {"users", [](DeviceProfile& d, const std::string& v) {
         // Each users line replaces the whole list rather than adding to it, so a device section's
         // users fully override those from [defaults].
         d.users.clear();
         std::stringstream in(v);
         std::string item;
         // The value is a list of comma-separated name:password items. "admin:1234, guest:" gives
         // two users, guest with an empty password. An empty item, an empty name or a name over 63
         // characters fails.
         while (std::getline(in, item, ',')) {
           item = Trim(item);
           const auto colon = item.find(':');
           if (colon == std::string::npos || colon == 0 || colon > 63) return false;
           d.users.push_back({item.substr(0, colon), item.substr(colon + 1)});
           // The password is everything after the first colon, so it may itself contain colons; a
           // password over 95 characters fails.
           if (d.users.back().password.size() > 95) return false;
         }
         // An empty value yields no items and so fails, as does a list of more than 50 users.
         return !d.users.empty() && d.users.size() <= 50;
       }},
      {"refuse_login", Number(&DeviceProfile::refuseLogin, 0, 11)},
      {"lock_after", Number(&DeviceProfile::lockAfter, 0, 1000)},
      {"lock_ms", Number(&DeviceProfile::lockMs, 0, 86'400'000)},
      {"answer_delay_ms", Number(&DeviceProfile::answerDelayMs, 0, 600'000)},
      {"silent", Flag(&DeviceProfile::silent)},
      {"upgrade_write_ms", Number(&DeviceProfile::upgradeWriteMs, 0, 600'000)},
      {"upgrade_stall_at", Number(&DeviceProfile::upgradeStallAt, -1, 100)},
      {"upgrade_fail_at", Number(&DeviceProfile::upgradeFailAt, -1, 100)},
      {"refuse_import", Flag(&DeviceProfile::refuseImport)},
      {"refuse_export", Flag(&DeviceProfile::refuseExport)},
      {"refuse_write", [](DeviceProfile& d, const std::string& v) {
         // The flag and the list are both reset first, so the last refuse_write line wins, and an
         // empty value leaves no block refused.
         d.refuseAllWrites = false;
         d.refuseWrite.clear();
         // "all" refuses writes to every block. Any other value is a comma list of block ids in
         // decimal or 0x hex, such as "81, 0x9B".
         if (v == "all") {
           d.refuseAllWrites = true;
           return true;
         }
         std::stringstream in(v);
         std::string item;
         while (std::getline(in, item, ',')) {
           long long n = 0;
           if (!ParseInt(Trim(item), 0, 0xFFFFFFFFll, n)) return false;
           d.refuseWrite.insert(static_cast<uint32_t>(n));
         }
         return true;
       }},
      {"reboot_ms", Number(&DeviceProfile::rebootMs, 0, 600'000)},
      {"stay_down", Flag(&DeviceProfile::stayDown)},
      {"refuse_stream", Flag(&DeviceProfile::refuseStream)},
      {"stream_stall_after", Number(&DeviceProfile::streamStallAfter, -1, 1'000'000)},
      {"main_stream_size", Size(&DeviceProfile::mainStreamWidth, &DeviceProfile::mainStreamHeight, 16, 4096)},
      {"main_stream_announced", [](DeviceProfile& d, const std::string& v) {
         // Unlike main_stream_size, each side only has to lie in 1..65535 and may be odd, so
         // "1921x1081" is accepted.
         const auto x = v.find('x');
         long long w = 0, h = 0;
         if (x == std::string::npos || !ParseInt(v.substr(0, x), 1, 65535, w) || !ParseInt(v.substr(x + 1), 1, 65535, h))
           return false;
         d.mainStreamAnnouncedWidth = static_cast<int>(w);
         d.mainStreamAnnouncedHeight = static_cast<int>(h);
         return true;
       }},
      {"stream_picture_size", Size(&DeviceProfile::streamPictureWidth, &DeviceProfile::streamPictureHeight, 2, 16384)},
      {"stream_shown_size", [](DeviceProfile& d, const std::string& v) {
         // Applies the same checks as stream_picture_size (2..16384, even sides) but writes the
         // shown size in streamFlat.
         const auto x = v.find('x');
         long long w = 0, h = 0;
         if (x == std::string::npos || !ParseInt(v.substr(0, x), 2, 16384, w) ||
             !ParseInt(v.substr(x + 1), 2, 16384, h) || w % 2 != 0 || h % 2 != 0)
           return false;
         d.streamFlat.shownWidth = static_cast<int>(w);
         d.streamFlat.shownHeight = static_cast<int>(h);
         return true;
       }},
      {"stream_references", FlatNumber(&FlatSequence::references, 0, 16)},
      {"stream_reorder_frames", FlatNumber(&FlatSequence::reorderFrames, -1, 16)},
      {"stream_frame_num_gaps", FlatFlag(&FlatSequence::frameNumGaps)},
      {"stream_reverse_order", FlatFlag(&FlatSequence::reverseOrder)},
      {"stream_chroma_format", FlatNumber(&FlatSequence::chromaFormat, 0, 3)},
      {"stream_bit_depth", FlatNumber(&FlatSequence::bitDepth, 8, 14)},
      {"stream_fields", FlatFlag(&FlatSequence::fields)},
      {"stream_slices", FlatNumber(&FlatSequence::slices, 1, 1 << 20)},
      {"stream_overlapping_slices", FlatFlag(&FlatSequence::overlappingSlices)},
      {"stream_parameter_sets_after_slices", FlatFlag(&FlatSequence::parameterSetsAfterSlices)},
      {"stream_parameter_set_id", FlatNumber(&FlatSequence::parameterSetId, 0, 31)},
      {"stream_picture_parameter_sets", FlatNumber(&FlatSequence::pictureParameterSets, 1, 256)},
      {"stream_crop_top_left", FlatFlag(&FlatSequence::cropTopLeft)},
      {"stream_macroblock_pairs", FlatFlag(&FlatSequence::macroblockPairs)},
      {"stream_picture_order_count_type", FlatNumber(&FlatSequence::pictureOrderCountType, 0, 2)},
      {"stream_non_references_after_references", FlatFlag(&FlatSequence::nonReferencesAfterReferences)},
      {"stream_redundant_pictures", FlatFlag(&FlatSequence::redundantPictures)},
      {"stream_deblocking_off", FlatFlag(&FlatSequence::deblockingOff)},
      {"stream_key_frame_every", Number(&DeviceProfile::streamKeyFrameEvery, 0, 1'000'000)},
      {"stream_capture_us", [](DeviceProfile& d, const std::string& v) {
         // Takes an unsigned 64-bit decimal with no bound beyond the type's own. Hex is not
         // accepted, and an empty value fails.
         uint64_t n = 0;
         const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
         if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return false;
         d.streamCaptureUs = n;
         return true;
       }},
  };
  return keys;
}

}  // namespace

// Returns true with out holding at least one device, or false with error naming the line or
// section. out is reset on entry, so after a failure it may hold some of the parsed devices and
// settings.
bool ParseFleet(const std::string& text, Fleet& out, std::string& error) {
  out = Fleet{};
  struct Section {
    std::string name;
    std::vector<std::pair<int, std::pair<std::string, std::string>>> entries;
  };
  std::vector<Section> sections;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // First pass: only the structure is checked here. Entries are kept with their line numbers so
  // that key and value errors found later can still cite their line.
  while (std::getline(in, line)) {
    ++number;
    line = Trim(line);
    // Skips blank lines and lines that start with ';' or '#' after trimming; a ';' later in a line
    // stays part of the value.
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      // A header needs at least one character between its brackets: "[]" fails, and "[ cam1 ]"
      // names the section "cam1".
      if (line.back() != ']' || line.size() < 3) {
        error = "line " + std::to_string(number) + ": malformed section header";
        return false;
      }
      sections.push_back({Trim(line.substr(1, line.size() - 2)), {}});
      continue;
    }
    // The key ends at the first '=', so a value may itself contain '='. A key=value line before
    // any header fails.
    const auto eq = line.find('=');
    if (eq == std::string::npos || sections.empty()) {
      error = "line " + std::to_string(number) + ": expected key=value inside a section";
      return false;
    }
    sections.back().entries.push_back({number, {Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))}});
  }

  // One profile collects every [defaults] section. All of them are applied before any device is
  // built, so a [defaults] section placed after a device section still reaches that device.
  DeviceProfile defaults;
  // Applies a section's entries in file order, so a repeated key keeps its last value. It stops at
  // the first unknown key or rejected value.
  auto apply = [&](DeviceProfile& d, const Section& s) {
    for (const auto& [lineNo, kv] : s.entries) {
      const auto it = DeviceKeys().find(kv.first);
      if (it == DeviceKeys().end()) {
        error = "line " + std::to_string(lineNo) + ": unknown key \"" + kv.first + "\"";
        return false;
      }
      if (!it->second(d, kv.second)) {
        error = "line " + std::to_string(lineNo) + ": bad value for \"" + kv.first + "\"";
        return false;
      }
    }
    return true;
  };
  for (const auto& s : sections) {
    if (s.name == "defaults" && !apply(defaults, s)) return false;
    // [fleet] sections take no device keys; answer_spread_ms (0..2500) is their only setting.
    if (s.name != "fleet") continue;
    for (const auto& [lineNo, kv] : s.entries) {
      long long n = 0;
      if (kv.first == "answer_spread_ms" && ParseInt(kv.second, 0, 2500, n)) {
        out.settings.answerSpreadMs = static_cast<int>(n);
      } else {
        error = "line " + std::to_string(lineNo) + ": unknown or bad fleet setting \"" + kv.first + "\"";
        return false;
      }
    }
  }
  std::set<std::string> macs;
  std::set<std::pair<std::string, uint16_t>> endpoints;
  // Second pass: every other section, whatever its name, becomes one device.
  for (const auto& s : sections) {
    if (s.name == "defaults" || s.name == "fleet") continue;
    // Starts from a copy of the defaults, so any key the section does not set keeps its [defaults]
    // or built-in value.
    DeviceProfile d = defaults;
    d.section = s.name;
    if (!apply(d, s)) return false;
    // mac and ip must end up non-empty, set either by the section itself or by [defaults].
    if (d.mac.empty() || d.ip.empty()) {
      error = "[" + s.name + "]: mac and ip are required";
      return false;
    }
    // MACs are compared as exact text.
    if (!macs.insert(d.mac).second) {
      error = "[" + s.name + "]: MAC " + d.mac + " is used twice";
      return false;
    }
    // Two devices may share an IP only on different TCP ports. The same ip with tcp_port 34567
    // twice fails, while ports 34567 and 34568 pass.
    if (!endpoints.insert({d.ip, d.tcpPort}).second) {
      error = "[" + s.name + "]: " + d.ip + ":" + std::to_string(d.tcpPort) + " is used twice";
      return false;
    }
    out.devices.push_back(std::move(d));
  }
  // A file with only [defaults] and [fleet] sections is refused.
  if (out.devices.empty()) {
    error = "the fleet holds no device";
    return false;
  }
  return true;
}

bool LoadFleet(const std::string& path, Fleet& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (!ParseFleet(text.str(), out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace devsim
