// `vantor-panel gallery`: a picture of every gauge the panel places, drawn
// alone at its own pixel size, by day and, where the dark changes it, at
// night with the panel lights on; and a page that shows them all, grouped
// by module. The pictures are the documentation's, so they must come out
// the same on every run.
#pragma once

#include <string>

#include "app/session.h"

namespace vantor {

// The moment of the default flight the gallery shows: cruise, engine
// running, radios on, the glideslope alive on the approach ahead.
inline constexpr double kGalleryTime = 200;

struct GalleryRequest {
  SessionOptions session;
  std::string folder;  // the pictures go here, one or two per gauge
  std::string page;    // the Markdown page that shows them; empty for none
  double time = kGalleryTime;
};

// Writes the pictures and the page; throws with a clear message naming
// the file on any error.
void RunGallery(const GalleryRequest& request);

// The file name of a gauge's picture: its name with anything but letters,
// digits, '-' and '_' turned into '_', then "-night" at night, then ".png".
std::string GalleryFileName(const std::string& gauge, bool night);

}  // namespace vantor
