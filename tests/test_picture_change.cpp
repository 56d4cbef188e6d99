// The part of the screen that the web page converts and draws again: every
// pixel shown in another colour, and no more than their rectangle.
#include <gtest/gtest.h>

#include <functional>

#include "web/picture_change.h"

namespace {

using web::Rect;

// 320 x 200 of colour 0 with a grey ramp for a palette: entry i is (i, i, i).
host::Picture Blank() {
  host::Picture picture{320, 200, std::vector<uint8_t>(320 * 200, 0), std::vector<uint8_t>(768)};
  for (size_t i = 0; i < picture.palette.size(); ++i) picture.palette[i] = static_cast<uint8_t>(i / 3);
  for (int x = 40; x < 50; ++x) {
    for (int y = 10; y < 13; ++y) picture.pixels[y * 320 + x] = 7;  // the only pixels of colour 7
  }
  return picture;
}

void SetPixel(host::Picture& p, int x, int y, uint8_t index) { p.pixels[y * p.width + x] = index; }
void SetColour(host::Picture& p, uint8_t index, uint8_t grey) {
  for (int c = 0; c < 3; ++c) p.palette[index * 3 + c] = grey;
}

TEST(PictureChange, TheRectangleOfThePixelsShownInAnotherColour) {
  struct Case {
    const char* name;
    std::function<void(host::Picture&)> change;
    Rect expected;
  };
  const Case cases[] = {
      {"nothing", [](host::Picture&) {}, Rect{}},
      {"one pixel", [](host::Picture& p) { SetPixel(p, 17, 33, 200); }, Rect{17, 33, 1, 1}},
      {"the corners", [](host::Picture& p) { SetPixel(p, 0, 0, 1), SetPixel(p, 319, 199, 1); },
       Rect{0, 0, 320, 200}},
      {"two far apart", [](host::Picture& p) { SetPixel(p, 300, 5, 1), SetPixel(p, 3, 150, 1); },
       Rect{3, 5, 298, 146}},
      {"a colour that the pixels show", [](host::Picture& p) { SetColour(p, 7, 99); }, Rect{40, 10, 10, 3}},
      {"a colour that no pixel shows", [](host::Picture& p) { SetColour(p, 8, 99); }, Rect{}},
      // Another index of the same colour looks the same.
      {"an index for its twin", [](host::Picture& p) { SetColour(p, 9, 7), SetPixel(p, 45, 11, 9); }, Rect{}},
      {"an index and a colour at once",
       [](host::Picture& p) { SetColour(p, 7, 99), SetPixel(p, 100, 150, 3); }, Rect{40, 10, 61, 141}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::Picture before = Blank();
    host::Picture after = before;
    c.change(after);
    EXPECT_EQ(web::ChangedRect(before, after), c.expected);
  }
}

TEST(PictureChange, AnotherSizeIsAllOfTheNewPicture) {
  host::Picture graphics = Blank();
  host::Picture text{720, 400, std::vector<uint8_t>(720 * 400, 0), std::vector<uint8_t>(48, 0)};
  EXPECT_EQ(web::ChangedRect(graphics, text), (Rect{0, 0, 720, 400}));
  EXPECT_EQ(web::ChangedRect(host::Picture{}, graphics), (Rect{0, 0, 320, 200}));
}

}  // namespace
