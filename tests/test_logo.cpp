// The logo artwork, its embedded stream and the loader.
#include <gtest/gtest.h>

#include <numeric>

#include "display/display.h"
#include "logo/logo.h"
#include "show/runtime.h"
#include "tests/virtual_pc_fixture.h"
#include "tools/logo_art.h"

namespace {

// Reads the PNG anew for each caller and returns it by value, so a test may alter its copy. The
// check is an EXPECT because ASSERT needs a void function; after a failed read the test goes on
// with whatever the picture holds.
logo_art::Picture Artwork() {
  logo_art::Picture picture{};
  std::string error;
  EXPECT_TRUE(logo_art::ReadPicture(std::string(LOADER_SOURCE_DIR) + "/art/logo.png", picture, error))
      << error;
  return picture;
}

TEST(LogoArt, TheSourcePictureKeepsTheLayout) {
  auto problems = logo_art::CheckPicture(Artwork());
  for (const auto& p : problems) ADD_FAILURE() << p;
}

TEST(LogoArt, TheEmbeddedStreamIsTheEncodedPicture) {
  std::vector<uint8_t> encoded = logo_art::EncodeRuns(Artwork());
  // LogoRunCount counts runs, and a run is two bytes, colour then length.
  std::vector<uint8_t> embedded(LogoRuns, LogoRuns + LogoRunCount * 2);
  EXPECT_EQ(embedded, encoded) << "art/logo.png changed: run `make logo`";
}

TEST(LogoArt, TheEmbeddedStreamKeepsItsForm) {
  auto problems = logo_art::CheckRuns(LogoRuns, LogoRunCount, LogoOrigin);
  for (const auto& p : problems) ADD_FAILURE() << p;
}

TEST(LogoArt, CheckPictureFindsEveryBrokenTerm) {
  struct Case {
    const char* what;
    uint32_t offset;
    uint8_t colour;
  };
  // Offsets are y * 320 + x. The last two sit just outside the painted span: 40 * 320 + 237 is
  // 13037, one before the first pixel, and 157 * 320 + 262 is 50502, one after the last.
  const Case cases[] = {
      {"a pixel above the cells", 30 * 320 + 100, 14},
      {"a colour outside 0 to 31", 60 * 320 + 90, 40},
      {"a pixel between the letters and the glyphs", 142 * 320 + 100, 14},
      {"a pixel below the glyphs", 158 * 320 + 60, 31},
      {"a pixel left of the first cell", 80 * 320 + 60, 14},
      {"a pixel in a cell's column x1", 80 * 320 + 63, 14},
      {"a pixel before the first one", 40 * 320 + 237, 28},
      {"a pixel after the last one", 157 * 320 + 262, 31},
  };
  for (const Case& c : cases) {
    logo_art::Picture picture = Artwork();
    picture[c.offset] = c.colour;
    EXPECT_FALSE(logo_art::CheckPicture(picture).empty()) << c.what;
  }
}

TEST(LogoArt, CheckRunsFindsEveryBrokenForm) {
  struct Case {
    const char* what;
    std::vector<uint8_t> runs;
  };
  const Case cases[] = {
      {"a length of 0", {5, 3, 0, 0, 6, 2}},
      {"one colour split without a 255", {5, 3, 5, 2}},
      {"a colour outside 0 to 31", {32, 3}},
      {"a stream past the frame", std::vector<uint8_t>(2 * 200, 255)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(logo_art::CheckRuns(c.runs.data(), c.runs.size() / 2, LogoOrigin).empty()) << c.what;
  }
  // Neighbouring runs may share a colour when the first is full: 255 + 3 makes 258 pixels of
  // colour 5. Runs of colour 0 are allowed too.
  const std::vector<uint8_t> fine = {5, 255, 5, 3, 0, 7, 6, 1};
  EXPECT_TRUE(logo_art::CheckRuns(fine.data(), fine.size() / 2, LogoOrigin).empty());
}

class LoadingTheLogo : public testing_support::OnVirtualPc {
 protected:
  // LoadLogo runs last, over a cleared frame and a patterned screen, so the tests can tell what it
  // wrote from what it left.
  void SetUp() override {
    SetGraphicsMode();
    logoFrame = AllocateBlock(FrameBytes);
    FillFrame(logoFrame, FrameBytes, 0);
    // 320 is not a multiple of 251, so each row starts 69 further into the pattern and differs
    // from its neighbours.
    for (uint32_t i = 0; i < FrameBytes; ++i) {
      machine.RealMemory().Write(screen.segment, static_cast<uint16_t>(i), static_cast<uint8_t>(i % 251));
    }
    LoadLogo(logoFrame);
  }
  uint8_t Logo(uint32_t offset) const {
    return machine.RealMemory().Read(logoFrame.segment, static_cast<uint16_t>(offset));
  }
  Frame logoFrame{};
};

TEST_F(LoadingTheLogo, DecodesExactlyTheSourcePicture) {
  logo_art::Picture picture = Artwork();
  for (uint32_t i = 0; i < FrameBytes; ++i) ASSERT_EQ(Logo(i), picture[i]) << "offset " << i;
}

TEST_F(LoadingTheLogo, DecodesOneByteAfterTheOriginAndNothingOutsideTheSpan) {
  for (uint32_t i = 0; i <= LogoOrigin; ++i) ASSERT_EQ(Logo(i), 0) << i;
  for (uint32_t i = 50502; i < FrameBytes; ++i) ASSERT_EQ(Logo(i), 0) << i;
  EXPECT_EQ(Logo(13038), LogoRuns[0]);
  EXPECT_NE(Logo(13038), 0);
  EXPECT_NE(Logo(50501), 0);
  uint32_t painted = 0;
  // Runs of colour 0 add nothing: the fine stream above would give 255 + 3 + 1 = 259, without its
  // 7 zeros. A lost, shortened or overlapping run would make the two counts differ.
  for (uint32_t r = 0; r < LogoRunCount; ++r) painted += LogoRuns[2 * r] != 0 ? LogoRuns[2 * r + 1] : 0;
  uint32_t nonZero = 0;
  for (uint32_t i = 0; i < FrameBytes; ++i) nonZero += Logo(i) != 0;
  EXPECT_EQ(nonZero, painted);
}

TEST_F(LoadingTheLogo, PutsThePaletteIntoTheDacAndLeavesTheScreenAlone) {
  const auto& dac = machine.DacEntries();
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(dac[i * 3], LogoPalette[i].red) << i;
    ASSERT_EQ(dac[i * 3 + 1], LogoPalette[i].green) << i;
    ASSERT_EQ(dac[i * 3 + 2], LogoPalette[i].blue) << i;
  }
  // The pattern from SetUp must survive, since decoding goes to logoFrame and not to the display.
  for (uint32_t i = 0; i < FrameBytes; ++i) ASSERT_EQ(machine.Screen()[i], i % 251) << i;
}

}  // namespace
