// The protocol's building blocks: hashing, framing and payload shapes.
#include <gtest/gtest.h>

#include "libs/devicelink/messages.h"
#include "libs/devicelink/hashing.h"
#include "libs/devicelink/wire_format.h"
#include "tests/unit/devicelink/hex.h"

namespace {

namespace wire = devicelink::wire;
namespace msg = devicelink::msg;

using devicelinktest::Hex;

// The standard's vectors (FIPS 180-2 and its long messages; RFC 4231).
struct HashVector {
  // Held as std::string so the one-million-byte message can be built with std::string(1000000,
  // 'a').
  std::string message;
  // The expected digest, in lower-case hex as Hex writes it.
  const char* digest;
};

// Built anew on each call, so the million-byte message exists only while the test runs.
std::vector<HashVector> Sha256Vectors() {
  return {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes: the length spills into a new block
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmno"
       "ijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
}

// Each vector is hashed in one call through Sha256Of and then fed piece by piece through a Sha256
// object; both ways must give the same published digest.
TEST(Sha256, KnownVectorsWholeAndInPiecesAcrossBlockBoundaries) {
  for (const auto& v : Sha256Vectors()) {
    // The trace keeps at most 20 bytes of the message plus its length, so the million-byte case
    // stays readable.
    SCOPED_TRACE(v.message.substr(0, 20) + " (" + std::to_string(v.message.size()) + " bytes)");
    EXPECT_EQ(Hex(devicelink::Sha256Of(v.message)), v.digest);
    // Pieces of 1, 63, 64 and 65 bytes in turn: every way of meeting a 64-byte block's edge.
    for (std::size_t first : {0u, 1u, 3u}) {
      devicelink::Sha256 s;
      const std::size_t pieces[] = {1, 63, 64, 65};
      std::size_t fed = 0;
      for (std::size_t i = first; fed < v.message.size(); ++i) {
        // The last piece is cut to what remains: for "abc" from 0 the pieces are 1 byte and then
        // min(63, 2) = 2. For the empty message the loop never runs.
        const std::size_t n = std::min(pieces[i % 4], v.message.size() - fed);
        s.Update(std::string_view(v.message).substr(fed, n));
        fed += n;
      }
      s.Update(std::string_view());  // an empty piece changes nothing
      // The stream's message names the size of the first piece, which tells the three runs of one
      // vector apart.
      EXPECT_EQ(Hex(s.Finish()), v.digest) << "pieces starting with " << pieces[first % 4];
    }
  }
}

// HmacSha256 takes a key and a braced list of message parts, which it treats as one message joined
// in order.
TEST(HmacSha256, Rfc4231CasesAndAnEmptyKey) {
  auto bytes = [](std::size_t n, uint8_t v) { return std::vector<uint8_t>(n, v); };
  std::vector<uint8_t> counting;
  // Key bytes 1 through 25, counting up.
  for (uint8_t i = 1; i <= 25; ++i) counting.push_back(i);
  auto text = [](std::string_view t) { return std::vector<uint8_t>(t.begin(), t.end()); };
  const std::vector<uint8_t> none;
  struct Case {
    const char* what;
    std::vector<uint8_t> key;
    std::vector<std::vector<uint8_t>> parts;  // the message, cut where the caller cuts it
    const char* mac;
  } cases[] = {
      {"case 1", bytes(20, 0x0b), {{}, text("Hi There")},
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"case 2, in two parts", {'J', 'e', 'f', 'e'}, {text("what do ya want "), text("for nothing?")},
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {"case 3", bytes(20, 0xaa), {bytes(50, 0xdd)},
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {"case 4", counting, {bytes(17, 0xcd), bytes(33, 0xcd)},
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {"case 6: a key longer than a block", bytes(131, 0xaa),
       {text("Test Using Larger Than Block-Size Key - Hash Key First")},
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {"case 7: key and data longer than a block", bytes(131, 0xaa),
       {text("This is a test using a larger than block-size key and a larger than block-size data. The key "
                      "needs to be hashed before being used by the HMAC algorithm.")},
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
      {"empty key, empty message", none, {}, "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A braced list cannot be built from a vector at run time, so each count of parts gets its own
    // call. Case 1 passes an empty first part, case 2 splits the text, and case 4 splits 50 bytes
    // into 17 and 33; each must match the undivided MAC.
    if (c.parts.size() == 2) {
      EXPECT_EQ(Hex(devicelink::HmacSha256(c.key, {c.parts[0], c.parts[1]})), c.mac);
    } else if (c.parts.size() == 1) {
      EXPECT_EQ(Hex(devicelink::HmacSha256(c.key, {c.parts[0]})), c.mac);
    } else {
      // No parts at all: only the empty-key, empty-message case reaches this branch.
      EXPECT_EQ(Hex(devicelink::HmacSha256(c.key, {})), c.mac);
    }
  }
}

// Two frames are joined into one stream and fed one byte at a time. Next is drained after each
// byte, so a frame comes out only once its last byte has arrived.
TEST(Frames, RoundTripThroughAStreamFedByteByByte) {
  const std::vector<uint8_t> payload = {1, 2, 3, 4, 5};
  auto a = wire::Encode(wire::Type::kQueryText, 7, 0, payload);
  auto b = wire::Encode(wire::Type::kLogout, 8, wire::kNotLoggedIn, {});
  std::vector<uint8_t> stream(a);
  stream.insert(stream.end(), b.begin(), b.end());
  wire::FrameReader reader;
  std::vector<wire::Frame> frames;
  for (uint8_t byte : stream) {
    reader.Feed(std::span<const uint8_t>(&byte, 1));
    while (auto f = reader.Next()) frames.push_back(*f);
  }
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].header.type, wire::Type::kQueryText);
  EXPECT_EQ(frames[0].header.sequence, 7u);
  EXPECT_EQ(frames[0].payload, payload);
  EXPECT_EQ(frames[1].header.status, wire::kNotLoggedIn);
  EXPECT_TRUE(frames[1].payload.empty());
  // Nothing is left in the buffer after both frames, so the reader consumed exactly their bytes.
  EXPECT_EQ(reader.buffered(), 0u);
}

TEST(Frames, MalformedHeadersBreakTheStream) {
  const auto good = wire::Encode(wire::Type::kQueryText, 1, 0, std::vector<uint8_t>{9});
  // Each case overwrites one byte of a valid frame. By the case names, offset 19 set to 0x10
  // pushes the length past the reader's limit.
  struct Case {
    std::size_t at;
    uint8_t value;
    const char* what;
  } cases[] = {
      {0, 'X', "magic"},
      {4, 2, "version"},
      {6, 1, "reserved"},
      {19, 0x10, "length above the limit"},
  };
  for (const auto& c : cases) {
    auto bad = good;
    bad[c.at] = c.value;
    wire::FrameReader reader;
    reader.Feed(bad);
    EXPECT_FALSE(reader.Next()) << c.what;
    EXPECT_TRUE(reader.broken()) << c.what;
    // Once broken, the reader stays broken: a valid frame fed afterwards still gives nothing.
    reader.Feed(good);  // nothing after a violation is read
    EXPECT_FALSE(reader.Next()) << c.what;
  }
}

// ParseDatagram takes a whole buffer and accepts it only as exactly one complete frame. One extra
// trailing byte or one missing final byte each make it fail.
TEST(Frames, DatagramMustBeExactlyOneFrame) {
  auto d = wire::Encode(wire::Type::kDiscoverQuery, 0, 0, msg::Encode(msg::DiscoverQuery{5, 2}));
  ASSERT_TRUE(wire::ParseDatagram(d));
  auto longer = d;
  longer.push_back(0);
  EXPECT_FALSE(wire::ParseDatagram(longer));
  EXPECT_FALSE(wire::ParseDatagram(std::span<const uint8_t>(d).first(d.size() - 1)));
}

TEST(Messages, PayloadsOfTheWrongShapeAreRejected) {
  msg::LoginRequest login;
  login.user = "admin";
  auto bytes = msg::Encode(login);
  ASSERT_TRUE(msg::DecodeLoginRequest(bytes));
  EXPECT_EQ(msg::DecodeLoginRequest(bytes)->user, "admin");
  // One byte short of a whole LoginRequest, the payload is rejected instead of being read past its
  // end.
  bytes.pop_back();
  EXPECT_FALSE(msg::DecodeLoginRequest(bytes));
  // A user field without its NUL is malformed.
  std::vector<uint8_t> full(wire::kUserField, 'a');
  EXPECT_FALSE(msg::DecodeChallengeRequest(full));
  // A name longer than the field is cut, never overflows it.
  EXPECT_EQ(msg::DecodeChallengeRequest(msg::Encode(msg::ChallengeRequest{std::string(100, 'b')}))->user.size(), 63u);
  // A progress value of 101 is refused on decoding.
  EXPECT_FALSE(msg::DecodeUpgradeProgress(msg::Encode(msg::UpgradeProgress{101})));
  // 440 is the least payload size DecodeDiscoverReply accepts, and the payload may be all zero
  // bytes.
  EXPECT_FALSE(msg::DecodeDiscoverReply(std::vector<uint8_t>(439)));
  EXPECT_TRUE(msg::DecodeDiscoverReply(std::vector<uint8_t>(440)));
}

TEST(Messages, ProofsDependOnEveryInput) {
  const auto key = msg::PasswordKey("admin", "admin123");
  ASSERT_TRUE(key);
  EXPECT_NE(key, msg::PasswordKey("admin", "admin124"));
  EXPECT_NE(key, msg::PasswordKey("admin1", "23"));  // the name and password are kept apart
  // a and b differ only in their first byte; each of the three checks below changes one input of
  // LoginProof against p.
  msg::Nonce a{}, b{};
  b[0] = 1;
  const auto p = msg::LoginProof(*key, a, a, "admin");
  ASSERT_TRUE(p);
  EXPECT_NE(p, msg::LoginProof(*key, b, a, "admin"));
  EXPECT_NE(p, msg::LoginProof(*key, a, b, "admin"));
  EXPECT_NE(p, msg::LoginProof(*key, a, a, "guest"));
}

}  // namespace
