#include "tests/unit/liveview/redundant_copies.h"


namespace liveviewtest {
namespace {

using Bytes = std::vector<uint8_t>;

// A unit's payload without emulation prevention, and back.
Bytes Unescape(const Bytes& unit) {
  Bytes out;
  int zeros = 0;
  for (std::size_t i = 1; i < unit.size(); ++i) {
    if (zeros >= 2 && unit[i] == 3) {
      zeros = 0;
      continue;
    }
    out.push_back(unit[i]);
    zeros = unit[i] == 0 ? zeros + 1 : 0;
  }
  return out;
}

void AppendEscaped(Bytes& out, uint8_t header, const Bytes& payload) {
  out.insert(out.end(), {0, 0, 0, 1, header});
  int zeros = 0;
  for (const uint8_t b : payload) {
    if (zeros >= 2 && b <= 3) {
      out.push_back(3);
      zeros = 0;
    }
    out.push_back(b);
    zeros = b == 0 ? zeros + 1 : 0;
  }
}

class Bits {
 public:
  explicit Bits(const Bytes& bytes) : bytes_(bytes) {}
  bool Bit() {
    const bool b = at_ < bytes_.size() * 8 && ((bytes_[at_ / 8] >> (7 - at_ % 8)) & 1);
    ++at_;
    return b;
  }
  uint32_t U(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 1) | (Bit() ? 1 : 0);
    return v;
  }
  uint32_t Ue() {
    int zeros = 0;
    while (!Bit()) {
      if (++zeros > 31) {  // no code of 32 bits or more here
        bad_ = true;
        return 0;
      }
    }
    return (1u << zeros) - 1 + U(zeros);
  }
  void Se() { Ue(); }
  std::size_t at() const { return at_; }
  bool overrun() const { return bad_ || at_ > bytes_.size() * 8; }

 private:
  const Bytes& bytes_;
  std::size_t at_ = 0;
  bool bad_ = false;
};

// The payload's bits up to its stop bit.
std::vector<bool> DataBits(const Bytes& payload) {
  std::vector<bool> bits;
  for (const uint8_t b : payload)
    for (int i = 7; i >= 0; --i) bits.push_back((b >> i) & 1);
  while (!bits.empty() && !bits.back()) bits.pop_back();
  if (!bits.empty()) bits.pop_back();  // the stop bit
  return bits;
}

// `bits` with ue(value) inserted at `at`, and the trailing bits.
Bytes WithUeAt(const std::vector<bool>& bits, std::size_t at, uint32_t value) {
  std::vector<bool> out(bits.begin(), bits.begin() + static_cast<std::ptrdiff_t>(at));
  const uint64_t v = uint64_t{value} + 1;
  int length = 0;
  while ((v >> length) > 1) ++length;
  for (int i = 0; i < length; ++i) out.push_back(false);
  for (int i = length; i >= 0; --i) out.push_back((v >> i) & 1);
  out.insert(out.end(), bits.begin() + static_cast<std::ptrdiff_t>(at), bits.end());
  out.push_back(true);
  while (out.size() % 8) out.push_back(false);
  Bytes bytes(out.size() / 8, 0);
  for (std::size_t i = 0; i < out.size(); ++i)
    if (out[i]) bytes[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  return bytes;
}

// The units of an Annex B frame, each from its header byte on.
std::vector<Bytes> Units(const Bytes& frame) {
  std::vector<Bytes> units;
  std::size_t i = 0;
  auto startCodeAt = [&](std::size_t k) {
    return k + 2 < frame.size() && frame[k] == 0 && frame[k + 1] == 0 && frame[k + 2] == 1;
  };
  while (i < frame.size() && !startCodeAt(i)) ++i;
  while (i < frame.size()) {
    std::size_t begin = i + 3, end = begin;
    while (end < frame.size() && !startCodeAt(end)) ++end;
    std::size_t last = end;
    while (last > begin && frame[last - 1] == 0) --last;  // zeros before the next start code
    units.emplace_back(frame.begin() + static_cast<std::ptrdiff_t>(begin),
                       frame.begin() + static_cast<std::ptrdiff_t>(last));
    i = end;
  }
  return units;
}

}  // namespace

std::vector<Bytes> WithRedundantCopies(const std::vector<Bytes>& frames) {
  std::vector<Bytes> out;
  int log2MaxFrameNum = 0, pocType = -1, log2MaxPocLsb = 0;
  bool bottomFieldOrderInFrame = false;
  for (const Bytes& frame : frames) {
    Bytes rewritten, copies;
    for (const Bytes& unit : Units(frame)) {
      if (unit.empty()) return {};
      const uint8_t header = unit[0];
      Bytes payload = Unescape(unit);
      switch (header & 0x1F) {
        case 7: {  // sequence parameters: baseline, frames only
          Bits r(payload);
          const uint32_t profile = r.U(8);
          r.U(16);  // constraint flags, level
          r.Ue();
          log2MaxFrameNum = static_cast<int>(r.Ue()) + 4;
          pocType = static_cast<int>(r.Ue());
          if (pocType == 0) log2MaxPocLsb = static_cast<int>(r.Ue()) + 4;
          if (profile != 66 || pocType == 1 || r.overrun()) return {};
          payload[1] &= static_cast<uint8_t>(~0x40);  // constraint_set1_flag: not constrained to main
          break;
        }
        case 8: {  // picture parameters: redundant_pic_cnt_present_flag set
          Bits r(payload);
          r.Ue();
          r.Ue();
          if (r.Bit()) return {};  // CABAC: the slice data's alignment would change
          bottomFieldOrderInFrame = r.Bit();
          if (r.Ue() != 0) return {};
          r.Ue();
          r.Ue();
          r.U(3);  // weighted_pred_flag, weighted_bipred_idc
          r.Se();
          r.Se();
          r.Se();
          r.U(2);  // deblocking_filter_control_present_flag, constrained_intra_pred_flag
          if (r.overrun() || r.at() >= payload.size() * 8 || r.Bit()) return {};
          const std::size_t flag = r.at() - 1;
          payload[flag / 8] |= static_cast<uint8_t>(0x80 >> (flag % 8));
          break;
        }
        case 1:
        case 5: {  // slices: redundant_pic_cnt after the picture order fields
          if (pocType < 0) return {};
          Bits r(payload);
          r.Ue();  // first_mb_in_slice
          r.Ue();  // slice_type
          r.Ue();  // pic_parameter_set_id
          r.U(log2MaxFrameNum);
          if ((header & 0x1F) == 5) r.Ue();  // idr_pic_id
          if (pocType == 0) {
            r.U(log2MaxPocLsb);
            if (bottomFieldOrderInFrame) r.Se();  // delta_pic_order_cnt_bottom
          }
          if (r.overrun()) return {};
          const auto bits = DataBits(payload);
          AppendEscaped(rewritten, header, WithUeAt(bits, r.at(), 0));
          AppendEscaped(copies, header, WithUeAt(bits, r.at(), 1));
          continue;
        }
        default:
          break;
      }
      AppendEscaped(rewritten, header, payload);
    }
    rewritten.insert(rewritten.end(), copies.begin(), copies.end());
    out.push_back(std::move(rewritten));
  }
  return out;
}

}  // namespace liveviewtest
