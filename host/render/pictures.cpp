/*
 * Turns a module's bitmaps into Cairo image surfaces in a given light, cached by module path,
 * bitmap id, use and light. A light scales each colour channel by its tone, and the per-channel
 * tables for every light are built once. A use decides which pixels are left transparent: none,
 * black, or black and the see-through colour. WindowShows instead becomes an A8 mask that is
 * opaque only on the see-through colour.
 */
#include "render/pictures.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace vantor {
namespace {

// The window colour through which a moving image or sprite shows: near
// black, so that pure black stays free to mean "hidden".
constexpr uint32_t kSeeThrough = 0x010101;

uint8_t Scaled(uint32_t channel, double factor) {
  // Rounds to the nearest level: 200 × 0.20 gives 40; the clamp keeps results within 0–255.
  return static_cast<uint8_t>(std::clamp(std::lround(channel * factor), 0L, 255L));
}

}  // namespace

SurfacePtr NewImageSurface(cairo_format_t format, int width, int height) {
  SurfacePtr surface(cairo_image_surface_create(format, width, height));
  if (const cairo_status_t status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot make a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                             " pixels: " + cairo_status_to_string(status));
  return surface;
}

Light LightFor(uint32_t draw_flags, const RenderOptions& options) {
  // Checked in order: daylight or a self-luminous picture gets full light, and instrument lamps
  // win over flood lamps.
  if (!options.night || (draw_flags & drawflags::kSelfLuminous)) return Light::Full;
  if (options.panel_lights && (draw_flags & drawflags::kInstrumentLit)) return Light::Instrument;
  if (options.panel_lights && (draw_flags & drawflags::kFloodLit)) return Light::Flood;
  return Light::Ambient;
}

uint32_t FaceDrawFlags(uint32_t face_flags, uint32_t parts_flags) {
  constexpr uint32_t kLamps = drawflags::kFloodLit | drawflags::kInstrumentLit;
  // A face takes its parts' lamp flags only when it carries none of its own.
  return (face_flags & kLamps) ? face_flags : face_flags | (parts_flags & kLamps);
}

Tone ToneOf(Light light) {
  switch (light) {
    case Light::Ambient: return {0.20, 0.21, 0.28};     // moonlight through the canopy
    case Light::Flood: return {0.80, 0.66, 0.50};       // the glareshield lamp, warm and weaker
    case Light::Instrument: return {1.00, 0.88, 0.72};  // the instruments' own incandescent lamps
    case Light::Full: break;
  }
  return {1, 1, 1};
}

uint32_t Lit(uint32_t rgb, Light light) {
  const Tone t = ToneOf(light);
  return uint32_t{Scaled((rgb >> 16) & 0xFF, t.r)} << 16 | uint32_t{Scaled((rgb >> 8) & 0xFF, t.g)} << 8 |
         Scaled(rgb & 0xFF, t.b);
}

LightTable::LightTable(Light light) {
  // Lit works on each channel separately, so one table per channel gives the same result as Lit on
  // a whole colour; for Ambient, r[255] = lround(255 × 0.20) = 51.
  for (uint32_t c = 0; c < 256; ++c) {
    r[c] = static_cast<uint8_t>(Lit(c << 16, light) >> 16);
    g[c] = static_cast<uint8_t>(Lit(c << 8, light) >> 8);
    b[c] = static_cast<uint8_t>(Lit(c, light));
  }
}

const LightTable& LightTable::Of(Light light) {
  // In the order of Light's members.
  static const LightTable tables[] = {LightTable(Light::Full), LightTable(Light::Ambient), LightTable(Light::Flood),
                                      LightTable(Light::Instrument)};
  // The index depends on Light's members being declared in exactly this order.
  return tables[static_cast<size_t>(light)];
}

cairo_surface_t* PictureCache::Get(const LoadedModule& module, int32_t id, PictureUse use, Light light) {
  // A mask ignores colour, so every light shares one cached mask per bitmap.
  if (use == PictureUse::WindowShows) light = Light::Full;
  Key key{module.path(), id, use, light};
  auto found = surfaces_.find(key);
  // A bitmap the module lacks is cached as null, so later calls also return null without asking
  // the module again.
  if (found != surfaces_.end()) return found->second.get();

  SurfacePtr surface;
  if (const std::optional<Image> image = module.Bitmap(id)) {
    const bool mask = use == PictureUse::WindowShows;
    const LightTable& lit = LightTable::Of(light);
    surface = NewImageSurface(mask ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32, image->width, image->height);
    // Direct writes to the pixel data sit between a flush and mark_dirty, as Cairo requires.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < image->height; ++y) {
      unsigned char* row = data + static_cast<size_t>(y) * stride;
      for (int x = 0; x < image->width; ++x) {
        const uint32_t rgb = image->at(x, y) & 0xFFFFFF;
        if (mask) {
          row[x] = rgb == kSeeThrough ? 0xFF : 0;
          continue;
        }
        const bool drawn = use == PictureUse::Opaque || (use == PictureUse::BlackKeyed && rgb != 0) ||
                           (use == PictureUse::WindowOver && rgb != 0 && rgb != kSeeThrough);
        // Drawn pixels are fully opaque, so the lit colour needs no premultiplying; transparent
        // pixels are all zeros.
        reinterpret_cast<uint32_t*>(row)[x] = drawn ? 0xFF000000 | lit(rgb) : 0;
      }
    }
    cairo_surface_mark_dirty(surface.get());
  }
  return surfaces_.emplace(std::move(key), std::move(surface)).first->second.get();
}

}  // namespace vantor
