// The PC interface's memory moves on the virtual PC, against the model of
// the string instructions (pc_moves_cases.h); the same cases run under DOS
// in dos/moves_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "tests/pc_moves_cases.h"
#include "tests/virtual_pc_fixture.h"

namespace {

std::string reported;

void Report(const char* line) {
  reported += line;
  reported += '\n';
}

using PcMoves = testing_support::OnVirtualPc;

TEST_F(PcMoves, EveryMoveLeavesMemoryAsTheStringInstructionsWould) {
  reported.clear();
  uint16_t failures = 0;
  uint16_t cases = RunMoveCases(Report, failures);
  ASSERT_GT(cases, 800) << "the cases' two blocks could not be had";
  EXPECT_EQ(failures, 0) << reported;
}

}  // namespace
