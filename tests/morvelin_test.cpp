// The command run as a process in a fresh temporary directory.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "commandtest.h"
#include "testutil.h"

namespace {

const std::string kUsage = DataFile("usage.txt");

class UsageTest : public CommandTest,
                  public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(UsageTest, PrintsUsageAndFails) {
  Write("help.HEX", kTwoWordsHex);
  Outcome run = Morvelin(GetParam());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, kUsage);
  EXPECT_EQ(Files(), std::set<std::string>{"help.HEX"});
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageTest,
    testing::Values(std::vector<std::string>{},
                    std::vector<std::string>{"help", "-stdlogic", "x"},
                    std::vector<std::string>{"?"},
                    std::vector<std::string>{"help"},
                    std::vector<std::string>{"-h"},
                    std::vector<std::string>{"-?"},
                    std::vector<std::string>{"help", "-stdlogic"}));

struct NamingCase {
  std::string input;     // file created
  std::string argument;  // file name given
  std::string output;    // VHDL file expected
};

// A file name of 4,000 characters: 19 directories and a file, each name
// well below the longest a file system takes.
std::string LongPath() {
  std::string path;
  for (int depth = 0; depth < 19; ++depth) path += std::string(199, 'd') + "/";
  return path + std::string(200, 'n');
}

// Long or unprintable arguments would make unwieldy test names.
void PrintTo(const NamingCase& c, std::ostream* os) {
  if (c.argument.size() > 40) {
    *os << c.argument.size() << " characters";
    return;
  }
  for (unsigned char ch : c.argument) {
    if (std::isprint(ch))
      *os << ch;
    else
      *os << "\\x" << std::hex << static_cast<int>(ch) << std::dec;
  }
}

class NamingTest : public CommandTest,
                   public testing::WithParamInterface<NamingCase> {};

