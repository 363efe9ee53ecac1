// morvelin: converts the Intel HEX image of a 12-bit PIC program into a VHDL
// ROM entity. Every message goes to standard output; the exit status is 0 on
// success, 1 for the usage text and any input or open failure, and 255 when
// the VHDL file cannot be written in full.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "morvelin.h"

int bUseSTDLOGIC = 0;
std::FILE* fpi = nullptr;
std::FILE* fpo = nullptr;

namespace {

const char* const szHelpLine =
    "\nThe Ostrevan --- HEX File to VHDL Memory Entity conververt."
    "\nUsage: MORVELIN <filename> [<options>]"
    "\n  Input file is assumed to have the extension HEX.  "
    "\n  Output will go to the filename with the extension VHD"
    "\n"
    "\n  Options:"
    "\n     -stdlogic   Use the STD_LOGIC types (default is Viewlogic)";

constexpr int kExitFailure = 1;
constexpr int kExitWriteFailure = 255;

std::string szInFilename;
std::string szOutFilename;

// Prints one message and ends the run; the process exit closes whatever is
// open.
[[noreturn, gnu::format(printf, 2, 3)]] void Fail(int status, const char* format,
                                                ...) {
  std::va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::exit(status);
}

[[noreturn]] void Usage() {
  // A failed print has nowhere else to be reported; the status fails anyway.
  (void)std::fputs(szHelpLine, stdout);
  std::exit(kExitFailure);
}

bool IsHelpWord(const char* word) {
  for (const char* help : {"?", "help", "-h", "-?"})
    if (std::strcmp(word, help) == 0) return true;
  return false;
}

bool EqualsIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

// Opens the input named by the argument. Without a dot anywhere in it the
// name gets ".HEX", and since DOS file names ignore case, ".hex" is tried
// when no ".HEX" file opens.
void OpenInput(const std::string& argument) {
  szInFilename = argument;
  bool extended = argument.find('.') == std::string::npos;
  if (extended) szInFilename += ".HEX";
  fpi = std::fopen(szInFilename.c_str(), "rb");
  if (fpi == nullptr && extended) {
    std::string lower = argument + ".hex";
    fpi = std::fopen(lower.c_str(), "rb");
    if (fpi != nullptr) szInFilename = lower;
  }
  if (fpi == nullptr) Fail(kExitFailure, "Can't open file %s.\n", szInFilename.c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2 && argc != 3) Usage();
  if (IsHelpWord(argv[1])) Usage();

  const std::string argument = argv[1];
  szOutFilename = argument + ".VHD";
  OpenInput(argument);
  bUseSTDLOGIC = argc == 3 && EqualsIgnoringCase(argv[2], "-stdlogic");

  ReadResult read = ReadHexFile(fpi);
  if (read.status == ReadStatus::kReadError)
    Fail(kExitFailure, "Can't read file %s.\n", szInFilename.c_str());
  if (read.status == ReadStatus::kBadRecord)
    Fail(kExitFailure, "Bad record in line %u of file %s.\n", read.line,
         szInFilename.c_str());

  // Opened only now, so that no input failure leaves a VHDL file behind.
  fpo = std::fopen(szOutFilename.c_str(), "wb");
  if (fpo == nullptr)
    Fail(kExitFailure, "Can't open VHDL file '%s'.\n", szOutFilename.c_str());
  // The writer buffers in large blocks; without stdio's buffer each goes to
  // the file in one write. Should stdio keep it, the output is the same.
  (void)std::setvbuf(fpo, nullptr, _IONBF, 0);
  bool written = WriteVhdl(fpo, bUseSTDLOGIC != 0);
  (void)std::fclose(fpi);  // read to its end: closing it cannot lose data
  if (std::fclose(fpo) != 0) written = false;
  if (!written)
    Fail(kExitWriteFailure, "Can't write VHDL file '%s'.\n",
         szOutFilename.c_str());
  return EXIT_SUCCESS;
}
