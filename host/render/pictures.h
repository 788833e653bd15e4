// The modules' bitmaps as Cairo surfaces, decoded and converted once per
// module file, picture id, use and light, and kept for every later frame.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "core/loaded_module.h"
#include "render/cairo_ptr.h"
#include "render/options.h"
#include "vocabulary.h"

namespace vantor {

// The light a picture is seen in; each scales its colours.
enum class Light {
  Full,        // day, and self-luminous pictures at night
  Ambient,     // night, nothing lights the picture
  Flood,       // night, panel lights on, drawflags::kFloodLit
  Instrument,  // night, panel lights on, drawflags::kInstrumentLit
};

struct Tone {
  double r, g, b;  // factors applied to each colour channel
};

Light LightFor(uint32_t draw_flags, const RenderOptions& options);
// The flags a gauge's top-level picture is lit by, given the flags of all
// of the gauge's elements. A face that carries no lamp flag of its own is
// the dial or placard its parts sit on (the switch panel under its rockers,
// the air temperature dial under its needle): the lamps that light the
// parts light it too, or its lettering would stay in the dark beside them.
uint32_t FaceDrawFlags(uint32_t face_flags, uint32_t parts_flags);
Tone ToneOf(Light light);
// A COLORREF-free colour (0x00RRGGBB) as the light shows it.
uint32_t Lit(uint32_t rgb, Light light);

// A light as three lookup tables, one per colour channel, so lighting a
// picture costs three loads a pixel; each entry is what Lit gives.
struct LightTable {
  // Made once for each light.
  static const LightTable& Of(Light light);
  explicit LightTable(Light light);
  // A pixel's colour as the light shows it; the byte above (alpha) is kept.
  uint32_t operator()(uint32_t pixel) const {
    return (pixel & 0xFF000000) | uint32_t{r[(pixel >> 16) & 0xFF]} << 16 | uint32_t{g[(pixel >> 8) & 0xFF]} << 8 |
           b[pixel & 0xFF];
  }

  uint8_t r[256], g[256], b[256];
};

// How a bitmap is used; each use is its own surface.
enum class PictureUse {
  Opaque,       // every pixel drawn
  BlackKeyed,   // pure black (0, 0, 0) left out: drawflags::kBlackTransparent
  WindowShows,  // alpha mask of a window: opaque where the window is (1, 1, 1)
  WindowOver,   // a window's own marks: every colour but (0, 0, 0) and (1, 1, 1)
};

// A blank image surface. Throws std::runtime_error naming the size when
// cairo cannot make it (too large, out of memory): a failed surface has no
// pixels to write into.
// Cairo's image surfaces are at most this many pixels a side.
inline constexpr int kMaxPictureSide = 32767;

SurfacePtr NewImageSurface(cairo_format_t format, int width, int height);

class PictureCache {
 public:
  // Null when the module has no bitmap of that id. The surface belongs to
  // the cache. Masks (WindowShows) do not depend on the light.
  cairo_surface_t* Get(const LoadedModule& module, int32_t id, PictureUse use, Light light);
  // How many surfaces have been built: each decoded bitmap is converted
  // once per use and light, however often it is drawn.
  size_t built() const { return surfaces_.size(); }

 private:
  using Key = std::tuple<std::string, int32_t, PictureUse, Light>;
  std::map<Key, SurfacePtr> surfaces_;
};

}  // namespace vantor
