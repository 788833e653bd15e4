#include "gauge_instance.h"

#include <cmath>
#include <numbers>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "service_table.h"
#include "vocabulary.h"

namespace vantor {
namespace {

// Trees deeper or wider than this are taken as damaged data.
constexpr int kMaxDepth = 32;
constexpr int kMaxChildren = 64;
constexpr double kDegrees = 180.0 / std::numbers::pi;

FailureEffect EffectOf(const Element& e, const FailureSet& failures) {
  if (e.failures == nullptr) return FailureEffect::None;
  for (const FailureRecord* f = e.failures; f->key != 0; ++f) {
    if (!failures.Active(f->key)) continue;
    switch (f->action) {
      case failureaction::kFreeze: return FailureEffect::Freeze;
      case failureaction::kReadZero: return FailureEffect::Zero;
      case failureaction::kHide: return FailureEffect::NotDrawn;
      case failureaction::kCover: return FailureEffect::Covered;
      default: return FailureEffect::NotDrawn;
    }
  }
  return FailureEffect::None;
}

// On 32-bit x86 a callback returns its value in the x87 unit, possibly with
// more precision than a double; the host is built to keep doubles in SSE2
// registers, so the value is rounded to a double here, once, and every host
// draws the same needle from the same input.
double Call(ValueCallback cb, Element* e, const ModuleVar& var) {
  return cb ? cb(e) : VarDouble(var);
}

// An integer-valued variable reads naturally in its integer form.
double PlainValue(const ModuleVar& var, const VariableStore& vars) {
  switch (vars.FormOf(var.id)) {
    case VarForm::U32: return VarU32(var);
    case VarForm::U16: return VarU16(var);
    default: return VarDouble(var);
  }
}

std::string PlainText(double v, uint32_t chars) {
  char buf[64];
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%g", v);
  std::string s(buf);
  return s.size() <= chars ? s : std::string(chars, '-');
}

// Fraction of the range a moving image shows; values outside stop at the ends.
double RangeFraction(double v, double lo, double hi) {
  if (!(hi != lo) || std::isnan(v)) return 0;
  double f = (v - lo) / (hi - lo);
  return f > 1 ? 1 : (f < 0 ? 0 : f);
}

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

// What the renderer reads of an element's state, except its text: when none
// of it moved, the gauge's picture need not be drawn again.
struct Look {
  bool hidden;
  FailureEffect failure;
  int frame;
  double angle, offset_x, offset_y, rotation;
  bool operator==(const Look&) const = default;
};

Look LookOf(const ElementState& s) {
  return {s.hidden, s.failure, s.frame, s.angle, s.offset_x, s.offset_y, s.rotation};
}

// One element brought up to date from its variables and value callbacks.
struct Step {
  const HostContext& host;
  LoadedModule& module;
  bool zero;   // a failure makes its variables read 0
  bool first;  // the gauge's first update

