// MOVES.COM: the PC interface's memory moves under DOS, against the model
// of the string instructions (tests/pc_moves_cases.h). Prints a line for
// each case that fails, then "cases N, failed F"; exits with 1 if any did.
#include "pc/pc.h"
#include "tests/pc_moves_cases.h"

namespace {

void Print(const char* text) {
  uint16_t length = 0;
  while (text[length] != '\0') ++length;
  pc::WriteStandardOutput(text, length);
}

void Report(const char* line) {
  Print(line);
  Print("\r\n");
}

void PrintNumber(uint16_t value) {
  char digits[6];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value = static_cast<uint16_t>(value / 10);
  } while (value != 0);
  char text[7];
  int at = 0;
  while (n > 0) text[at++] = digits[--n];
  text[at] = '\0';
  Print(text);
}

}  // namespace

extern "C" void ProgramEntry() {
  uint16_t failures = 0;
  uint16_t cases = RunMoveCases(Report, failures);
  Print("cases ");
  PrintNumber(cases);
  Print(", failed ");
  PrintNumber(failures);
  Print("\r\n");
  pc::Exit(cases == 0 || failures != 0 ? 1 : 0);
}
