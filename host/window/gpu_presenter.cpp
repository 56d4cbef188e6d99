/*
 * Draws a picture through an SDL renderer as layers from back to front: black, the picture, the
 * CRT look where the view asks for it, the overlay's text, then the flip. Create settles first
 * whether the window gets this presenter, and a null result leaves the caller to draw some other
 * way. Present uploads the picture to a source texture that the CRT pass reads again, so the
 * upload must precede both. Textures outlive the call, and are made anew when a size they depend
 * on changes.
 */
#include "host/window/gpu_presenter.h"

#include <SDL.h>

#include <string>

#include "host/picture/crt_look.h"
#include "host/picture/viewport.h"
#include "host/window/x11_rendering.h"

namespace host {

namespace {

// Mesa's llvmpipe and its kin draw on the CPU, and dearly.
bool SoftwareRasteriser(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  std::string name = info.name != nullptr ? info.name : "";
  if (name == "software" || (info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  // The prefix takes in SDL's OpenGL ES back ends too; other back ends count as hardware here,
  // without a look at the driver.
  if (name.rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  // Looked up through SDL, which spares a link to GL. If the function or its answer is null, gl
  // stays empty, no name matches and the renderer is accepted.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* description = getString != nullptr ? getString(0x1F01) : nullptr;  // GL_RENDERER
  std::string gl = description != nullptr ? reinterpret_cast<const char*>(description) : "";
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (gl.find(soft) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<GpuPresenter> GpuPresenter::Create(SDL_Window* window) {
  if (!MayHaveGpuRendering(window)) return nullptr;
  SDL_Renderer* renderer = SDL_CreateRenderer(
      window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (renderer == nullptr) return nullptr;
  if (SoftwareRasteriser(renderer)) {
    // SDL allows a window one renderer, so a refused one must go before the window is drawn
    // another way.
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  return std::unique_ptr<GpuPresenter>(new GpuPresenter(renderer));
}

GpuPresenter::~GpuPresenter() {
  // Textures go before the renderer: SDL frees a renderer's remaining textures with it, and these
  // pointers would then dangle.
  for (Texture* t : {&prescaled_, &source_, &overlay_, &mask_, &bloom_}) {
    if (t->texture != nullptr) SDL_DestroyTexture(t->texture);
  }
  SDL_DestroyRenderer(renderer_);
}

// Only the size is compared, so a given Texture must be asked for with the same access and filter
// each time. A new texture's contents are undefined until the caller fills it. Pixels are 32-bit
// words, hence the pitches of width * 4.
void GpuPresenter::Ensure(Texture& t, int width, int height, int access, bool linear) {
  if (t.texture != nullptr && t.width == width && t.height == height) return;
  if (t.texture != nullptr) SDL_DestroyTexture(t.texture);
  t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, access, width, height);
  SDL_SetTextureScaleMode(t.texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  t.width = width;
  t.height = height;
}

void GpuPresenter::Present(const Picture& picture, const OverlayText& overlay, const View& view) {
  ToRgb32(picture, rgb_);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  Viewport v = FitViewport(width, height, picture.width, picture.height, view.squarePixels, view.scaling);
  Ensure(source_, picture.width, picture.height, SDL_TEXTUREACCESS_STREAMING, false);
  SDL_UpdateTexture(source_.texture, nullptr, rgb_.data(), picture.width * 4);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Rect destination{v.x, v.y, v.width, v.height};
  if (!v.blend || v.Exact(picture.width, picture.height)) {
    // Nearest neighbour all the way, which whole multiples are too.
    SDL_RenderCopy(renderer_, source_.texture, nullptr, &destination);
  } else {
    // Whole multiples first, nearest neighbour; then filtered the rest of the way.
    Ensure(prescaled_, picture.width * v.prescaleX, picture.height * v.prescaleY, SDL_TEXTUREACCESS_TARGET,
           true);
    // With prescaleX and prescaleY at 4, a 320 x 200 picture fills a 1280 x 800 texture here. The
    // target must return to the window before the second copy, which reads that texture.
    SDL_SetRenderTarget(renderer_, prescaled_.texture);
    SDL_RenderCopy(renderer_, source_.texture, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, prescaled_.texture, nullptr, &destination);
  }
  // Before the overlay, so that neither mask nor bloom touches the text.
  if (view.look == Look::Crt) DrawCrtLook(picture, v);
  OverlayPixels text = DrawOverlay(overlay, width, height);
  if (text.width > 0 && text.height > 0) {
    Ensure(overlay_, text.width, text.height, SDL_TEXTUREACCESS_STREAMING, false);
    SDL_UpdateTexture(overlay_.texture, nullptr, text.rgb.data(), text.width * 4);
    SDL_Rect box{text.x, text.y, text.width, text.height};
    SDL_RenderCopy(renderer_, overlay_.texture, nullptr, &box);
  }
  SDL_RenderPresent(renderer_);
}

// The look in two more passes over the picture drawn: the mask multiplied
// in (made once for each viewport), then the bloom added, the picture at
// half its size filtered up.
void GpuPresenter::DrawCrtLook(const Picture& picture, const Viewport& v) {
  SDL_Rect destination{v.x, v.y, v.width, v.height};
  // The mask depends on the viewport's size and the source's height; a viewport that only moves
  // keeps it, as the destination places it.
  if (mask_.texture == nullptr || mask_.width != v.width || mask_.height != v.height ||
      maskSourceHeight_ != picture.height) {
    Ensure(mask_, v.width, v.height, SDL_TEXTUREACCESS_STATIC, false);
    std::vector<uint32_t> mask = CrtMask(v, picture.height);
    SDL_UpdateTexture(mask_.texture, nullptr, mask.data(), v.width * 4);
    maskSourceHeight_ = picture.height;
  }
  SDL_SetTextureBlendMode(mask_.texture, SDL_BLENDMODE_MOD);
  SDL_RenderCopy(renderer_, mask_.texture, nullptr, &destination);
  Ensure(bloom_, std::max(1, picture.width / 2), std::max(1, picture.height / 2), SDL_TEXTUREACCESS_TARGET,
         true);
  // Linear while the source is halved, so that neighbouring pixels mix; then back to nearest,
  // since Ensure leaves the filter of a kept texture alone and the next Present would draw its
  // picture blurred.
  SDL_SetTextureScaleMode(source_.texture, SDL_ScaleModeLinear);
  SDL_SetRenderTarget(renderer_, bloom_.texture);
  SDL_RenderCopy(renderer_, source_.texture, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetTextureScaleMode(source_.texture, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(bloom_.texture, SDL_BLENDMODE_ADD);
  // Scales the bloom by CrtBloomWeight / 255 before it is added; sums stop at 255.
  SDL_SetTextureColorMod(bloom_.texture, CrtBloomWeight, CrtBloomWeight, CrtBloomWeight);
  SDL_RenderCopy(renderer_, bloom_.texture, nullptr, &destination);
}

}  // namespace host
