// DOS text-file conventions on top of binary stdio streams, so that the
// files read and written are byte-for-byte what a DOS text stream gives:
// reading drops every CR and stops at the first Ctrl-Z, writing turns every
// LF into CR LF.
#ifndef MORVELIN_TEXTSTREAM_H
#define MORVELIN_TEXTSTREAM_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// Reads through one static block, as the tool reads one file: only one
// TextReader may be in use at a time.
class TextReader {
 public:
  explicit TextReader(std::FILE* file);

  // The next line, its LF kept; a last line without LF comes back as it
  // stands. The view lasts until the next call. False at the end of the
  // input or on a read error, which Failed() then tells apart.
  bool ReadLine(std::string_view& line);
  bool Failed() const { return failed_; }

 private:
  // Where the block read last holds CRs: nowhere, each just before an LF,
  // or elsewhere too.
  enum class Crs { kNone, kBeforeLf, kAnywhere };

  bool Fill();
  static Crs FindCrs(const char* text, std::size_t size);
  std::size_t WithoutCrs(char* line, std::size_t length) const;

  // Reading a large file 16 KiB at a time costs about a percent more than
  // 64 KiB at a time, but lines that run across blocks, the reader's
  // hardest case, then come in files small enough to fuzz fast.
  static constexpr std::size_t kBlockSize = 1 << 14;

  static char buffer_[kBlockSize];

  std::FILE* file_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  Crs crs_ = Crs::kNone;
  std::string carry_;  // a line that runs across refills, without its CRs
  bool at_end_ = false;
  bool failed_ = false;
};

// `text` as a DOS text file stores it: every LF as CR LF.
std::string StoredText(std::string_view text);

// Writes in blocks of its own; a file opened for it is best left without a
// stdio buffer, which would only split each block into two writes. The
// block is static, as the tool writes one file: only one TextWriter may be
// in use at a time.
class TextWriter {
 public:
  explicit TextWriter(std::FILE* file);
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void Write(std::string_view text);
  // Room for `size` bytes (at most the buffer's size), which the caller
  // fills with text already in its stored form, as StoredText gives it.
  char* Claim(std::size_t size) {
    if (kBlockSize - used_ < size) Drain();
    char* room = buffer_ + used_;
    used_ += size;
    return room;
  }
  // Hands everything buffered to the file. False if any write so far failed.
  bool Flush();

 private:
  void Drain();

  // Large blocks mean few writes, which costs the kernel least: each write
  // has a cost of its own of some microseconds, 64 KiB blocks make a large
  // file a fifth slower than 1 MiB ones. Each page of the block, though, is
  // a page fault the first time it is filled; half a megabyte is close to
  // the fastest and keeps those few. The block takes memory only as far
  // as it is filled.
  static constexpr std::size_t kBlockSize = 1 << 19;
  static char buffer_[kBlockSize];

  std::FILE* file_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

#endif
