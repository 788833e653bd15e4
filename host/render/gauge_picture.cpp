#include "render/gauge_picture.h"

#include <algorithm>

namespace vantor {
namespace {

// Whether no pixel of a picture lets what lies below show through.
bool Opaque(cairo_surface_t* picture) {
  cairo_surface_flush(picture);
  const unsigned char* data = cairo_image_surface_get_data(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x)
      if ((row[x] >> 24) != 0xFF) return false;
  }
  return true;
}

}  // namespace

GaugePicture::GaugePicture(std::shared_ptr<GaugeRenderer> renderer, const GaugeInstance* gauge, int width_px,
                           int height_px)
    : renderer_(std::move(renderer)),
      gauge_(gauge),
      width_(std::max(width_px, 0)),
      height_(std::max(height_px, 0)),
      picture_(NewImageSurface(CAIRO_FORMAT_ARGB32, width_, height_)) {}

Rect GaugePicture::Update(const RenderOptions& options) {
  if (drawn_ && options == last_options_ && !gauge_->changed()) return {};
  picture_ = NewImageSurface(CAIRO_FORMAT_ARGB32, width_, height_);
  drawn_ = true;
  last_options_ = options;
  opaque_ = false;
  const Rect whole{0, 0, width_, height_};
  if (whole.empty() || gauge_->width() <= 0 || gauge_->height() <= 0) return whole;
  ContextPtr context = DrawOn(picture_.get());
  cairo_t* cr = context.get();
  cairo_scale(cr, double(width_) / gauge_->width(), double(height_) / gauge_->height());
  renderer_->Draw(cr, *gauge_, options);
  context.reset();
  opaque_ = Opaque(picture_.get());
  return whole;
}

}  // namespace vantor
