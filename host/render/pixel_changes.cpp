#include "render/pixel_changes.h"

#include <algorithm>
#include <cstring>

namespace vantor {
namespace {

// Rows taken together; fewer give tighter rectangles but more of them.
constexpr int kBandRows = 8;
// What one more rectangle costs the viewer (a PNG's header and end, its
// place in the message), in pixels of a picture as it compresses: two
// rectangles are kept apart only when that saves more pixels than this.
constexpr long kRectCost = 256;

const uint32_t* Row(cairo_surface_t* surface, int y) {
  return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                           static_cast<size_t>(y) * cairo_image_surface_get_stride(surface));
}

long Area(const Rect& r) { return long(r.width) * r.height; }

}  // namespace

void CopyPixels(cairo_surface_t* surface, const Rect& area, std::vector<uint32_t>& out) {
  cairo_surface_flush(surface);
  out.resize(static_cast<size_t>(area.width) * area.height);
  for (int y = 0; y < area.height; ++y)
    std::memcpy(&out[static_cast<size_t>(y) * area.width], Row(surface, area.y + y) + area.x,
                sizeof(uint32_t) * area.width);
}

void AddDifferingRects(const std::vector<uint32_t>& before, cairo_surface_t* surface, const Rect& area,
                       std::vector<Rect>& out) {
  cairo_surface_flush(surface);
  Rect joined;  // the rectangle being grown from band to band
  long joined_cost = 0;  // what it would cost as separate rectangles
  for (int band = 0; band < area.height; band += kBandRows) {
    int x0 = area.width, x1 = -1, y0 = -1, y1 = -1;
    for (int y = band; y < std::min(band + kBandRows, area.height); ++y) {
      const uint32_t* now = Row(surface, area.y + y) + area.x;
      const uint32_t* was = &before[static_cast<size_t>(y) * area.width];
      if (std::memcmp(now, was, sizeof(uint32_t) * area.width) == 0) continue;
      int first = 0, last = area.width - 1;
      while (now[first] == was[first]) ++first;
      while (now[last] == was[last]) --last;
      x0 = std::min(x0, first);
      x1 = std::max(x1, last);
      if (y0 < 0) y0 = y;
      y1 = y;
    }
    if (x1 < x0) continue;
    const Rect rect{area.x + x0, area.y + y0, x1 - x0 + 1, y1 - y0 + 1};
    const long cost = Area(rect) + kRectCost;
    if (!joined.empty() && Area(joined.Union(rect)) + kRectCost <= joined_cost + cost) {
      joined = joined.Union(rect);
      joined_cost += cost;
      continue;
    }
    if (!joined.empty()) out.push_back(joined);
    joined = rect;
    joined_cost = cost;
  }
  if (!joined.empty()) out.push_back(joined);
}

}  // namespace vantor
