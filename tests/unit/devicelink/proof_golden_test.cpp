// Every key, proof, session key and masked password for fixed nonces and
// tokens, written out as the bytes the device link has always produced. A
// change of the hashing underneath shows here before any device (or any
// program of an older release) refuses a login.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "libs/devicelink/messages.h"
#include "tests/unit/devicelink/hex.h"

namespace {

namespace msg = devicelink::msg;

using devicelinktest::Hex;

// One row of golden data: the inputs of a login and the expected lower-case hex of each result.
// Results are compared as strings, so a result the hashing failed to give prints as "(nothing)"
// and fails the match instead of being dereferenced.
struct ProofCase {
  const char* what;
  std::string user;
  std::string password;
  std::string newPassword;
  uint8_t deviceSeed, clientSeed, tokenSeed;  // the nonces and the token are patterns from these
  uint32_t sequence;
  // Each of these five holds 64 hex characters, that is 32 bytes; masked holds twice as many
  // characters per half.
  const char* key;
  const char* login;
  const char* session;
  const char* join;
  const char* modifyOld;
  const char* masked;  // 96 bytes
};

// The cases cover empty inputs, an ordinary login, the longest user and passwords with sequence
// 0xffffffff, and multi-byte UTF-8 text; adjacent string literals join each masked value's two
// halves into one string.
const ProofCase kCases[] = {
    {"empty user and password, zero nonces", "", "", "", 0x00, 0x00, 0x00, 0,
     "60ac87b18bfcf4b2a06fad1208bbe050cf06b3ee28c32af8be33a011983011d5",
     "e80ed2885a87f4e612d17384df51dc83384ae0ff146e0f97cbab82a8118e1e9a",
     "4e9e85d40e18f6a98f6497a42381408116f92503da35cea23dcd240ef19531d0",
     "541d5a66af1ad3a7ac1b859ed511e384296aa392f04c9fbc7e249c75982ba208",
     "9a143ddc5e20276aff2cf855d1b10785a41ce712333041655b59708221d99057",
     "36757dda9c5e986c6d4316f73e1742bda170454cce1ab184edf62b880cdbc2e1a24e2beb1c5a5de1021a48614cf38049"
     "b2be31dbad34604b3093646388bceb0c9c3fa7873ca803e8ab563e3836d0e9504dde68f9ee056349c06a20a7502f7b82"},
    {"admin, first request", "admin", "admin123", "n3w-Pass!", 0x10, 0x20, 0x30, 1,
     "141caa33b8672fd4a0812154babc4eeb7187e3b77a68cbf8c7eb45cff5c33a43",
     "d6ed42f27d697438658d5c6a614f82b0f1d17689434d0fe94e71aefa3c71b493",
     "bbd5e3c9bd0019ae34638057fb46fc2afaaebe677e6fc6f0d62e99a4fbd5d2db",
     "5f5f77ed6db18049a14af08b1659452feac451202e40ff050e244d035852a7f7",
     "c3a0beef75376f29e31722947fc371b15fcd3c81865107cf62df9e344f985bd1",
     "8b622a3731edce5c115a8ad0d279d271bba6ac7d2ef3e03cd13e087112f7034f4ffdea5cd40851808741860deb487fac"
     "2e22137c8df3ffa163e02b1796512cb78870685ec0411a013f95f725c42ac63f8bad39d8fd3bb6223f5bd656eda95d10"},
    {"longest user (63) and passwords (95), last sequence", std::string(63, 'u'), std::string(95, 'p'),
     std::string(95, 'q'), 0xa5, 0x5a, 0xff, 0xffffffffu,
     "747b1ef16949b2e69570aad6369c5b97b8d129df2c62331ff5068c82c876cbd7",
     "14fcb999a182cb7720557df3c05a45755bc14ce0c7ae7698dff88ca346004ca9",
     "7ace8dbb2cb287b116ba317c8ab97a0b8ba8d8421e191c2d659ddc9ea25edfa5",
     "354c895f69ca20b0d1af7d4506b91ab4b23e655083e5a672128d2006b72bbd15",
     "451b087466ca8bc0adf554fb161f6fb8690a0e8ecc8e19893a3ea994b48fa404",
     "b29746a1cf42eeb804449192f2f23f721d952065b28c3ddd5eb28b9d0f48e846ae767ea2afdcba248a24cf725e60cc7f"
     "858a98d7383e01a6e37a38fc933a0536fc5a61f4d8caa6ebc5356b36c99c2e2991b37b3b19d195d5306b3e36f2668b32"},
    {"UTF-8 user and password", "gu\xc3\xa9st", "\xc3\xa9t\xc3\xa9 2026", "x", 0x01, 0xfe, 0x80, 0x01020304,
     "0cbfe6e36c21ee011006aa4644f731d53921be29549ebd38d249161d92c71d2c",
     "39f940627b658652c7bf713f4821f84c417b445bf1afdd798d018690a268b291",
     "39a7cc4ecaa731fb0a538ea17dc72078022ba3d8d45fb191d305c33512958bee",
     "66648bc0ba9396c1c9985750ff82f6a59adbf832e117077b058a46b90c639415",
     "8ce4bdc71271218a8a62a4dca82fd02812ae428f992c84964ee9b1f843739ce7",
     "681e467bef6cde8d48a93152ca571c5fa6a31e8747ad52d66567a859c23cbc276d957a8326e34e87796182cc931de79d"
     "df448877e490b1464eace5ed622dd1ba045e1bdee5e40e41e13eeed3cbfaa94d3605455fe29f28749bf55e01fbeead21"},
};

TEST(ProofGolden, EveryKeyProofAndMaskIsTheBytesOfOldReleases) {
  for (const auto& c : kCases) {
    // Each failure below is labelled with the case's description, since all four cases run in one
    // test.
    SCOPED_TRACE(c.what);
    msg::Nonce deviceNonce, clientNonce;
    msg::Token token;
    // The loop is bounded by deviceNonce.size() but also writes clientNonce and token, so it
    // relies on both being at least that long.
    for (std::size_t i = 0; i < deviceNonce.size(); ++i) {
      // Counts up by 7 from the seed and wraps modulo 256 through the cast: seed 0x10 gives 0x10,
      // 0x17, 0x1e, and so on.
      deviceNonce[i] = static_cast<uint8_t>(c.deviceSeed + 7 * i);
      // XORs the seed with 13*i: seed 0x20 gives 0x20, 0x2d (0x20^0x0d), 0x3a (0x20^0x1a).
      clientNonce[i] = static_cast<uint8_t>(c.clientSeed ^ (13 * i));
      // Counts down by 3 and wraps below zero: seed 0x00 gives 0x00, 0xfd, 0xfa.
      token[i] = static_cast<uint8_t>(c.tokenSeed - 3 * i);
    }
    const auto key = msg::PasswordKey(c.user, c.password);
    // ASSERT rather than EXPECT: a missing key prints "(nothing)", fails here and ends the test
    // before *key is dereferenced on the next line.
    ASSERT_EQ(Hex(key), c.key);
    const auto sessionKey = msg::SessionKey(*key, deviceNonce, clientNonce);
    // The session key is likewise asserted, because the join proof and both maskings dereference
    // it.
    ASSERT_EQ(Hex(sessionKey), c.session);
    EXPECT_EQ(Hex(msg::LoginProof(*key, deviceNonce, clientNonce, c.user)), c.login);
    EXPECT_EQ(Hex(msg::JoinProof(*sessionKey, token, clientNonce)), c.join);
    EXPECT_EQ(Hex(msg::ModifyOldProof(*key, token, c.sequence)), c.modifyOld);
    // The new password goes through PasswordFieldOf into its fixed field, and that field is what
    // gets masked and compared.
    const auto masked = msg::MaskPassword(msg::PasswordFieldOf(c.newPassword), *sessionKey, token, c.sequence);
    // Asserted so that *masked below is only dereferenced when masking gave a result.
    ASSERT_EQ(Hex(masked), c.masked);
    // The device unmasks with the same key stream.
    const auto unmasked = msg::MaskPassword(*masked, *sessionKey, token, c.sequence);
    // Masking the masked field again with the same session key, token and sequence must give a
    // result at all before its text is read.
    ASSERT_TRUE(unmasked);
    // Recovering exactly the new password shows that a second masking undoes the first.
    EXPECT_EQ(msg::PasswordOf(*unmasked), c.newPassword);
  }
}

}  // namespace
