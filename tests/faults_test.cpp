// Bad input and failing files, each run as the command in a temporary
// directory. Whatever happens, the command must end with one of its own
// messages and exit statuses, print nothing to standard error, and leave no
// VHDL file for an input it rejects.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "commandtest.h"
#include "testutil.h"

namespace {

using namespace std::string_literals;

const std::string kTwoWords = ":0400000025002D0AA0\n";

// 2,560 words in records of eight, enough VHDL to fill the writer's buffer
// twice over.
std::string LargeImage() {
  std::string hex;
  for (unsigned address = 0; address < 5120; address += 16) {
    char record[64];
    std::snprintf(record, sizeof record,
                  ":10%04X00250026002700280029002A002B002C00FF\n", address);
    hex += record;
  }
  return hex;
}

// 50 MB of random bytes, the same on every run, then the two words on a
// line of their own. Ctrl-Z is never drawn: it would end the input at once.
std::string RandomBytesThenTwoWords() {
  std::mt19937_64 random(0x6d6f7276);
  std::string bytes(50u << 20, '\0');
  for (std::size_t at = 0; at < bytes.size(); at += sizeof(std::uint64_t)) {
    std::uint64_t draw = random();
    std::memcpy(&bytes[at], &draw, sizeof draw);
  }
  std::replace(bytes.begin(), bytes.end(), '\x1a', '\x1b');
  return bytes + "\n" + kTwoWords;
}

struct InputCase {
  const char* name;
  std::string (*text)();  // made only when the case runs: some are large
  std::string message;    // empty when the run succeeds
  const char* vhdl;       // the VHDL a successful run writes, in tests/data
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class BadInputTest : public CommandTest,
                     public testing::WithParamInterface<InputCase> {};

TEST_P(BadInputTest, EndsWithItsOwnOutcome) {
  Write("in.HEX", GetParam().text());
  Outcome run = Morvelin({"in"});
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output, GetParam().message);
  if (GetParam().message.empty()) {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Read("in.VHD"), DataFile(GetParam().vhdl));
  } else {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Files(), std::set<std::string>{"in.HEX"});
  }
}

const std::string kBadLine1 = "Bad record in line 1 of file in.HEX.\n";

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadInputTest,
    testing::Values(
        InputCase{"MegabyteLineSkipped",
                  [] { return std::string(1 << 20, 'x') + "\n" + kTwoWords; }, "",
                  "two_words.VHD"},
        InputCase{"MegabyteAfterTheData",
                  [] { return ":0400000025002D0A" + std::string(1 << 20, 'F') + "\n"; },
                  "", "two_words.VHD"},
        InputCase{"FiftyMegabytesOfRandomBytes", RandomBytesThenTwoWords, "",
                  "two_words.VHD"},
        InputCase{"NulsAfterTheData", [] { return ":0400000025002D0A\0\0\n"s; }, "",
                  "two_words.VHD"},
        InputCase{"NulInTheHeader",
                  [] { return ":04000\0" "0025002D0AA0\n"s + kTwoWords; }, "",
                  "two_words.VHD"},
        InputCase{"NulInTheData", [] { return ":0400000025\0" "02D0AA0\n"s; },
                  kBadLine1, nullptr},
        InputCase{"NothingButNuls", [] { return std::string(100000, '\0'); }, "",
                  "empty.VHD"},
        InputCase{"NothingButCrs", [] { return std::string(200000, '\r'); }, "",
                  "empty.VHD"},
        InputCase{"CtrlZFirst", [] { return "\x1a" + kTwoWords; }, "", "empty.VHD"},
        InputCase{"CtrlZInTheHeader",
                  [] { return ":0400\x1a" "00025002D0AA0\n" + kTwoWords; }, "",
                  "empty.VHD"},
        InputCase{"CtrlZInTheData",
                  [] { return ":040000002500\x1a" "2D0AA0\n" + kTwoWords; }, kBadLine1,
                  nullptr},
        InputCase{"CtrlZAfterTheData",
                  [] { return ":0400000025002D0A\x1a" "A0\n:020002002600D6\n"s; }, "",
                  "two_words.VHD"}),
    [](const auto& info) { return info.param.name; });

// A file that ends inside a record, cut after every character, with and
// without a line feed after the cut.
struct CutRecord {
  const char* name;
  std::string text;
  std::size_t whole;  // characters up to the last digit the count calls for
  const char* vhdl;   // the VHDL once those digits are all there
};

class CutRecordTest
    : public CommandTest,
      public testing::WithParamInterface<std::tuple<CutRecord, std::size_t, bool>> {};

