// The picture drawn by the program into the window's own surface, with the
// sharp scaler (whose taps do the other scalings too): only the parts that changed since the last present are
// scaled and sent to the display. This is the way on a display without a
// GPU, where a software OpenGL would cost many times more.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/picture/sharp_scaler.h"
#include "host/window/presenter.h"

struct SDL_Rect;
struct SDL_Window;

namespace host {

class SurfacePresenter : public Presenter {
 public:
  // Nothing, with the reason, when the window's surface is not 32 bits a pixel.
  static std::unique_ptr<SurfacePresenter> Create(SDL_Window* window, std::string& error);
  // Out of line, as the constructor, where SDL_Rect is complete for its vector.
  ~SurfacePresenter() override;

  void Present(const Picture& picture, const OverlayText& overlay, const View& view) override;
  void Invalidate() override { scaler_ = SharpScaler(); }
  const char* Name() const override { return "software surface"; }

 private:
  explicit SurfacePresenter(SDL_Window* window);

  SDL_Window* window_;
  SharpScaler scaler_;
  std::vector<SDL_Rect> rects_;
  bool overlaid_ = false;  // an overlay is on the surface: the picture under it must be drawn again
};

}  // namespace host
