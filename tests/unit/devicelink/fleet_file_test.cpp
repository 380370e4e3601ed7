// Fleet files: defaults, every key, and the errors a typo gets.
#include <gtest/gtest.h>

#include "tools/devsim/fleet_file.h"

namespace {

// [defaults] keys reach every device unless its own section sets them, and [fleet] holds settings
// for the whole fleet rather than for one device.
TEST(FleetFile, DefaultsApplyAndSectionsOverride) {
  devsim::Fleet fleet;
  std::string error;
  ASSERT_TRUE(devsim::ParseFleet(R"(
; comment
[fleet]
answer_spread_ms=123
[defaults]
tcp_port=4000
users=admin:x,op:y:z
refuse_write=81,155
[one]
mac=00:11:22:33:44:55
ip=10.0.0.1
model=
capabilities=0x09
kind=1
[two]
mac=00:11:22:33:44:56
ip=10.0.0.2
tcp_port=4001
refuse_write=all
refuse_export=1
silent=1
refuse_stream=1
stream_stall_after=5
main_stream_size=3840x2160
stream_picture_size=15360x15360
stream_capture_us=18446744073709551615
main_stream_announced=65535x65535
stream_shown_size=1280x720
stream_references=0
stream_reorder_frames=16
stream_frame_num_gaps=1
stream_reverse_order=1
stream_chroma_format=3
stream_bit_depth=14
stream_fields=1
stream_slices=139264
stream_overlapping_slices=1
stream_parameter_sets_after_slices=1
stream_parameter_set_id=31
stream_picture_parameter_sets=256
stream_crop_top_left=1
stream_macroblock_pairs=1
stream_picture_order_count_type=1
stream_non_references_after_references=1
stream_redundant_pictures=1
stream_deblocking_off=1
stream_key_frame_every=1
)",
                                 fleet, error))
      << error;
  // answer_spread_ms sits under [fleet], so it lands in fleet.settings and on no device.
  EXPECT_EQ(fleet.settings.answerSpreadMs, 123);
  // Only [one] and [two] become devices, kept in the order of the file; [fleet] and [defaults]
  // give none.
  ASSERT_EQ(fleet.devices.size(), 2u);
  const auto& one = fleet.devices[0];
  EXPECT_EQ(one.section, "one");
  // Section [one] sets no tcp_port, so it takes 4000 from [defaults].
  EXPECT_EQ(one.tcpPort, 4000);
  // An empty value is accepted and kept as an empty string.
  EXPECT_EQ(one.model, "");
  // The value 0x09 is read as hexadecimal, giving 9.
  EXPECT_EQ(one.capabilities, 9);
  EXPECT_EQ(one.kind, 1u);
  ASSERT_EQ(one.users.size(), 2u);
  EXPECT_EQ(one.users[1].name, "op");
  // Users are split at commas and each at its first colon only, so "op:y:z" gives the name "op"
  // and the password "y:z".
  EXPECT_EQ(one.users[1].password, "y:z");
  // The list "81,155" from [defaults] becomes a set of two numbers.
  EXPECT_EQ(one.refuseWrite, (std::set<uint32_t>{81, 155}));
  EXPECT_EQ(fleet.devices[1].tcpPort, 4001);
  // The value "all" sets refuseAllWrites rather than adding a number to the set.
  EXPECT_TRUE(fleet.devices[1].refuseAllWrites);
  EXPECT_TRUE(fleet.devices[1].silent);
  EXPECT_FALSE(one.refuseExport);
  EXPECT_TRUE(fleet.devices[1].refuseExport);
  EXPECT_FALSE(one.refuseStream);
  // When stream_stall_after is not given, the value is -1, which the mistakes test shows a file
  // cannot write.
  EXPECT_EQ(one.streamStallAfter, -1);
  EXPECT_TRUE(fleet.devices[1].refuseStream);
  EXPECT_EQ(fleet.devices[1].streamStallAfter, 5);
  // When main_stream_size is not given, the size is 1280x720.
  EXPECT_EQ(one.mainStreamWidth, 1280);
  EXPECT_EQ(one.mainStreamHeight, 720);
  EXPECT_EQ(one.streamPictureWidth, 0);
  // When stream_capture_us is not given, the field tests false.
  EXPECT_FALSE(one.streamCaptureUs);
  EXPECT_EQ(fleet.devices[1].mainStreamWidth, 3840);
  EXPECT_EQ(fleet.devices[1].mainStreamHeight, 2160);
  EXPECT_EQ(fleet.devices[1].streamPictureWidth, 15360);
  EXPECT_EQ(fleet.devices[1].streamPictureHeight, 15360);
  // 18446744073709551615 is 2^64-1, the largest value accepted; the mistakes test shows that one
  // more is refused.
  EXPECT_EQ(fleet.devices[1].streamCaptureUs, ~uint64_t{0});
  // The flat pictures' sequence: as an honest camera's unless a knob says otherwise.
  const devsim::FlatSequence honest;
  // When main_stream_announced is not given, the width is 0.
  EXPECT_EQ(one.mainStreamAnnouncedWidth, 0);
  EXPECT_EQ(one.streamFlat.references, honest.references);
  EXPECT_EQ(one.streamFlat.reorderFrames, honest.reorderFrames);
  // When no knob is set, there is one slice.
  EXPECT_EQ(one.streamFlat.slices, 1);
  EXPECT_EQ(one.streamKeyFrameEvery, 0);
  const auto& two = fleet.devices[1];
  // 65535x65535 is accepted, while the mistakes test refuses a width of 65536.
  EXPECT_EQ(two.mainStreamAnnouncedWidth, 65535);
  EXPECT_EQ(two.mainStreamAnnouncedHeight, 65535);
  EXPECT_EQ(two.streamFlat.shownWidth, 1280);
  EXPECT_EQ(two.streamFlat.shownHeight, 720);
  // stream_references=0 is accepted, while the mistakes test refuses 17.
  EXPECT_EQ(two.streamFlat.references, 0);
  EXPECT_EQ(two.streamFlat.reorderFrames, 16);
  EXPECT_TRUE(two.streamFlat.frameNumGaps);
  EXPECT_TRUE(two.streamFlat.reverseOrder);
  EXPECT_EQ(two.streamFlat.chromaFormat, 3);
  EXPECT_EQ(two.streamFlat.bitDepth, 14);
  EXPECT_TRUE(two.streamFlat.fields);
  // 139264 slices are accepted, while the mistakes test refuses 0.
  EXPECT_EQ(two.streamFlat.slices, 139264);
  EXPECT_TRUE(two.streamFlat.overlappingSlices);
  EXPECT_TRUE(two.streamFlat.parameterSetsAfterSlices);
  EXPECT_EQ(two.streamFlat.parameterSetId, 31);
  // 256 picture parameter sets and id 31 are accepted, while 257 and 32 are refused.
  EXPECT_EQ(two.streamFlat.pictureParameterSets, 256);
  EXPECT_TRUE(two.streamFlat.cropTopLeft);
  EXPECT_TRUE(two.streamFlat.macroblockPairs);
  EXPECT_EQ(two.streamFlat.pictureOrderCountType, 1);
  EXPECT_TRUE(two.streamFlat.nonReferencesAfterReferences);
  EXPECT_TRUE(two.streamFlat.redundantPictures);
  EXPECT_TRUE(two.streamFlat.deblockingOff);
  EXPECT_EQ(two.streamKeyFrameEvery, 1);
}