TEST_P(CutRecordTest, IsSkippedDamagedOrWhole) {
  const auto& [record, length, line_feed] = GetParam();
  Write("cut.HEX", record.text.substr(0, length) + (line_feed ? "\n" : ""));
  Outcome run = Morvelin({"cut"});
  EXPECT_EQ(run.errors, "");
  if (length + line_feed < 10) {  // too short to be a record
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Read("cut.VHD"), DataFile("empty.VHD"));
  } else if (length < record.whole) {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "Bad record in line 1 of file cut.HEX.\n");
    EXPECT_EQ(Files(), std::set<std::string>{"cut.HEX"});
  } else {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Read("cut.VHD"), DataFile(record.vhdl));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Records, CutRecordTest,
    testing::Combine(
        testing::Values(CutRecord{"Data", ":0400000025002D0AA0", 17, "two_words.VHD"},
                        CutRecord{"LinearAddress", ":020000040001F9", 13, "empty.VHD"}),
        testing::Range(std::size_t{0}, std::size_t{20}), testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_cut" +
             std::to_string(std::get<1>(info.param)) +
             (std::get<2>(info.param) ? "_lf" : "");
    });

// A name that the file system takes for the input but not with ".VHD"
// appended: 255 characters, the most a file name may have.
const std::string kLongestName = std::string(251, 'n') + ".hex";

struct OutputFault {
  const char* name;
  void (*prepare)(const std::string& dir);
  void (*while_running)(const std::string& dir);  // or nullptr
  std::vector<std::string> args;
  int status;
  std::string message;
  std::set<std::string> files;  // what the directory holds afterwards
};

void PrintTo(const OutputFault& c, std::ostream* os) { *os << c.name; }

class OutputFaultTest : public CommandTest,
                        public testing::WithParamInterface<OutputFault> {};

TEST_P(OutputFaultTest, ReportsTheOutputFile) {
  GetParam().prepare(dir_);
  std::function<void()> while_running;
  if (GetParam().while_running != nullptr)
    while_running = [this] { GetParam().while_running(dir_); };
  Outcome run = Morvelin(GetParam().args, while_running);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.status, GetParam().status);
  EXPECT_EQ(run.output, GetParam().message);
  EXPECT_EQ(Files(), GetParam().files);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputFaultTest,
    testing::Values(
        // The output goes to the input's directory, which therefore exists
        // when the input opens; it can only vanish while the input is read.
        // Reading from a pipe holds the command until the directory is gone.
        OutputFault{"DirectoryRemovedWhileReading",
                    [](const std::string& dir) {
                      fs::create_directory(dir + "/sub");
                      ASSERT_EQ(mkfifo((dir + "/sub/prog.HEX").c_str(), 0600), 0);
                    },
                    [](const std::string& dir) {
                      // Opening waits until the command has opened the pipe.
                      int pipe = open((dir + "/sub/prog.HEX").c_str(), O_WRONLY);
                      ASSERT_GE(pipe, 0);
                      fs::remove(dir + "/sub/prog.HEX");
                      fs::remove(dir + "/sub");
                      EXPECT_EQ(write(pipe, kTwoWordsHex.data(), kTwoWordsHex.size()),
                                static_cast<ssize_t>(kTwoWordsHex.size()));
                      close(pipe);
                    },
                    {"sub/prog"},
                    1,
                    "Can't open VHDL file 'sub/prog.VHD'.\n",
                    {}},
        OutputFault{"LinkIntoMissingDirectory",
                    [](const std::string& dir) {
                      WriteFile(dir + "/prog.HEX", kTwoWordsHex);
                      fs::create_symlink("missing/prog.VHD", dir + "/prog.VHD");
                    },
                    nullptr,
                    {"prog"},
                    1,
                    "Can't open VHDL file 'prog.VHD'.\n",
                    {"prog.HEX", "prog.VHD"}},
        OutputFault{"NameTooLong",
                    [](const std::string& dir) {
                      WriteFile(dir + "/" + kLongestName, kTwoWordsHex);
                    },
                    nullptr,
                    {kLongestName},
                    1,
                    "Can't open VHDL file '" + kLongestName + ".VHD'.\n",
                    {kLongestName}},
        OutputFault{"DeviceFullBeforeTheEnd",
                    [](const std::string& dir) {
                      WriteFile(dir + "/big.HEX", LargeImage());
                      fs::create_symlink("/dev/full", dir + "/big.VHD");
                    },
                    nullptr,
                    {"big"},
                    255,
                    "Can't write VHDL file 'big.VHD'.\n",
                    {"big.HEX", "big.VHD"}}),
    [](const auto& info) { return info.param.name; });

// Lowers this process's file size limit, and so its children's, for a
// scope; writes past it then fail instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, saved_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*saved_handler_)(int) = SIG_DFL;
};

TEST_F(CommandTest, ReportsAWriteCutShortByTheFileSizeLimit) {
  Write("big.HEX", LargeImage());
  ASSERT_EQ(Morvelin({"big"}).status, 0);
  const std::string whole = Read("big.VHD");
  const std::size_t limit = 100000;  // past the first buffer's worth
  ASSERT_GT(whole.size(), limit);

  Outcome run{};
  {
    FileSizeLimit small(limit);
    run = Morvelin({"big"});
  }
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.output, "Can't write VHDL file 'big.VHD'.\n");
  EXPECT_EQ(Read("big.VHD"), whole.substr(0, limit));
}

}  // namespace
