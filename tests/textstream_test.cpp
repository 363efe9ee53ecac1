#include "textstream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testutil.h"

namespace {

using namespace std::string_literals;

std::vector<std::string> LinesOf(std::FILE* file) {
  TextReader reader(file);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.ReadLine(line)) lines.emplace_back(line);
  EXPECT_FALSE(reader.Failed());
  return lines;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class TextReaderTest : public testing::TestWithParam<ReadCase> {};

TEST_P(TextReaderTest, SplitsLinesTheDosWay) {
  FilePtr file = TempFileWith(GetParam().bytes);
  EXPECT_EQ(LinesOf(file.get()), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TextReaderTest,
    testing::Values(
        ReadCase{"Empty", "", {}},
        ReadCase{"LfLines", "a\nb\n", {"a\n", "b\n"}},
        ReadCase{"LastLineWithoutLf", "a\nb", {"a\n", "b"}},
        ReadCase{"CrLfLines", "a\r\nb\r\n", {"a\n", "b\n"}},
        ReadCase{"CrDroppedAnywhere", "\ra\rb\r\r\nc\r", {"ab\n", "c"}},
        ReadCase{"OnlyCrs", "\r\r\r\r", {}},
        ReadCase{"EmptyLinesKept", "\n\r\n", {"\n", "\n"}},
        ReadCase{"CtrlZEndsInput", "a\n\x1a" "b\n", {"a\n"}},
        ReadCase{"CtrlZInsideLine", "ab\x1a" "c\n", {"ab"}},
        ReadCase{"CtrlZFirst", "\x1a" "a\n", {}},
        ReadCase{"NulBytesKept", "a\0b\n"s, {"a\0b\n"s}}),
    [](const auto& info) { return info.param.name; });

TEST(TextReader, ReadsLinesLongerThanItsBuffer) {
  const std::string longest(300000, 'x');
  const std::string crs_across(100000, '\r');
  FilePtr file = TempFileWith(longest + "\r\n" + crs_across + "y\n" + longest);
  EXPECT_EQ(LinesOf(file.get()),
            (std::vector<std::string>{longest + "\n", "y\n", longest}));
}

TEST(TextReader, DropsCrsAtTheEdgeOfItsBuffer) {
  // A CR LF at and around the end of the reader's 16 KiB block, in the
  // block or split from its LF, after a block with a CR or with none.
  for (std::size_t size = 16378; size <= 16388; ++size) {
    for (const std::string lead : {"", "\r"}) {
      const std::string first(size, 'x');
      FilePtr file = TempFileWith(lead + first + "\r\ny\r\n");
      EXPECT_EQ(LinesOf(file.get()), (std::vector<std::string>{first + "\n", "y\n"}))
          << size << (lead.empty() ? "" : " after a CR");
    }
  }
}

TEST(TextReader, ReportsAReadError) {
  std::FILE* directory = std::fopen(TEST_DATA_DIR, "rb");
#ifdef _WIN32
  // Windows refuses a directory already at open, so no read can fail.
  ASSERT_EQ(directory, nullptr);
#else
  ASSERT_NE(directory, nullptr);
  TextReader reader(directory);
  std::string_view line;
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_TRUE(reader.Failed());
  std::fclose(directory);
#endif
}

TEST(TextWriter, WritesEveryLfAsCrLf) {
  // Pieces of many sizes, so that line feeds fall on and around every
  // position of the writer's buffer.
  std::string text, expected;
  for (int i = 0; text.size() < 3000000; ++i) {
    std::string piece(static_cast<std::size_t>(i % 97), 'a' + i % 26);
    piece += '\n';
    if (i % 5 == 0) piece = "\n\n" + piece;
    text += piece;
  }
  for (char c : text) {
    if (c == '\n') expected += '\r';
    expected += c;
  }

  FilePtr file(std::tmpfile());
  TextWriter writer(file.get());
  for (std::size_t at = 0, step = 1; at < text.size(); at += step, step = step * 7 % 4099)
    writer.Write(std::string_view(text).substr(at, step));
  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(Contents(file.get()), expected);
}

TEST(TextWriter, ReportsAFailedWrite) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  TextWriter writer(full);
  writer.Write("one line\n");
  EXPECT_FALSE(writer.Flush());
  std::fclose(full);
}

}  // namespace
