/*
 * Wraps a loaded module for tests with a `RecordingSink`, made active for the object's lifetime by
 * `active_`, so every service call the module makes during `CallValue`, `Update` or `Click` is
 * answered from `sink_.vars` and logged there. Element lookups fail the test and throw rather than
 * return null, so a test stops at the first missing gauge or element.
 */
#include "support/test_host.h"

#include <sstream>
#include <stdexcept>

namespace vantor::test {

std::string ModulePath(const std::string& module) { return std::string(VANTOR_MODULE_DIR) + "/" + module + ".gau"; }

std::string HexId(uint32_t id) {
  std::ostringstream s;
  // Lower-case hexadecimal with a prefix: 255 gives "0xff".
  s << "0x" << std::hex << id;
  return s.str();
}

TestModule::TestModule(const std::string& module) : module_(LoadedModule::Load(ModulePath(module))) {}

GaugeHeader* TestModule::Gauge(const std::string& name) const {
  GaugeHeader* g = module_->gauge(name);
  if (g == nullptr) {
    ADD_FAILURE() << module_->name() << " has no gauge \"" << name << "\"";
    // The throw stops the test here, since callers dereference the result without checking.
    throw std::runtime_error("no gauge " + name);
  }
  return g;
}

Element* TestModule::ElementAt(const std::string& gauge, const std::vector<int>& path) const {
  // Child indices start from the gauge's top element: {1, 0} is the top element's second child's
  // first child, and an empty path is the top element.
  Element* e = Gauge(gauge)->elements[0];
  for (int i : path) {
    // Checked before each step, since indexing a null `children` array would crash instead of
    // failing the test.
    if (e == nullptr || e->children == nullptr) {
      ADD_FAILURE() << gauge << ": no element at that path";
      throw std::runtime_error("no element");
    }
    e = e->children[i];
  }
  if (e == nullptr) {
    ADD_FAILURE() << gauge << ": no element at that path";
    throw std::runtime_error("no element");
  }
  return e;
}

double TestModule::CallValue(Element* e, const std::string& role) {
  // Each case refreshes the element's variables first, as the host does, then prefers the module's
  // value callback and falls back to the variable's own value.
  auto refresh = [&](ModuleVar& v) { sink_.vars.Refresh(v); };
  switch (e->kind) {
    case kNeedle: {
      auto* n = reinterpret_cast<NeedleElement*>(e);
      refresh(n->var);
      return n->value ? n->value(e) : VarDouble(n->var);
    }
    case kString: {
      auto* s = reinterpret_cast<StringElement*>(e);
      for (ModuleVar& v : s->vars) refresh(v);
      // The text buffer is attached before the callback runs, so the callback writes into it and
      // `Text` can read it afterwards.
      s->text = module_->TextBuffer(s);
      return s->value ? s->value(e) : VarDouble(s->vars[0]);
    }
    case kIcon: {
      auto* i = reinterpret_cast<IconElement*>(e);
      refresh(i->var);
      return i->value ? i->value(e) : VarDouble(i->var);
    }
    case kSlider: {
      auto* s = reinterpret_cast<SliderElement*>(e);
      refresh(s->x_var);
      refresh(s->y_var);
      // Any role other than "x" gives the y value for sliders and moving images; for sprites
      // anything but "x" or "y" gives rotation.
      if (role == "x") return s->x_value ? s->x_value(e) : VarDouble(s->x_var);
      return s->y_value ? s->y_value(e) : VarDouble(s->y_var);
    }
    case kMovingImage: {
      auto* m = reinterpret_cast<MovingImageElement*>(e);
      refresh(m->x_var);
      refresh(m->y_var);
      if (role == "x") return m->x_value ? m->x_value(e) : VarDouble(m->x_var);
      return m->y_value ? m->y_value(e) : VarDouble(m->y_var);
    }
    case kSprite: {
      auto* s = reinterpret_cast<SpriteElement*>(e);
      refresh(s->x_var);
      refresh(s->y_var);
      refresh(s->rotation_var);
      if (role == "x") return s->x_value ? s->x_value(e) : VarDouble(s->x_var);
      if (role == "y") return s->y_value ? s->y_value(e) : VarDouble(s->y_var);
      return s->rotation_value ? s->rotation_value(e) : VarDouble(s->rotation_var);
    }
    default:
      ADD_FAILURE() << "element kind " << e->kind << " has no value";
      return 0;
  }
}

std::string TestModule::Text(StringElement* element) {
  CallValue(&element->base);
  return std::string(element->text);
}

std::unique_ptr<GaugeInstance> TestModule::NewInstance(const std::string& gauge) { return NewInstance(Gauge(gauge)); }

std::unique_ptr<GaugeInstance> TestModule::NewInstance(GaugeHeader* header) {
  // Serials start at 1 and grow with each instance this module makes.
  return std::make_unique<GaugeInstance>(*module_, header, &sink_, ++serials_);
}

void TestModule::Update(GaugeInstance& instance, const FailureSet& failures) {
  instance.Update({sink_.vars, failures, &sink_});
}

MouseMap TestModule::Mouse(const std::string& gauge) {
  GaugeHeader* g = Gauge(gauge);
  const BitmapResource* base = module_->BitmapInfo(g->elements[0]->bitmap_id);
  // The mouse map is sized by the top element's bitmap, or 0 by 0 when the module has no
  // information on it.
  return MouseMap(g->mouse, base ? base->width : 0, base ? base->height : 0);
}

ClickOutcome TestModule::Click(const std::string& gauge, int32_t x, int32_t y, uint32_t flags) {
  // The click goes through the host's dispatch with `sink_`, so any key events or window calls it
  // causes appear in `sink()`.
  return vantor::Click(Mouse(gauge), x, y, flags, sink_);
}

}  // namespace vantor::test
