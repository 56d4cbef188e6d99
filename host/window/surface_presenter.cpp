/*
 * Scales each picture straight into the window's surface, writes the overlay's pixels over it and
 * sends SDL the rows that changed, or the whole surface after a reset. The scaler carries state
 * from one present to the next; replacing it through Invalidate is what forces a full redraw.
 */
#include "host/window/surface_presenter.h"

#include <SDL.h>

namespace host {

std::unique_ptr<SurfacePresenter> SurfacePresenter::Create(SDL_Window* window, std::string& error) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  // Present writes each pixel as one uint32_t, so other depths are refused here.
  if (surface == nullptr || surface->format->BytesPerPixel != 4) {
    error = surface == nullptr ? SDL_GetError() : "the window's surface is not 32 bits a pixel";
    return nullptr;
  }
  return std::unique_ptr<SurfacePresenter>(new SurfacePresenter(window));
}

SurfacePresenter::SurfacePresenter(SDL_Window* window) : window_(window) {}

SurfacePresenter::~SurfacePresenter() = default;

void SurfacePresenter::Present(const Picture& picture, const OverlayText& overlay, const View& view) {
  // Fetched anew each time, as a resize makes SDL's earlier surface invalid.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  Viewport v =
      FitViewport(surface->w, surface->h, picture.width, picture.height, view.squarePixels, view.scaling);
  SDL_PixelFormat* f = surface->format;
  // An overlay stands only while the show is paused, or for a moment after
  // a key changed the view, when a whole redraw costs nothing that shows.
  if (overlaid_ || !overlay.empty()) Invalidate();
  // Remembered so that the first present without an overlay also redraws everything and wipes the
  // old text.
  overlaid_ = !overlay.empty();
  bool fresh = !scaler_.ConfiguredFor(picture.width, picture.height, v);
  if (fresh) {
    scaler_.Configure(picture.width, picture.height, v);
    // Black fills the borders too, which the scaler does not write.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(f, 0, 0, 0));
  }
  // The palette in the surface's own channel order.
  uint32_t colours[256] = {};
  // A short palette leaves the remaining colours at 0: 48 bytes fill entries 0 to 15.
  for (size_t i = 0; i < 256 && i * 3 + 2 < picture.palette.size(); ++i) {
    colours[i] =
        SDL_MapRGB(f, picture.palette[i * 3], picture.palette[i * 3 + 1], picture.palette[i * 3 + 2]);
  }
  SDL_LockSurface(surface);
  auto* pixels = static_cast<uint32_t*>(surface->pixels);
  // The pitch in pixels, which can be more than the width.
  int pitch = surface->pitch / 4;
  const auto& rows =
      scaler_.Scale(picture.pixels.data(), colours, pixels + static_cast<size_t>(v.y) * pitch + v.x, pitch);
  OverlayPixels text = DrawOverlay(overlay, surface->w, surface->h);
  for (int y = 0; y < text.height; ++y) {
    for (int x = 0; x < text.width; ++x) {
      uint32_t rgb = text.rgb[static_cast<size_t>(y) * text.width + x];
      pixels[static_cast<size_t>(text.y + y) * pitch + text.x + x] =
          SDL_MapRGB(f, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
  }
  SDL_UnlockSurface(surface);
  // The rows cover only the viewport, so a fresh surface is sent whole, with its borders and text.
  if (fresh) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  // Only the rows that changed go to the display.
  rects_.clear();
  // Rows count from the viewport's top: with v.y at 40, first 10 and count 3 give a rectangle at y
  // 50, 3 high.
  for (const auto& [first, count] : rows) rects_.push_back(SDL_Rect{v.x, v.y + first, v.width, count});
  if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

}  // namespace host