  void Refresh(ModuleVar& var) const {
    host.vars.Refresh(var);
    if (zero && var.id != 0) var.current = 0;  // reads as 0 in every form
  }
};

// A string's text is compared before it is kept, so that an unchanged
// display costs no copy and marks nothing.
void ShowText(ElementState& s, std::string_view text) {
  if (text == s.text) return;
  s.text.assign(text);
  s.changed = true;
}

void UpdateNeedle(ElementState& s, const Step& c) {
  auto& n = *reinterpret_cast<NeedleElement*>(s.element);
  c.Refresh(n.var);
  s.value = Call(n.value, s.element, n.var);
  const double target = n.table ? TableAngle(n, s.value) : Finite(s.value);
  // A needle limited to a few degrees per update turns toward its value.
  const double limit = n.max_degrees_per_update;
  if (c.first || limit == 0 || std::fabs(target - s.angle) <= limit)
    s.angle = target;
  else
    s.angle += target > s.angle ? limit : -limit;
}

void UpdateString(ElementState& s, const Step& c) {
  auto& str = *reinterpret_cast<StringElement*>(s.element);
  for (ModuleVar& v : str.vars) c.Refresh(v);
  str.text = c.module.TextBuffer(&str);
  if (str.value) {
    s.value = str.value(s.element);
    ShowText(s, {str.text, strnlen(str.text, str.chars)});
  } else {
    s.value = PlainValue(str.vars[0], c.host.vars);
    ShowText(s, PlainText(s.value, str.chars));
  }
}

// The two values of an element that moves across and down (slider, moving
// image, sprite): each variable refreshed, then each callback called.
void UpdateXY(ElementState& s, const Step& c, ModuleVar& x_var, ValueCallback x_value, ModuleVar& y_var,
              ValueCallback y_value) {
  c.Refresh(x_var);
  c.Refresh(y_var);
  s.x_value = Call(x_value, s.element, x_var);
  s.y_value = Call(y_value, s.element, y_var);
}

void UpdateSlider(ElementState& s, const Step& c) {
  auto& sl = *reinterpret_cast<SliderElement*>(s.element);
  UpdateXY(s, c, sl.x_var, sl.x_value, sl.y_var, sl.y_value);
  s.offset_x = Finite(s.x_value * sl.x_scale);
  s.offset_y = Finite(s.y_value * sl.y_scale);
}

void UpdateIcon(ElementState& s, const Step& c) {
  auto& icon = *reinterpret_cast<IconElement*>(s.element);
  c.Refresh(icon.var);
  s.value = icon.value ? icon.value(s.element) : PlainValue(icon.var, c.host.vars);
  s.frame = IconFrame(s.value, icon.frames);
}

// The picture moves inside its window, the bitmap after it.
void UpdateMovingImage(ElementState& s, const Step& c) {
  auto& m = *reinterpret_cast<MovingImageElement*>(s.element);
  UpdateXY(s, c, m.x_var, m.x_value, m.y_var, m.y_value);
  const BitmapResource* picture = c.module.BitmapInfo(m.base.bitmap_id);
  const BitmapResource* window = c.module.BitmapInfo(m.base.bitmap_id + 1);
  if (picture && window) {
    s.offset_x = -RangeFraction(s.x_value, m.x_min, m.x_max) * (picture->width - window->width);
    s.offset_y = -RangeFraction(s.y_value, m.y_min, m.y_max) * (picture->height - window->height);
  }
}

void UpdateSprite(ElementState& s, const Step& c) {
  auto& sp = *reinterpret_cast<SpriteElement*>(s.element);
  c.Refresh(sp.rotation_var);  // before any callback runs, as for the other two
  UpdateXY(s, c, sp.x_var, sp.x_value, sp.y_var, sp.y_value);
  s.rotation_value = Call(sp.rotation_value, s.element, sp.rotation_var);
  s.offset_x = Finite(s.x_value * sp.x_scale);
  s.offset_y = Finite(s.y_value * sp.y_scale);
  s.rotation = Finite(s.rotation_value * sp.rotation_scale);
}

using StepFn = void (*)(ElementState&, const Step&);

// Null for static images, which only show their picture, and for kinds
// this host does not know.
StepFn StepOf(uint32_t kind) {
  switch (kind) {
    case kNeedle: return UpdateNeedle;
    case kString: return UpdateString;
    case kSlider: return UpdateSlider;
    case kIcon: return UpdateIcon;
    case kMovingImage: return UpdateMovingImage;
    case kSprite: return UpdateSprite;
    default: return nullptr;
  }
}

}  // namespace

double TableAngle(const NeedleElement& n, double value) {
  const NonlinearityEntry* t = n.table;
  const uint32_t count = n.table_entries;
  auto raw = [&](uint32_t i) {
    return std::atan2(double(t[i].point.y) - n.base.position.y, double(t[i].point.x) - n.base.position.x) *
           kDegrees;
  };
  if (count == 0 || t == nullptr) return Finite(value);
  if (std::isnan(value)) value = t[0].value;
  std::vector<double> angle(count);
  angle[0] = raw(0);
  for (uint32_t i = 1; i < count; ++i) angle[i] = angle[i - 1] + std::remainder(raw(i) - raw(i - 1), 360.0);
  const bool ascending = t[count - 1].value >= t[0].value;
  auto before = [&](double a, double b) { return ascending ? a <= b : a >= b; };
  if (before(value, t[0].value)) return angle[0];
  for (uint32_t i = 1; i < count; ++i) {
    if (before(value, t[i].value)) {
      const double span = t[i].value - t[i - 1].value;
      const double f = span == 0 ? 1.0 : (value - t[i - 1].value) / span;
      return angle[i - 1] + (angle[i] - angle[i - 1]) * f;
    }
  }
  return angle[count - 1];
}

int IconFrame(double value, uint32_t frames) {
  if (std::isnan(value) || value < 0 || frames == 0) return -1;
  if (value >= frames) return static_cast<int>(frames) - 1;
  return static_cast<int>(value);
}

GaugeInstance::GaugeInstance(LoadedModule& module, GaugeHeader* header, ServiceSink* sink, uint32_t serial)
    : module_(module), header_(header), sink_(sink), serial_(serial) {
  if (header->elements && header->elements[0]) Collect(header->elements[0], {}, -1, 0);
  if (!states_.empty()) {
    if (const BitmapResource* base = module.BitmapInfo(states_[0].element->bitmap_id)) {
      width_ = base->width;
      height_ = base->height;
    }
  }
  ActiveSink active(sink_);
  if (header->on_create) header->on_create();
  if (header->on_serial) header->on_serial(serial);
  if (header->callback) header->callback(header, gaugeservice::kCreated, 0);
}

GaugeInstance::~GaugeInstance() {
  ActiveSink active(sink_);
  if (header_->on_remove) header_->on_remove();
}

void GaugeInstance::Collect(Element* element, std::vector<int> path, int parent, int depth) {
  if (element == nullptr || depth > kMaxDepth) return;
  const int index = static_cast<int>(states_.size());
  ElementState s;
  s.element = element;
  s.path = path;
  s.parent = parent;
  states_.push_back(std::move(s));
  if (element->children == nullptr) return;
  for (int i = 0; i < kMaxChildren && element->children[i]; ++i) {
    std::vector<int> child = path;
    child.push_back(i);
    Collect(element->children[i], child, index, depth + 1);
  }
}

bool GaugeInstance::changed() const {
  for (const ElementState& s : states_)
    if (s.changed) return true;
  return false;
}

void GaugeInstance::Update(const HostContext& context) {
  ActiveSink active(context.sink ? context.sink : sink_);
  if (header_->on_update) header_->on_update();
  if (header_->callback) header_->callback(header_, gaugeservice::kUpdate, 0);
  for (ElementState& s : states_) UpdateElement(s, context);
  first_update_ = false;
}

void GaugeInstance::UpdateElement(ElementState& s, const HostContext& c) {
  Element* e = s.element;
  const Look before = LookOf(s);
  s.failure = EffectOf(*e, c.failures);
  s.changed = first_update_;
  // A frozen element keeps what it showed; only its flag and failure move.
  if (s.failure != FailureEffect::Freeze || first_update_)
    if (const StepFn step = StepOf(e->kind))
      step(s, {c, module_, s.failure == FailureEffect::Zero, first_update_});
  // Value callbacks may have set or cleared the flag on their own element.
  s.hidden = (e->draw_flags & drawflags::kHidden) != 0;
  if (!(LookOf(s) == before)) s.changed = true;
}

}  // namespace vantor
