#include <gtest/gtest.h>

#include <bitset>
#include <string>

#include "morvelin.h"
#include "testutil.h"

namespace {

void StoreTable(const std::vector<MemoryCell>& cells) {
  Memory.clear();
  for (const MemoryCell& cell : cells) Memory.push_back(cell);
}

std::string WriteTable(const std::vector<MemoryCell>& cells, bool stdlogic) {
  StoreTable(cells);
  FilePtr file(std::tmpfile());
  EXPECT_TRUE(WriteVhdl(file.get(), stdlogic));
  return Contents(file.get());
}

const std::vector<MemoryCell> kTwoCells = {{0, 0x0025}, {1, 0x0A2D}};

TEST(VhdlWriter, WritesTheViewlogicFlavourExactly) {
  std::string vhdl = WriteTable(kTwoCells, false);
  EXPECT_EQ(vhdl.size(), 395u);
  EXPECT_EQ(vhdl, DataFile("two_words.VHD"));
}

TEST(VhdlWriter, WritesTheStdLogicFlavourExactly) {
  std::string vhdl = WriteTable(kTwoCells, true);
  EXPECT_EQ(vhdl.size(), 456u);
  EXPECT_EQ(vhdl, DataFile("two_words_stdlogic.VHD"));
}

TEST(VhdlWriter, EmptyTableLeavesOnlyTheDefault) {
  for (bool stdlogic : {false, true}) {
    std::string expected = DataFile(stdlogic ? "two_words_stdlogic.VHD"
                                             : "two_words.VHD");
    std::string branches =
        "\r\n\t\t\t  \"000000100101\" When v1d2int(Addr) = 00000 Else"
        "\r\n\t\t\t  \"101000101101\" When v1d2int(Addr) = 00001 Else";
    expected.erase(expected.find(branches), branches.size());
    EXPECT_EQ(WriteTable({}, stdlogic), expected);
    EXPECT_NE(expected.find("\tData <= \r\n\t\t\t  \"000000000000\";"),
              std::string::npos);
  }
}

struct BranchCase {
  MemoryCell cell;
  const char* line;
};

void PrintTo(const BranchCase& c, std::ostream* os) { *os << c.line; }

class BranchTest : public testing::TestWithParam<BranchCase> {};

TEST_P(BranchTest, RendersTwelveBitsAndFiveDigits) {
  for (bool stdlogic : {false, true}) {
    std::string vhdl = WriteTable({GetParam().cell}, stdlogic);
    std::string line = "\r\n\t\t\t  \"" + std::string(GetParam().line) + " Else\r\n";
    EXPECT_NE(vhdl.find(line), std::string::npos) << vhdl;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, BranchTest,
    testing::Values(
        BranchCase{{0, 0x0025}, "000000100101\" When v1d2int(Addr) = 00000"},
        BranchCase{{1, 0xFA2D}, "101000101101\" When v1d2int(Addr) = 00001"},
        BranchCase{{512, 0x0FFF}, "111111111111\" When v1d2int(Addr) = 00512"},
        BranchCase{{10000, 0x0800}, "100000000000\" When v1d2int(Addr) = 10000"},
        BranchCase{{65535, 0xF000}, "000000000000\" When v1d2int(Addr) = 65535"}));

TEST(VhdlWriter, KeepsDuplicatesInTableOrder) {
  std::string vhdl = WriteTable({{7, 0x0001}, {7, 0x0002}}, false);
  std::size_t first = vhdl.find("\"000000000001\" When v1d2int(Addr) = 00007");
  std::size_t second = vhdl.find("\"000000000010\" When v1d2int(Addr) = 00007");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
}

TEST(VhdlWriter, WritesLargeTablesWhole) {
  // Megabytes of branches, so that they cross the writer's buffer often,
  // in runs of consecutive addresses that carry over every digit and wrap
  // from 65535 to 0.
  std::vector<MemoryCell> cells;
  std::string branches;
  for (unsigned i = 0; i < 60000; ++i) {
    MemoryCell cell{static_cast<std::uint16_t>(65500 + i / 150 * 9973 + i % 150),
                    static_cast<std::uint16_t>(i * 40503)};
    cells.push_back(cell);
    char line[64];
    std::snprintf(line, sizeof line, "\r\n\t\t\t  \"%s\" When v1d2int(Addr) = %05u Else",
                  std::bitset<12>(cell.byData).to_string().c_str(), unsigned{cell.nAddress});
    branches += line;
  }
  std::string expected = DataFile("two_words.VHD");
  std::size_t first = expected.find("\r\n\t\t\t  \"000000100101");
  std::size_t end = expected.find("\r\n\t\t\t  \"000000000000");
  expected.replace(first, end - first, branches);
  EXPECT_TRUE(WriteTable(cells, false) == expected);
}

TEST(VhdlWriter, ReportsAFailedWrite) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  StoreTable(kTwoCells);
  EXPECT_FALSE(WriteVhdl(full, false));
  std::fclose(full);
}

TEST(MakeBinaryString, GivesSixteenDigitsInOneBuffer) {
  const char* first = MakeBinaryString(0x8001);
  EXPECT_STREQ(first, "1000000000000001");
  const char* second = MakeBinaryString(0x0A2D);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(second, "0000101000101101");
  EXPECT_STREQ(MakeBinaryString(0xFFFF), "1111111111111111");
  EXPECT_STREQ(MakeBinaryString(0), "0000000000000000");
}

}  // namespace