TEST_P(NamingTest, DerivesBothNamesFromTheArgument) {
  fs::create_directories(fs::path(Path(GetParam().input)).parent_path());
  Write(GetParam().input, kTwoWordsHex);
  Outcome run = Morvelin({GetParam().argument});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(Read(GetParam().output), DataFile("two_words.VHD"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, NamingTest,
    testing::Values(NamingCase{"prog.HEX", "prog", "prog.VHD"},
                    NamingCase{"prog.hex", "prog.hex", "prog.hex.VHD"},
                    NamingCase{"prog.hex", "prog", "prog.VHD"},
                    NamingCase{"prog", "./prog", "./prog.VHD"},
                    NamingCase{"a.b/prog", "a.b/prog", "a.b/prog.VHD"},
                    NamingCase{"HELP.HEX", "HELP", "HELP.VHD"},
                    NamingCase{"my prog \xc3\xa9.HEX", "my prog \xc3\xa9",
                               "my prog \xc3\xa9.VHD"},
                    NamingCase{" \xff\xfe\x01 x .HEX", " \xff\xfe\x01 x ",
                               " \xff\xfe\x01 x .VHD"},
                    NamingCase{LongPath() + ".HEX", LongPath(), LongPath() + ".VHD"}));

TEST_F(CommandTest, PrefersTheUpperCaseExtension) {
  Write("prog.HEX", kTwoWordsHex);
  Write("prog.hex", ":020000002600D8\n");
  ASSERT_EQ(Morvelin({"prog"}).status, 0);
  EXPECT_EQ(Read("prog.VHD"), DataFile("two_words.VHD"));
}

TEST_F(CommandTest, HandlesLongFileNames) {
  std::string name(200, 'n');
  Write(name + ".HEX", kTwoWordsHex);
  ASSERT_EQ(Morvelin({name}).status, 0);
  EXPECT_EQ(Read(name + ".VHD"), DataFile("two_words.VHD"));
}

struct OptionCase {
  const char* option;
  const char* expected;
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.option; }

class OptionTest : public CommandTest,
                   public testing::WithParamInterface<OptionCase> {};

TEST_P(OptionTest, ChoosesTheFlavour) {
  Write("prog.HEX", kTwoWordsHex);
  Outcome run = Morvelin({"prog", GetParam().option});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(Read("prog.VHD"), DataFile(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Options, OptionTest,
    testing::Values(OptionCase{"-stdlogic", "two_words_stdlogic.VHD"},
                    OptionCase{"-STDLOGIC", "two_words_stdlogic.VHD"},
                    OptionCase{"-StdLogic", "two_words_stdlogic.VHD"},
                    OptionCase{"-std", "two_words.VHD"},
                    OptionCase{"-stdlogicx", "two_words.VHD"},
                    OptionCase{"-h", "two_words.VHD"},
                    OptionCase{"", "two_words.VHD"}));

struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class InputFailureTest : public CommandTest,
                         public testing::WithParamInterface<FailureCase> {};

TEST_P(InputFailureTest, PrintsOneMessageAndWritesNothing) {
  Write("bad.HEX", kTwoWordsHex + ":0400000025002D\n");
  fs::create_directory(Path("dir.HEX"));
  Write("prog.VHD", "left alone");
  std::set<std::string> before = Files();
  Outcome run = Morvelin(GetParam().args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, GetParam().message);
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(Read("prog.VHD"), "left alone");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, InputFailureTest,
    testing::Values(
        FailureCase{"Missing", {"prog"}, "Can't open file prog.HEX.\n"},
        FailureCase{"MissingWithOption", {"prog", "-stdlogic"},
                    "Can't open file prog.HEX.\n"},
        FailureCase{"MissingWithDot", {"prog.hex"}, "Can't open file prog.hex.\n"},
        FailureCase{"OptionFirst", {"-stdlogic", "prog"},
                    "Can't open file -stdlogic.HEX.\n"},
        FailureCase{"UpperCaseHelpIsAName", {"HELP"}, "Can't open file HELP.HEX.\n"},
        FailureCase{"UnderMissingDirectory", {"missing/prog"},
                    "Can't open file missing/prog.HEX.\n"},
        FailureCase{"NonAsciiName", {"caf\xe9"}, "Can't open file caf\xe9.HEX.\n"},
        FailureCase{"NameTooLong", {std::string(5000, 'n')},
                    "Can't open file " + std::string(5000, 'n') + ".HEX.\n"},
        FailureCase{"Directory", {"dir"}, "Can't read file dir.HEX.\n"},
        FailureCase{"BadRecord", {"bad"}, "Bad record in line 3 of file bad.HEX.\n"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CommandTest, BadRecordNamesTheLowerCaseFile) {
  Write("bad.hex", ":0400000025002D\n");
  Outcome run = Morvelin({"bad"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "Bad record in line 1 of file bad.hex.\n");
}

TEST_F(CommandTest, ReadsTheInputBeforeOpeningTheOutput) {
  // The output cannot be opened; the bad record is still found first.
  Write("prog.HEX", ":0400000025002D\n");
  fs::create_directory(Path("prog.VHD"));
  EXPECT_EQ(Morvelin({"prog"}).output, "Bad record in line 1 of file prog.HEX.\n");
}

TEST_F(CommandTest, ReportsAnOutputThatCannotBeOpened) {
  Write("prog.HEX", kTwoWordsHex);
  fs::create_directory(Path("prog.VHD"));
  Outcome run = Morvelin({"prog"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "Can't open VHDL file 'prog.VHD'.\n");
  EXPECT_TRUE(fs::is_empty(Path("prog.VHD")));
}

TEST_F(CommandTest, ReportsAFailedWriteWithStatus255) {
  Write("prog.HEX", kTwoWordsHex);
  fs::create_symlink("/dev/full", Path("prog.VHD"));
  Outcome run = Morvelin({"prog", "-stdlogic"});
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.output, "Can't write VHDL file 'prog.VHD'.\n");
  EXPECT_TRUE(fs::is_symlink(Path("prog.VHD")));
}

TEST_F(CommandTest, ReplacesAnExistingOutput) {
  Write("prog.HEX", kTwoWordsHex);
  Write("prog.VHD", std::string(5000, 'x'));
  ASSERT_EQ(Morvelin({"prog"}).status, 0);
  EXPECT_EQ(Read("prog.VHD"), DataFile("two_words.VHD"));
}

TEST_F(CommandTest, WritesEveryWordOfALargeImage) {
  // 2,500 words, each holding its own address: more than a fixed
  // 1024-entry table would have held.
  std::string hex;
  for (unsigned address = 0; address < 5000; address += 2) {
    char record[32];
    std::snprintf(record, sizeof record, ":02%04X00%02X0%X00\r\n", address,
                  address / 2 & 0xFF, address / 512 & 0xF);
    hex += record;
  }
  Write("big.HEX", hex);
  ASSERT_EQ(Morvelin({"big"}).status, 0);
  std::string vhdl = Read("big.VHD");
  std::size_t branches = 0;
  for (std::size_t at = vhdl.find(" Else\r\n"); at != std::string::npos;
       at = vhdl.find(" Else\r\n", at + 1))
    ++branches;
  EXPECT_EQ(branches, 2500u);
  EXPECT_NE(vhdl.find("\"011111111111\" When v1d2int(Addr) = 02047 Else"),
            std::string::npos);
  EXPECT_NE(vhdl.find("\"100111000011\" When v1d2int(Addr) = 02499 Else"),
            std::string::npos);
}

}  // namespace
