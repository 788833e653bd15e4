/*
 * Splits a window into the rectangles over which the panel's Find gives the same answer.
 * AddCrossings turns each gauge's mouse box edges, scaled into window pixels, into the x and y
 * coordinates where a hit can change. HitMap probes one point per grid cell between them, joins
 * equal cells along a row, and grows those runs downwards into taller areas. AreaHelp then words
 * what one such area does, from its help id, the catalogue, or the windows it opens or closes.
 */
#include "viewer/hit_map.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <tuple>

#include "model/catalogue.h"

namespace vantor::viewer {
namespace {

// The window coordinates, from `start` to `start + length`, where the gauge
// pixel under the pointer (floor of the offset over `scale`) reaches one of
// the gauge's box edges: the only places where a hit on it can change.
void AddCrossings(std::set<int>& out, int start, int length, double scale, const std::set<int64_t>& edges) {
  // Both ends of the gauge are always crossings, so no cell straddles a gauge's border.
  out.insert(start);
  out.insert(start + length);
  int64_t before = 0;
  for (int i = 0; i < length; ++i) {
    const auto at = static_cast<int64_t>(std::floor(i / scale));
    if (i > 0) {
      // An edge is crossed between pixels i-1 and i when some edge lies in (before, at]. With
      // scale 2 and an edge at 3, pixel 5 maps to 2 and pixel 6 maps to 3, so start+6 is added.
      auto e = edges.upper_bound(before);
      if (e != edges.end() && *e <= at) out.insert(start + i);
    }
    before = at;
  }
}

}  // namespace

std::vector<HitArea> HitMap(const Panel& panel, uint32_t window_id) {
  std::vector<HitArea> out;
  const PanelWindow* w = panel.Window(window_id);
  if (w == nullptr) return out;
  const int width = w->config->width, height = w->config->height;
  // 0 and the width or height are kept, so the cells cover the whole window even where no gauge
  // is.
  std::set<int> xs{0, width}, ys{0, height};
  for (const PlacedGauge& g : w->gauges) {
    std::set<int64_t> ex, ey;
    // The edges of both the parents' and the children's boxes count.
    for (const auto* areas : {&g.mouse->parents(), &g.mouse->children()})
      for (const PlacedArea& a : *areas) {
        ex.insert({a.box.x, int64_t{a.box.x} + a.box.w});
        ey.insert({a.box.y, int64_t{a.box.y} + a.box.h});
      }
    AddCrossings(xs, g.rect.x, g.rect.width, g.scale_x, ex);
    AddCrossings(ys, g.rect.y, g.rect.height, g.scale_y, ey);
  }
  // A gauge that reaches past the window gives crossings outside it; they are dropped, so every
  // cell lies inside the window.
  std::erase_if(xs, [&](int x) { return x < 0 || x > width; });
  std::erase_if(ys, [&](int y) { return y < 0 || y > height; });
  const std::vector<int> cx(xs.begin(), xs.end()), cy(ys.begin(), ys.end());

  // Between crossings every gauge sees the same box edges, so one probe
  // per cell finds what the whole cell finds. Runs of equal cells in a row
  // become one area, and an area grows downwards while the next row has
  // the same run.
  using Key = std::tuple<int, const MouseRect*, uint32_t>;
  struct Open {
    HitArea area;
    Key key;
  };
  std::vector<Open> open, next;
  auto close = [&](const Open& o) { out.push_back(o.area); };
  for (size_t j = 0; j + 1 < cy.size(); ++j) {
    next.clear();
    for (size_t i = 0; i + 1 < cx.size();) {
      // The cell's top-left corner stands for the whole cell.
      const auto [g, hit] = panel.Find(*w, cx[i], cy[j]);
      const Key key{g, hit.child, hit.help_id};
      size_t end = i + 1;
      // The run grows while the next cell's corner yields the same gauge, child and help id.
      while (end + 1 < cx.size()) {
        const auto [g2, hit2] = panel.Find(*w, cx[end], cy[j]);
        if (Key{g2, hit2.child, hit2.help_id} != key) break;
        ++end;
      }
      // A cell over no gauge (g negative) makes no area, so the areas may leave gaps.
      if (g >= 0) {
        HitArea a;
        a.rect = {cx[i], cy[j], cx[end] - cx[i], cy[j + 1] - cy[j]};
        a.gauge = g;
        a.cursor = hit.cursor;
        a.help_id = hit.help_id;
        if (hit.child != nullptr) {
          const auto& children = w->gauges[g].mouse->children();
          // The hit gives the child only as a pointer, so its index is found by matching that
          // pointer against the gauge's children.
          for (size_t c = 0; c < children.size(); ++c)
            if (children[c].rect == hit.child) a.child = static_cast<int>(c);
          a.mouse_flags = hit.child->mouse_flags;
          // Window buttons are looked up by that child index; a child without one leaves windows
          // empty.
          if (const auto button = w->gauges[g].window_buttons.find(a.child); button != w->gauges[g].window_buttons.end())
            a.windows = button->second;
        }
        next.push_back({a, key});
      }
      i = end;
    }
    // Continue the areas of the row above that this row repeats.
    for (Open& n : next) {
      // A run joins the area above only when it has the same key and exactly the same x and width.
      // A run that shifts or widens starts a new area.
      auto above = std::find_if(open.begin(), open.end(), [&](const Open& o) {
        return o.key == n.key && o.area.rect.x == n.area.rect.x && o.area.rect.width == n.area.rect.width;
      });
      if (above == open.end()) continue;
      n.area.rect.y = above->area.rect.y;
      n.area.rect.height += above->area.rect.height;
      open.erase(above);
    }
    // Areas that this row did not continue are finished here.
    for (const Open& o : open) close(o);
    open.swap(next);
  }
  // The last row's areas are still open after the loop.
  for (const Open& o : open) close(o);
  std::sort(out.begin(), out.end(), [](const HitArea& a, const HitArea& b) {
    return std::tie(a.rect.y, a.rect.x) < std::tie(b.rect.y, b.rect.x);
  });
  return out;
}

std::string AreaHelp(const Panel& panel, uint32_t window_id, const HitArea& area) {
  // A help id's text takes precedence over everything else.
  if (const std::string_view text = HelpText(area.help_id); !text.empty()) return std::string(text);
  const PanelWindow* w = panel.Window(window_id);
  // Without a gauge and a child there is nothing more to look up.
  if (w == nullptr || area.gauge < 0 || area.child < 0) return "";
  const PlacedGauge& g = w->gauges[static_cast<size_t>(area.gauge)];
  const MouseRect& child = *g.mouse->children()[static_cast<size_t>(area.child)].rect;
  if (const std::string_view text = AreaHelpText(g.placement->gauge, child.key_event); !text.empty())
    return std::string(text);
  static constexpr struct {
    std::string_view op, verb;
  } kVerbs[] = {{"toggle", "opens or closes"}, {"open", "opens"}, {"close", "closes"}};
  std::string text;
  for (const WindowChange& c : area.windows) {
    const auto verb = std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const auto& v) { return v.op == c.op; });
    const PanelWindow* target = panel.Window(c.id);
    // Several changes read as one sentence. For example, toggle 3 and close 5, where the panel has
    // neither window, gives "Opens or closes window 3, then closes window 5".
    text += text.empty() ? "" : ", then ";
    // An op missing from kVerbs is written as it stands.
    text += verb == std::end(kVerbs) ? c.op : std::string(verb->verb);
    text += " " + (target ? target->config->title : "window " + std::to_string(c.id));
  }
  // Only the first letter of the joined text is made a capital.
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace vantor::viewer
