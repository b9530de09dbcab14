/*
 * Opens, closes and reads back a frame, and holds the GL state helpers for clearing, blending and
 * culling. BeginFrame resets the counts, the clear flag and the clip stack; Draw adds to the
 * counts, and EndFrame closes what is still open and keeps the totals.
 */
#include <algorithm>
#include <cstring>

#include "platform/core/log.hpp"
#include "platform/render/render_device_internal.hpp"

namespace platform::render {
using namespace detail;

void RenderDevice::Impl::Draw(GLenum mode, GLsizei count, GLenum type, const void* offset) {
  glDrawElements(mode, count, type, offset);
  ++stats.drawCalls;
  // Holds for triangle lists, where 36 indices make 12 triangles.
  stats.triangles += count / 3;
}

void RenderDevice::Impl::EnsureCleared() {
  if (cleared) return;
  // glClear obeys the scissor box and the depth mask, so either one left over from earlier draws
  // would leave part of the frame uncleared.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  cleared = true;
}

void RenderDevice::Impl::ApplyBlend(BlendMode blend) {
  if (blend == BlendMode::Additive) {
    glEnable(GL_BLEND);
    // Adds the source colour weighted by its alpha and leaves the target's alpha as it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  } else if (blend == BlendMode::Alpha) {
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage accumulates: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
    // 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
}

void RenderDevice::Impl::ApplyCull(CullMode cull) {
  if (cull == CullMode::Off) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  glCullFace(cull == CullMode::Back ? GL_BACK : GL_FRONT);
}

RenderDevice::RenderDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the public header only
// declares it.
RenderDevice::~RenderDevice() = default;

// --- Frame ----------------------------------------------------------------------------------------

void RenderDevice::BeginFrame(int width, int height) {
  Impl& r = *impl_;
  // At least one pixel a side, even for a window of zero size.
  r.width = std::max(width, 1);
  r.height = std::max(height, 1);
  r.stats = {};
  r.cleared = false;
  r.clipStack.clear();
  glViewport(0, 0, r.width, r.height);
  glDisable(GL_SCISSOR_TEST);
}

FrameStats RenderDevice::EndFrame() {
  Impl& r = *impl_;
  if (r.inScene) EndScene();
  if (r.inUi) EndUi();
  // Covers a frame that drew nothing, which would otherwise show old contents.
  r.EnsureCleared();
  // GL can hold several error flags, so it is asked until none is left; each code is logged once
  // per device, not every frame.
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
    if (r.reportedErrors.insert(error).second)
      log::Always(log::Level::Warning, kTag, "OpenGL error " + std::to_string(error) + " during the frame");
  }
  lastStats_ = r.stats;
  return lastStats_;
}

Image RenderDevice::ReadPixels() const {
  const Impl& r = *impl_;
  Image image = Image::Filled(r.width, r.height, {0, 0, 0, 255});
  std::vector<std::uint8_t> rows(image.pixels.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Rows are packed without padding, matching the stride used below.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL rows start at the bottom; the window has no alpha worth keeping.
  const std::size_t stride = static_cast<std::size_t>(r.width) * 4;
  // With a height of 3, picture row 0 comes from GL row 2.
  for (int y = 0; y < r.height; ++y)
    std::memcpy(&image.pixels[static_cast<std::size_t>(y) * stride],
                &rows[static_cast<std::size_t>(r.height - 1 - y) * stride], stride);
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

bool RenderDevice::SaveScreenshot(const std::string& path) const { return WritePng(ReadPixels(), path); }

}  // namespace platform::render
