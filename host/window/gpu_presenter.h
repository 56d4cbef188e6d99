// The picture drawn by SDL's renderer: sharp in two texture passes, whole
// multiples with nearest neighbour then filtered the rest of the way;
// integer and nearest in one, with nearest neighbour. The CRT look is two
// more: a mask texture multiplied in and the bloom added, with the
// renderer's own blend modes rather than a shader, since SDL 2's renderer
// takes no shaders of ours and a GL context of our own would give up its
// other back ends (and the same layers make the look in software for the
// captures, crt_look.h).
#pragma once

#include <memory>
#include <vector>

#include "host/window/presenter.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace host {

class GpuPresenter : public Presenter {
 public:
  // Nothing when the window has no renderer that draws on a GPU: a software
  // rasteriser such as Mesa's llvmpipe would cost far more than the
  // window's own surface.
  static std::unique_ptr<GpuPresenter> Create(SDL_Window* window);
  ~GpuPresenter() override;

  void Present(const Picture& picture, const OverlayText& overlay, const View& view) override;
  const char* Name() const override { return "GPU renderer"; }
  bool DrawsLooks() const override { return true; }

 private:
  explicit GpuPresenter(SDL_Renderer* renderer) : renderer_(renderer) {}
  struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  void Ensure(Texture& texture, int width, int height, int access, bool linear);
  void DrawCrtLook(const Picture& picture, const Viewport& viewport);

  SDL_Renderer* renderer_;
  Texture source_, prescaled_, overlay_, mask_, bloom_;
  int maskSourceHeight_ = 0;  // the mask's double scan is the source's
  std::vector<uint32_t> rgb_;
};

}  // namespace host
