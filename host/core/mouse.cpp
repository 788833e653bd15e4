/*
 * Flattens a module's mouse-rectangle list into boxes in gauge coordinates, with parents nested by
 * end-parent entries, then answers hit tests on them. At finds the help text of the innermost
 * parent under the pointer and the smallest child under it. Click acts only on that child: it
 * either triggers the child's key event or calls its handler.
 */
#include "mouse.h"

#include "service_table.h"

namespace vantor {

// None, and any value outside the enum, give "none".
const char* HitKindName(MouseHit::Kind kind) {
  switch (kind) {
    case MouseHit::Event: return "event";
    case MouseHit::Handler: return "handler";
    case MouseHit::None: break;
  }
  return "none";
}

MouseMap::MouseMap(const MouseRect* list, int gauge_width, int gauge_height) {
  if (list == nullptr) return;
  std::vector<Box> open;  // enclosing parents, innermost last
  // The walk stops at the end marker or after kMaxEntries entries, whichever comes first.
  for (int i = 0; i < kMaxEntries && list[i].type != kMouseEndList; ++i) {
    const MouseRect& r = list[i];
    // Each entry's position is relative to the innermost open parent: a parent at (10, 20) with a
    // child at (5, 5) puts the child at (15, 25).
    const int32_t ox = open.empty() ? 0 : open.back().x;
    const int32_t oy = open.empty() ? 0 : open.back().y;
    switch (r.type) {
      case kMouseParent: {
        Box b{ox + r.x, oy + r.y, static_cast<int32_t>(r.width), static_cast<int32_t>(r.height)};
        // A parent whose fields are all zero covers the whole gauge from the current origin.
        if (r.x == 0 && r.y == 0 && r.width == 0 && r.height == 0) b = {ox, oy, gauge_width, gauge_height};
        parents_.push_back({b, &r, static_cast<int>(open.size())});
        open.push_back(b);
        break;
      }
      case kMouseChild:
        children_.push_back({{ox + r.x, oy + r.y, static_cast<int32_t>(r.width), static_cast<int32_t>(r.height)},
                             &r, static_cast<int>(open.size())});
        break;
      case kMouseEndParent:
        // An end-parent entry with no parent open is ignored.
        if (!open.empty()) open.pop_back();
        break;
      default: break;  // unknown entry types carry nothing the host uses
    }
  }
}

MouseHit MouseMap::At(int32_t x, int32_t y) const {
  MouseHit hit;
  // The innermost parent under the pointer that names a help text.
  int help_depth = -1;
  for (const PlacedArea& p : parents_)
    if (p.rect->help_id != 0 && p.box.Contains(x, y) && p.depth >= help_depth) {
      hit.help_id = p.rect->help_id;
      help_depth = p.depth;
    }
  const PlacedArea* best = nullptr;
  for (const PlacedArea& c : children_) {
    if (!c.box.Contains(x, y)) continue;
    // The smallest area wins, so a 10x10 child inside a 100x100 child takes the click, and on a
    // tie the later child wins. The areas are computed in 64 bits so that w × h cannot overflow.
    if (best == nullptr || int64_t{c.box.w} * c.box.h <= int64_t{best->box.w} * best->box.h) best = &c;
  }
  if (best) {
    hit.child = best->rect;
    hit.kind = best->rect->handler ? MouseHit::Handler : MouseHit::Event;
    // The handler receives the click's position relative to its own child box.
    hit.local = {x - best->box.x, y - best->box.y};
    hit.cursor = best->rect->cursor;
  }
  return hit;
}

ClickOutcome Click(const MouseMap& map, int32_t x, int32_t y, uint32_t mouse_flags, ServiceSink& sink) {
  ClickOutcome out;
  out.hit = map.At(x, y);
  // Nothing happens unless the child's flags share at least one bit with the event's flags; result
  // is set only on the handler path.
  if (out.hit.kind == MouseHit::None || (out.hit.child->mouse_flags & mouse_flags) == 0) return out;
  out.acted = true;
  if (out.hit.kind == MouseHit::Event) {
    sink.TriggerKeyEvent(out.hit.child->key_event, 0);
  } else {
    // The handler runs while an ActiveSink built on sink is in scope.
    ActiveSink active(&sink);
    out.result = out.hit.child->handler(out.hit.local, mouse_flags);
  }
  return out;
}

}  // namespace vantor
