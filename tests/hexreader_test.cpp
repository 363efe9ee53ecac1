#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morvelin.h"
#include "testutil.h"

bool operator==(const MemoryCell& a, const MemoryCell& b) {
  return a.nAddress == b.nAddress && a.byData == b.byData;
}

void PrintTo(const MemoryCell& cell, std::ostream* os) {
  *os << "(" << cell.nAddress << ", 0x" << std::hex << cell.byData << std::dec
      << ")";
}

namespace {

using namespace std::string_literals;
using Cells = std::vector<MemoryCell>;

ReadResult ReadText(const std::string& text) {
  FilePtr file = TempFileWith(text);
  return ReadHexFile(file.get());
}

// A data record of `count` bytes at byte address `address` whose word i is
// 0x0100 + i, written low byte first; the checksum is not checked.
std::string RecordOf(unsigned count, unsigned address) {
  char head[16];
  std::snprintf(head, sizeof head, ":%02X%04X00", count, address);
  std::string line = head;
  for (unsigned i = 0; i < count; ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02X", i % 2 == 0 ? i / 2 & 0xFF : 1);
    line += byte;
  }
  return line + "FF\n";
}

Cells StoredCells() {
  Cells cells;
  Memory.ForEach([&cells](const MemoryCell& cell) { cells.push_back(cell); });
  return cells;
}

Cells CellsFrom(unsigned word_address, unsigned words) {
  Cells cells;
  for (unsigned i = 0; i < words; ++i)
    cells.push_back({static_cast<std::uint16_t>(word_address + i),
                     static_cast<std::uint16_t>(0x0100 + (i & 0xFF))});
  return cells;
}

const std::string kTwoWords = ":0400000025002D0AA0\n";
const Cells kTwoCells = {{0, 0x0025}, {1, 0x0A2D}};

struct RecordCase {
  const char* name;
  std::string text;
  Cells cells;
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class HexReaderTest : public testing::TestWithParam<RecordCase> {};

TEST_P(HexReaderTest, StoresTheWordsOfDataRecords) {
  ReadResult result = ReadText(GetParam().text);
  EXPECT_EQ(result.status, ReadStatus::kOk);
  EXPECT_EQ(StoredCells(), GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(
    Records, HexReaderTest,
    testing::Values(
        RecordCase{"EmptyFile", "", {}},
        RecordCase{"TwoWordsAndEnd", kTwoWords + ":00000001FF\n", kTwoCells},
        RecordCase{"WithoutEndRecord", kTwoWords, kTwoCells},
        RecordCase{"CrLfAndNoFinalLf", ":0400000025002D0AA0\r\n:00000001FF",
                   kTwoCells},
        RecordCase{"LastRecordWithoutLf", ":0400000025002D0AA0", kTwoCells},
        RecordCase{"LowerCaseDigits", ":0400000025002d0aa0\n",
                   kTwoCells},
        RecordCase{"AnyRecordMark", "X0400000025002D0AA0\n", kTwoCells},
        RecordCase{"ChecksumIgnored", ":0400000025002D0A00\n", kTwoCells},
        RecordCase{"ByteAddressHalved", ":04001000250026002D\n",
                   {{8, 0x0025}, {9, 0x0026}}},
        RecordCase{"OddAddressRoundedDown", ":020011002500C8\n", {{8, 0x0025}}},
        RecordCase{"OddCountRoundedDown", ":03000000250026B2\n", {{0, 0x0025}}},
        RecordCase{"CountOneYieldsNothing", ":010000002500DA\n", {}},
        RecordCase{"CountZeroSkipped", ":00000000250026B2\n", {}},
        RecordCase{"HighBitsKept", ":020000002DFAD7\n", {{0, 0xFA2D}}},
        RecordCase{"AllOnesWord", ":02000000FFFF00\n", {{0, 0xFFFF}}},
        RecordCase{"LastAcceptedAddress", ":024E20002500FF\n", {{10000, 0x0025}}},
        RecordCase{"AboveLastAddress", ":024E21002500FF\n", {}},
        RecordCase{"DuplicatesKeptInOrder",
                   ":020002002500FF\n:020002002600FF\n",
                   {{1, 0x0025}, {1, 0x0026}}},
        RecordCase{"ShortLinesSkipped", "\n:0000\n:020000\n" + kTwoWords,
                   kTwoCells},
        RecordCase{"HeaderNotAllHexSkipped",
                   ": 400000025002D0AA0\n:0x00000025002D0AA0\n:04 0000025002D0\n"
                   ":+4000000250026\n:040000G025002D0AA0\n",
                   {}},
        RecordCase{"TextAfterCtrlZIgnored",
                   kTwoWords + "\x1a:020002002600FF\n", kTwoCells},
        RecordCase{"NulInSkippedLine", "\0:0400000025002D0AA0\n"s + kTwoWords,
                   kTwoCells},
        RecordCase{"EndRecordStoresNothing", ":00000001FF\n", {}},
        RecordCase{"OtherTypesSkipped",
                   ":0400000125002D0AA0\n:0400000325002D0AA0\n"
                   ":0400000525002D0AA0\n:040000FF25002D0AA0\n",
                   {}},
        RecordCase{"ZeroLinearBaseKeepsWordZero",
                   ":020000040000FA\n" + kTwoWords, kTwoCells},
        RecordCase{"LinearBaseOutOfRange",
                   ":020000040001F9\n" + kTwoWords, {}},
        RecordCase{"LinearBaseResetByLaterRecord",
                   ":020000040001F9\n" + kTwoWords + ":020000040000FA\n" +
                       kTwoWords,
                   kTwoCells},
        RecordCase{"AddressRecordEndingAfterItsValue", kTwoWords + ":02000002FFFF",
                   kTwoCells},
        RecordCase{"SegmentBaseTimesSixteen",
                   ":020000020100FB\n" + kTwoWords,
                   {{2048, 0x0025}, {2049, 0x0A2D}}},
        RecordCase{"LimitAppliesToFullAddress",
                   ":0200000204E016\n:02002000250000\n:02002200260000\n",
                   {{10000, 0x0025}}},
        RecordCase{"LongestRecordReadWhole", RecordOf(255, 0x20),
                   CellsFrom(0x10, 127)},
        RecordCase{"RecordLongerThanEightyColumns", RecordOf(34, 0) + kTwoWords,
                   [] {
                     Cells cells = CellsFrom(0, 17);
                     cells.insert(cells.end(), kTwoCells.begin(), kTwoCells.end());
                     return cells;
                   }()}),
    [](const auto& info) { return info.param.name; });

TEST(HexReader, GrowsTheTableBeyondAThousandWords) {
  std::string text;
  for (unsigned address = 0; address < 20000; address += 16)
    text += RecordOf(16, address);
  ASSERT_EQ(ReadText(text).status, ReadStatus::kOk);
  ASSERT_EQ(nMemoryCount(), 10000u);
  EXPECT_EQ(StoredCells().back().nAddress, 9999);
}

TEST(HexReader, EmptiesTheTableFirst) {
  ReadText(kTwoWords);
  ReadText("");
  EXPECT_EQ(nMemoryCount(), 0u);
}

struct DamageCase {
  const char* name;
  std::string text;
  unsigned line;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedRecordTest : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedRecordTest, NamesTheLine) {
  ReadResult result = ReadText(GetParam().text);
  EXPECT_EQ(result.status, ReadStatus::kBadRecord);
  EXPECT_EQ(result.line, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Records, DamagedRecordTest,
    testing::Values(
        DamageCase{"WordsMissing", ":0400000025002D\n", 1},
        DamageCase{"LastDigitMissing", ":0400000025002D0\n", 1},
        DamageCase{"DigitNotHex", ":0400000025002D0G\n", 1},
        DamageCase{"LineCountsSkippedLines",
                   "\n:00000001FF\r\n" + kTwoWords + ":0400020025\n", 4},
        DamageCase{"NulInData", ":0400000025\0" "02D0AA0\n"s, 1},
        DamageCase{"CtrlZInsideRecord", ":040000002500\x1a" "2D0AA0\n", 1},
        DamageCase{"BaseRecordWrongCount", ":0400000400000000F8\n", 1},
        // An address record must carry its two bytes: with the count 00 it
        // is damaged, not an empty record to skip.
        DamageCase{"SegmentRecordCountZero", kTwoWords + ":00000002FE\n", 2},
        DamageCase{"LinearRecordCountZero", ":000000040000FC\n", 1},
        DamageCase{"BaseRecordShort", ":02000004000\n", 1},
        DamageCase{"SegmentRecordNotHex", ":0200000200G0FA\n", 1},
        DamageCase{"HugeCountOnShortLine", ":FF000000250026\n", 1}),
    [](const auto& info) { return info.param.name; });

TEST(HexReader, SkipsDamagedRecordsThatWouldBeSkippedAnyway) {
  // Out of range, count zero or one, or not data: nothing is taken from
  // them, so missing digits do no harm.
  ReadResult result =
      ReadText(":04FFFF0025\n:00000000\n:01000000\n:04000001\n:04000003\n");
  EXPECT_EQ(result.status, ReadStatus::kOk);
  EXPECT_TRUE(Memory.empty());
}

TEST(HexReader, ReportsAReadError) {
  std::FILE* directory = std::fopen(TEST_DATA_DIR, "rb");
#ifdef _WIN32
  // Windows refuses a directory already at open, so no read can fail.
  ASSERT_EQ(directory, nullptr);
#else
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(ReadHexFile(directory).status, ReadStatus::kReadError);
  std::fclose(directory);
#endif
}

}  // namespace
