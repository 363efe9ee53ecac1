#include "textstream.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kCtrlZ = '\x1a';

// The `size` bytes at `text` with every CR taken out, moved up in place.
std::size_t DropCrs(char* text, std::size_t size) {
  char* end = text + size;
  char* cr = static_cast<char*>(std::memchr(text, '\r', size));
  return cr == nullptr ? size
                       : static_cast<std::size_t>(std::remove(cr, end, '\r') - text);
}

void AppendWithoutCrs(std::string& text, const char* piece, std::size_t size) {
  std::size_t old_size = text.size();
  text.append(piece, size);
  text.resize(old_size + DropCrs(&text[old_size], size));
}

}  // namespace

// Made once for the whole run rather than once for each reader and writer:
// a program that converts one file needs no more, and nothing is allocated
// or cleared per use.
char TextReader::buffer_[TextReader::kBlockSize];
char TextWriter::buffer_[TextWriter::kBlockSize];

TextReader::TextReader(std::FILE* file) : file_(file) {}

// Where the `size` bytes at `text` hold CRs. The bytes after the last LF
// never count: they are carried over to the next block, and the carried
// text loses its CRs on its own.
TextReader::Crs TextReader::FindCrs(const char* text, std::size_t size) {
  if (std::memchr(text, '\r', size) == nullptr) return Crs::kNone;
  // Free of branches, and with a byte-sized result, so that the compiler
  // tests sixteen bytes at a time.
  unsigned char stray = 0;
  for (std::size_t i = 0; i + 1 < size; ++i)
    stray |= static_cast<unsigned char>((text[i] == '\r') & (text[i + 1] != '\n'));
  return stray != 0 ? Crs::kAnywhere : Crs::kBeforeLf;
}

// Refills the buffer with the next block, cut at a Ctrl-Z. False when
// nothing is left to read.
bool TextReader::Fill() {
  pos_ = end_ = 0;
  while (!at_end_ && end_ == 0) {
    std::size_t got = std::fread(buffer_, 1, kBlockSize, file_);
    if (got < kBlockSize) {
      at_end_ = true;
      failed_ = std::ferror(file_) != 0;
    }
    const char* stop = static_cast<const char*>(std::memchr(buffer_, kCtrlZ, got));
    if (stop != nullptr) {
      at_end_ = true;
      got = static_cast<std::size_t>(stop - buffer_);
    }
    end_ = got;
    crs_ = FindCrs(buffer_, got);
  }
  return end_ != 0;
}

// A line's length once its CRs are dropped in place. CRs are dropped line
// by line rather than block by block, and in a block whose every CR comes
// just before an LF, as in any DOS file, a line's one CR is dropped by
// moving its LF onto it.
std::size_t TextReader::WithoutCrs(char* line, std::size_t length) const {
  switch (crs_) {
    case Crs::kNone:
      return length;
    case Crs::kBeforeLf:
      if (length < 2 || line[length - 2] != '\r') return length;
      line[length - 2] = '\n';
      return length - 1;
    case Crs::kAnywhere:
      break;
  }
  return DropCrs(line, length);
}

bool TextReader::ReadLine(std::string_view& line) {
  carry_.clear();
  for (;;) {
    if (pos_ == end_ && !Fill()) {
      if (failed_ || carry_.empty()) return false;
      line = carry_;
      return true;
    }
    char* start = buffer_ + pos_;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
    if (lf == nullptr) {
      AppendWithoutCrs(carry_, start, end_ - pos_);
      pos_ = end_;
      continue;
    }
    std::size_t length = static_cast<std::size_t>(lf - start) + 1;
    pos_ += length;
    if (carry_.empty()) {
      line = std::string_view(start, WithoutCrs(start, length));
    } else {
      AppendWithoutCrs(carry_, start, length);
      line = carry_;
    }
    return true;
  }
}

std::string StoredText(std::string_view text) {
  std::string stored;
  for (char c : text) {
    if (c == '\n') stored += '\r';
    stored += c;
  }
  return stored;
}

TextWriter::TextWriter(std::FILE* file) : file_(file) {}

void TextWriter::Drain() {
  if (!failed_ && used_ != 0 &&
      std::fwrite(buffer_, 1, used_, file_) != used_)
    failed_ = true;
  used_ = 0;
}

void TextWriter::Write(std::string_view text) {
  while (!text.empty()) {
    // Keep room for a CR LF pair and at least one byte more, so that every
    // pass makes progress.
    if (kBlockSize - used_ <= 2) Drain();
    std::size_t lf = text.find('\n');
    std::size_t span = std::min(lf == std::string_view::npos ? text.size() : lf,
                                kBlockSize - used_ - 2);
    std::memcpy(buffer_ + used_, text.data(), span);
    used_ += span;
    text.remove_prefix(span);
    if (span == lf) {
      buffer_[used_++] = '\r';
      buffer_[used_++] = '\n';
      text.remove_prefix(1);
    }
  }
}

bool TextWriter::Flush() {
  Drain();
  if (!failed_ && std::fflush(file_) != 0) failed_ = true;
  return !failed_;
}