// Each text must fail to parse, and its error must name the mistake by the given words.
TEST(FleetFile, MistakesAreNamed) {
  // A device with only what is required, as the [d]-only case shows; a line added after it falls
  // inside section [d].
  const std::string dev = "[d]\nmac=00:11:22:33:44:55\nip=10.0.0.1\n";
  struct Case {
    std::string text;
    const char* says;
  } cases[] = {
      {"", "no device"},
      {"mac=1\n", "inside a section"},
      {"[d\n", "malformed section"},
      {dev + "colour=red\n", "unknown key \"colour\""},
      {dev + "tcp_port=70000\n", "bad value for \"tcp_port\""},
      {dev + "ip=10.0.0\n", "bad value for \"ip\""},
      {dev + "silent=yes\n", "bad value for \"silent\""},
      {dev + "stream_stall_after=-2\n", "bad value for \"stream_stall_after\""},
      {dev + "stream_picture_size=15360\n", "bad value for \"stream_picture_size\""},
      {dev + "stream_picture_size=641x360\n", "bad value for \"stream_picture_size\""},
      {dev + "stream_picture_size=16386x16\n", "bad value for \"stream_picture_size\""},
      {dev + "main_stream_size=7680x4320\n", "bad value for \"main_stream_size\""},
      {dev + "stream_capture_us=18446744073709551616\n", "bad value for \"stream_capture_us\""},
      {dev + "stream_capture_us=-1\n", "bad value for \"stream_capture_us\""},
      {dev + "main_stream_announced=65536x100\n", "bad value for \"main_stream_announced\""},
      {dev + "stream_shown_size=641x360\n", "bad value for \"stream_shown_size\""},
      {dev + "stream_references=17\n", "bad value for \"stream_references\""},
      {dev + "stream_reorder_frames=-2\n", "bad value for \"stream_reorder_frames\""},
      {dev + "stream_chroma_format=4\n", "bad value for \"stream_chroma_format\""},
      {dev + "stream_bit_depth=16\n", "bad value for \"stream_bit_depth\""},
      {dev + "stream_slices=0\n", "bad value for \"stream_slices\""},
      {dev + "stream_fields=2\n", "bad value for \"stream_fields\""},
      {dev + "stream_parameter_set_id=32\n", "bad value for \"stream_parameter_set_id\""},
      {dev + "stream_picture_parameter_sets=257\n", "bad value for \"stream_picture_parameter_sets\""},
      {dev + "stream_picture_order_count_type=3\n", "bad value for \"stream_picture_order_count_type\""},
      {dev + "users=nopassword\n", "bad value for \"users\""},
      {"[d]\nmac=00:11:22:33:44\nip=10.0.0.1\n", "bad value for \"mac\""},
      {"[d]\nip=10.0.0.1\n", "mac and ip are required"},
      {dev + "[e]\nmac=00:11:22:33:44:55\nip=10.0.0.2\n", "used twice"},
      {dev + "[e]\nmac=00:11:22:33:44:66\nip=10.0.0.1\n", "used twice"},
      {"[fleet]\nanswer_spread_ms=99999\n" + dev, "fleet setting"},
  };
  // Each case starts from an empty Fleet and an empty error, so nothing carries over from the case
  // before.
  for (const auto& c : cases) {
    devsim::Fleet fleet;
    std::string error;
    EXPECT_FALSE(devsim::ParseFleet(c.text, fleet, error)) << c.text;
    // Only a substring is checked, so the error may say more than the words it must contain.
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
