/*
 * Draws each placed gauge of a session alone into PNG files and, if asked, writes a Markdown page
 * that links them. RunGallery makes the folder, opens the session and seeks it to the requested
 * second. It then turns the panel lights on and clicks the gauges in kShownByAClick, and calls
 * SettleGauges after both. Module by module, GaugesByModule picks each gauge's first placement,
 * which is drawn on a day canvas and a night canvas of its own size. The night picture is kept
 * only when SamePixels finds it differs, and the page text is built in memory and written last.
 */
#include "app/gallery_command.h"

#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "app/render_command.h"
#include "render/window_canvas.h"
#include "vocabulary.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Gauges that show nothing until a person clicks them: the gallery clicks
// the middle of each once, as a pilot does to bring it up.
constexpr std::string_view kShownByAClick[] = {"Man2"};

// A linear search over the short list. The page uses it to note which gauges needed a click.
bool ShownByAClick(const std::string& gauge) {
  for (std::string_view name : kShownByAClick)
    if (name == gauge) return true;
  return false;
}

// Clicks the middle of the first placement of each gauge shown by a click.
void BringUpHiddenGauges(Panel& panel) {
  for (std::string_view name : kShownByAClick) {
    // The flag limits the click to the first matching placement, so a gauge placed in several
    // windows is clicked once. The loops still run to their end.
    bool done = false;
    for (const PanelWindow& w : panel.windows())
      for (const PlacedGauge& g : w.gauges)
        if (!done && g.placement->gauge == name) {
          // The click lands at the rectangle's middle with integer division: x 10 and width 51
          // click at x 35.
          panel.Click(w.config->id, g.rect.x + g.rect.width / 2, g.rect.y + g.rect.height / 2);
          done = true;
        }
  }
}

// The first placement of each gauge, in the order its module lists them.
std::vector<const PlacedGauge*> GaugesByModule(const Panel& panel, const LoadedModule& module) {
  std::vector<const PlacedGauge*> out;
  for (const GaugeHeader* header : module.gauges()) {
    // Placements are matched by header pointer, not by name. A listed gauge that no window places
    // is left out, and a module with no placed gauge gives an empty vector.
    const PlacedGauge* first = nullptr;
    for (const PanelWindow& w : panel.windows())
      for (const PlacedGauge& g : w.gauges)
        if (first == nullptr && g.instance->header() == header) first = &g;
    if (first != nullptr) out.push_back(first);
  }
  return out;
}

bool SamePixels(cairo_surface_t* a, cairo_surface_t* b) {
  const int height = cairo_image_surface_get_height(a);
  // The byte count comes from a's height and stride alone. The flushes come first so that pending
  // drawing is in the data before memcmp reads it.
  const int stride = cairo_image_surface_get_stride(a);
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  return std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b),
                     static_cast<size_t>(stride) * height) == 0;
}

void WriteText(const fs::path& path, const std::string& text) {
  // Binary mode writes "\n" unchanged on every platform. A failed open or write shows on the flush
  // and throws with the path.
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

std::string GalleryFileName(const std::string& gauge, bool night) {
  std::string name = gauge;
  // Dots and spaces become '_' too: "Man 2.x" gives "Man_2_x.png", and "Man_2_x-night.png" at
  // night.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  return name + (night ? "-night" : "") + ".png";
}

void RunGallery(const GalleryRequest& r) {
  if (r.folder.empty()) throw std::invalid_argument("give the folder for the pictures");
  std::error_code error;
  // With an error_code, a folder that already exists is no error; only a real failure throws.
  fs::create_directories(r.folder, error);
  if (error) throw std::runtime_error("cannot make the folder " + r.folder + ": " + error.message());

  auto panel = OpenSession(r.session);
  panel->Seek(r.time);
  // The wheel on, so the night pictures show the panel lit as a pilot flies it.
  panel->SetPanelLights(true);
  BringUpHiddenGauges(*panel);
  SettleGauges(*panel);

  const fs::path folder(r.folder);
  const fs::path page_dir = r.page.empty() ? folder : fs::absolute(r.page).parent_path();
  // The link is relative to the page's folder. With folder docs/gauges and page docs/gauges.md,
  // page_dir is the absolute docs folder and the link is "gauges".
  const std::string link = fs::relative(fs::absolute(folder), page_dir).generic_string();
  std::string page =
      "# The gauges\n\n"
      "Every gauge of the four modules as `vantor-panel` draws it, alone at its own pixel size, at\n"
      "second " + std::to_string(static_cast<int>(r.time)) + " of the default flight (cruise): by day, and at night with the panel lights on\n"
      "where the dark changes the picture. The pictures are made by\n"
      "`vantor-panel gallery docs/gauges --page docs/gauges.md`, and a test checks that they are\n"
      "current: after a change to a gauge, its pictures or the drawing, run that command again.\n"
      "How the pictures are drawn and lit is in [drawing.md](drawing.md).\n";
  for (const auto& [name, module] : panel->modules()) {
    const std::vector<const PlacedGauge*> gauges = GaugesByModule(*panel, *module);
    // Skipping here keeps a module with no placed gauge from getting an empty heading.
    if (gauges.empty()) continue;
    page += "\n## " + fs::path(name).stem().string() + "\n";
    for (const PlacedGauge* g : gauges) {
      const GaugeInstance& gauge = *g->instance;
      const std::string gauge_name = gauge.name();
      WindowCanvas day(gauge.width(), gauge.height()), night(gauge.width(), gauge.height());
      day.Place(&gauge, 0, 0);
      night.Place(&gauge, 0, 0);
      day.Render({});
      RenderOptions dark;
      dark.night = true;
      // This reads back the lights state set before settling, so the night picture is lit.
      dark.panel_lights = panel->panel_lights();
      night.Render(dark);
      page += "\n### " + gauge_name + "\n\n" + std::to_string(gauge.width()) + " × " +
              std::to_string(gauge.height()) + " pixels" +
              (ShownByAClick(gauge_name) ? ", shown after a click in its middle" : "") + "\n\n";
      const std::string day_file = GalleryFileName(gauge_name, false);
      day.WritePng((folder / day_file).string());
      page += "![" + gauge_name + " by day](" + link + "/" + day_file + ")";
      // The day picture is always written; the night one is written only where it differs from the
      // day one.
      if (!SamePixels(day.Picture().get(), night.Picture().get())) {
        const std::string night_file = GalleryFileName(gauge_name, true);
        night.WritePng((folder / night_file).string());
        page += " ![" + gauge_name + " at night](" + link + "/" + night_file + ")";
      }
      page += "\n";
    }
  }
  // The page is written after every picture, so a throw while drawing leaves any earlier page file
  // as it was.
  if (!r.page.empty()) WriteText(r.page, page);
}

}  // namespace vantor
