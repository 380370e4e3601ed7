// The interpolated bit-rate curves of both standards and the resolution list
// read from Encode.ini.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <array>

#include "ui/tools/bitrate_tables.h"
#include "ui/tools/resolution_list.h"
#include "tests/support/shipped_data.h"

namespace {

using Six = std::array<int, 6>;

// The buffer is sized for NTSC and serves PAL as well. Curves lie one after another, one per
// level, each with one value per frame rate starting at 1. With PAL, level 2 at frame rate 5 is
// read from curves[2 * points + 4].
Six RatesAt(int standard, int id, int frameRate) {
  std::array<uint16_t, 6 * kNtscTopFrameRate> curves{};
  EXPECT_TRUE(InterpolateBitrateCurves(curves.data(), standard, id));
  const int points = standard == kStandardNtsc ? kNtscTopFrameRate : kPalTopFrameRate;
  Six rates{};
  for (int level = 0; level < 6; ++level) rates[level] = curves[level * points + frameRate - 1];
  return rates;
}

// The cases fit a straight line from each level's minimum at frame rate 1 to its maximum at the
// top rate. For example, PAL id 0, level 0 at rate 13 gives 95 + (512 − 95) × 12/24 = 303.5, shown
// as 304. Ids 30 and 31 still return true but give all zeros.
TEST(BitrateCurves, InterpolatedRates) {
  const struct {
    int standard;
    int id;
    int frameRate;
    Six rates;
  } cases[] = {
      {kStandardPal, 0, 1, {95, 143, 190, 286, 381, 477}},
      {kStandardPal, 0, 5, {165, 247, 329, 494, 659, 824}},  // 164.5 rounds half up
      {kStandardPal, 0, 13, {304, 456, 607, 911, 1215, 1519}},
      {kStandardPal, 0, 25, {512, 768, 1024, 1536, 2048, 2560}},
      {kStandardPal, 1, 25, {384, 512, 768, 1024, 1536, 2048}},
      {kStandardPal, 10, 12, {573, 1145, 1718, 2291, 3436, 4582}},
      {kStandardPal, 29, 25, {3072, 4096, 6144, 8192, 12288, 16384}},
      {kStandardNtsc, 0, 1, {81, 122, 163, 244, 326, 408}},
      {kStandardNtsc, 0, 15, {289, 434, 579, 868, 1157, 1447}},
      {kStandardNtsc, 0, 30, {512, 768, 1024, 1536, 2048, 2560}},
      {kStandardNtsc, 4, 2, {12, 24, 36, 72, 84, 96}},
      {kStandardNtsc, 27, 1, {381, 572, 763, 1145, 1527, 1909}},  // NTSC rows 27-29 start at the PAL minima
      {kStandardNtsc, 29, 17, {1866, 2516, 3732, 5033, 7464, 9895}},
      {kStandardPal, 30, 1, {0, 0, 0, 0, 0, 0}},
      {kStandardPal, 31, 25, {0, 0, 0, 0, 0, 0}},
      {kStandardNtsc, 30, 30, {0, 0, 0, 0, 0, 0}},
      {kStandardNtsc, 31, 15, {0, 0, 0, 0, 0, 0}},
  };
  // One loop carries every case, so the message names the standard, the id and the frame rate.
  for (const auto& c : cases)
    EXPECT_EQ(RatesAt(c.standard, c.id, c.frameRate), c.rates)
        << (c.standard == kStandardNtsc ? "NTSC" : "PAL") << " id " << c.id << " at " << c.frameRate;
}

// For every id below kResolutionIdCount, each level's curve must start at the table's minimum
// (columns 0 to 5), end at its maximum (columns 6 to 11) and never fall in between.
TEST(BitrateCurves, EveryCurveRunsFromMinimumToMaximumWithoutFalling) {
  for (int standard : {kStandardPal, kStandardNtsc}) {
    const auto& table = standard == kStandardNtsc ? NtscBitrateTable : PalBitrateTable;
    const int points = standard == kStandardNtsc ? kNtscTopFrameRate : kPalTopFrameRate;
    for (int id = 0; id < kResolutionIdCount; ++id) {
      std::array<uint16_t, 6 * kNtscTopFrameRate> curves{};
      ASSERT_TRUE(InterpolateBitrateCurves(curves.data(), standard, id));
      for (int level = 0; level < 6; ++level) {
        const uint16_t* curve = curves.data() + level * points;
        EXPECT_EQ(curve[0], table[id][level]) << id << "/" << level;
        EXPECT_EQ(curve[points - 1], table[id][6 + level]) << id << "/" << level;
        for (int j = 1; j < points; ++j) EXPECT_LE(curve[j - 1], curve[j]) << id << "/" << level << " at " << j;
      }
    }
  }
}

// Filled with 7 first, so any write by a failing call would show at the first or the last element.
TEST(BitrateCurves, IdWithoutTableRowLeavesTheCurvesAlone) {
  std::array<uint16_t, 6 * kPalTopFrameRate> curves;
  curves.fill(7);
  for (int id : {-1, 32, 1000}) {
    EXPECT_FALSE(InterpolateBitrateCurves(curves.data(), kStandardPal, id));
    EXPECT_EQ(curves[0], 7);
    EXPECT_EQ(curves.back(), 7);
  }
}

// The cases show the rules. Each entry is "id,name" closed by a bar, and the id is read from the
// text after the last comma. Names and id texts up to 31 bytes are kept, while 32 bytes drop the
// entry. The result is ordered by id.
TEST(ResolutionList, Parsing) {
  const struct {
    const char* value;
    ResolutionMap expected;
  } cases[] = {
      {"0,NameA|1,NameB|", {{0, "NameA"}, {1, "NameB"}}},
      {"1,NameB|1,NameC|", {{1, "NameB"}}},  // the first name of an id wins
      {"", {}},
      {"9,720P|3,CIF|", {{3, "CIF"}, {9, "720P"}}},
      {" 3,CIF|\t4,QCIF|", {{3, "CIF"}, {4, "QCIF"}}},  // blanks before an id are skipped
      {"3, CIF |", {{3, " CIF "}}},                     // a name is kept as it stands
      {"+2,X|-1,Y|", {{2, "X"}}},
      {"abc,X|", {{0, "X"}}},        // no digits read as 0
      {"0,A|1,B", {{0, "A"}}},       // an entry without its bar is ignored
      {"5,A|B|", {{5, "A"}}},        // a name without an id of its own
      {"|0,A|", {{0, "A"}}},
      {"1,2,N|", {{2, "N"}}},        // the id text read last
      {"7,|", {{7, ""}}},
      {"32,A|99,B|4,C|2147483648,D|", {{4, "C"}}},  // ids without a table row
      {"0,1234567890123456789012345678901|", {{0, "1234567890123456789012345678901"}}},
      {"0,12345678901234567890123456789012|", {}},  // 32 bytes: refused
      {"0000000000000000000000000000001,A|", {{1, "A"}}},
      {"00000000000000000000000000000001,A|", {}},
      {"6,\xE9\xAB\x98\xE6\xB8\x85 1920\xC3\x97" "1080|", {{6, QString::fromUtf8("\xE9\xAB\x98\xE6\xB8\x85 1920\xC3\x97" "1080")}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseResolutionList(QString::fromUtf8(c.value)), c.expected) << c.value;
  const ResolutionMap beforeNul{{0, "A"}};
  // The explicit size keeps the embedded NUL in the QString; nothing after it is read, and "1,B"
  // before it has no bar of its own.
  EXPECT_EQ(ParseResolutionList(QString::fromUtf8("0,A|1,B\0C|2,D|", 15)), beforeNul);
}

TEST(ResolutionList, ReadFromEncodeIni) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("Encode.ini");
  // A missing file gives an empty map, not an error.
  EXPECT_TRUE(LoadResolutionMap(path).empty()) << "missing file";

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The section and the key match regardless of case, blanks around the key's '=' are allowed, and
  // the same key in another section is ignored.
  file.write("[OTHER]\nResolution=5,X|\n[encode]\nresolution = 0,D1(704x576)|1,HD1|  \n");
  file.close();
  const ResolutionMap expected{{0, "D1(704x576)"}, {1, "HD1"}};
  EXPECT_EQ(LoadResolutionMap(path), expected);

  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("[ENCODE]\nOther=1\n");
  file.close();
  EXPECT_TRUE(LoadResolutionMap(path).empty()) << "no key";
}

// Thirty distinct ids whose smallest is 0 and largest 29 must be exactly 0 to 29, each once.
TEST(ResolutionList, ShippedFileListsEveryTableRowButTheReservedOnes) {
  const ResolutionMap map = LoadResolutionMap(testsupport::ShippedFile("Config/Encode.ini"));
  ASSERT_EQ(map.size(), 30u);
  EXPECT_EQ(map.begin()->first, 0);
  EXPECT_EQ(map.rbegin()->first, 29);
}

}  // namespace
