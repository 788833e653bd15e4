/*
 * A line-by-line JSON console that drives loaded gauge modules: RunConsole reads one command
 * object per line, Console::Run sends it on by its single key, and the answer goes back as one
 * JSON line. Console owns the variable store, failure set, avionics model and a ConsoleSink. The
 * sink is made active for each command and records the key events, window requests and
 * element-list calls modules make, which Click, GaugeCallback and Routine hand back. The panel
 * bench sees every command first. Gauge instances are built on a gauge's first update or click,
 * and reset drops them and reloads every module from its path.
 */
#include "console.h"

#include <cmath>
#include <istream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>

#include "core/gauge_instance.h"
#include "core/loaded_module.h"
#include "core/mouse.h"
#include "core/service_table.h"
#include "panel/json_fields.h"
#include "inspect/record_json.h"
#include "model/avionics.h"
#include "model/catalogue.h"
#include "panel_console.h"

namespace vantor {
namespace {

using nlohmann::json;

// Thrown for well-formed JSON that asks for something the console cannot do; RunConsole turns its
// message into an error answer and reads on.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Gauge pixels a click may lie off the gauge's corner: far beyond any
// gauge, and small enough that the mouse map's sums stay inside 32 bits.
constexpr int32_t kClickReach = 1 << 20;

// Records what modules ask of the host during one command, and carries key
// events on into the avionics model.
class ConsoleSink : public ServiceSink {
 public:
  // The avionics model is held by reference, so it must be built before the sink; Console's member
  // order does that.
  explicit ConsoleSink(Avionics& avionics) : avionics_(avionics) {}

  // These three arrays are emptied by Clear at the start of every command, so an answer reports
  // only what its own command caused.
  json key_events = json::array();
  json windows = json::array();
  json service_calls = json::array();
  // Console's constructor fills in locate and vars; ElementList and LookupVar use them without
  // checking.
  std::function<json(Element*)> locate;
  VariableStore* vars = nullptr;

  void Clear() {
    key_events = json::array();
    windows = json::array();
    service_calls = json::array();
  }
  void ElementList(int service, Element* top, uint32_t arg) override {
    service_calls.push_back({{"service", service}, {"element", locate(top)}, {"arg", arg}});
  }
  int32_t TriggerKeyEvent(uint32_t event, uint32_t value) override {
    // Each event is kept as an [event, value] pair, then passed to the avionics model; the module
    // always gets 0 back.
    key_events.push_back({event, value});
    avionics_.KeyEvent(event, value);
    return 0;
  }
  void LookupVar(ModuleVar* var) override { vars->Refresh(*var); }
  int32_t TogglePanelWindow(uint32_t id) override { return Window("toggle", id); }
  int32_t OpenPanelWindow(uint32_t id) override { return Window("open", id); }
  int32_t ClosePanelWindow(uint32_t id) override { return Window("close", id); }

 private:
  // The console has no panel windows: every window service succeeds.
  int32_t Window(const char* op, uint32_t id) {
    // Recorded as [op, id, 1], for example ["open", 5, 1].
    windows.push_back({op, id, 1});
    return 1;
  }
  Avionics& avionics_;
};

class Console {
 public:
  // avionics_ and sink_ are bound here, then the store is prepared and the sink is wired to this
  // console's store and element search.
  Console() : avionics_(vars_), sink_(avionics_) {
    PrepareVariables(vars_);
    sink_.vars = &vars_;
    sink_.locate = [this](Element* e) { return Locate(e); };
  }

  json Run(const json& command) {
    sink_.Clear();
    // sink_ stays the active sink until this command returns or throws.
    ActiveSink active(&sink_);
    // A command looks like {"update": "name"}: exactly one key, naming the command, with its
    // argument as the value.
    if (!command.is_object() || command.size() != 1) throw CommandError("a command is an object with one key");
    const auto only = command.begin();
    const std::string name = only.key();
    const json& arg = only.value();
    // An empty answer from the bench means the command is not one of its own.
    if (auto answer = bench_.Run(name, arg)) return *answer;
    if (name == "load") return Load(TextOf(arg, "load"));
    if (name == "reset") return Reset();
    if (name == "set") return Set(arg);
    if (name == "update") return Update(TextOf(arg, "update"));
    if (name == "click") return Click(arg);
    if (name == "gauge_callback") return GaugeCallback(arg);
    if (name == "routine") return Routine(arg);
    throw CommandError("unknown command \"" + name + "\"");
  }

 private:
  json Load(const std::string& path) {
    auto module = LoadedModule::Load(path);
    // Every gauge name is checked before the module is kept, so a name clash throws and leaves
    // modules_ as it was.
    for (GaugeHeader* g : module->gauges())
      if (Find(g->name).second != nullptr) throw CommandError(std::string("a gauge named \"") + g->name + "\" is already loaded");
    json names = json::array();
    for (GaugeHeader* g : module->gauges()) names.push_back(g->name);
    modules_.push_back(std::move(module));
    return {{"ok", true}, {"gauges", names}};
  }

  json Reset() {
    std::vector<std::string> paths;
    for (auto& m : modules_) paths.push_back(m->path());
    instances_.clear();
    // Instances are cleared first, since each was built on one of these modules.
    modules_.clear();  // unloads, so each module starts with fresh state
    for (const auto& p : paths) modules_.push_back(LoadedModule::Load(p));
    return {{"ok", true}};
  }

  json Set(const json& arg) {
    const uint32_t id = IntegerOf<uint32_t>(Member(arg, "var"), "var");
    const double value = NumberIn(Member(arg, "value"), "value");
    // A declared form takes effect before the value is stored, so the value is stored in that
    // form.
    if (arg.contains("form")) {
      const std::string form = TextOf(arg["form"], "form");
      if (form == "double") vars_.DeclareForm(id, VarForm::Double);
      else if (form == "u32") vars_.DeclareForm(id, VarForm::U32);
      else if (form == "u16") vars_.DeclareForm(id, VarForm::U16);
      else throw CommandError("form must be \"double\", \"u32\" or \"u16\", not \"" + form + "\"");
    }
    vars_.Set(id, value);
    return {{"ok", true}};
  }

  json Update(const std::string& gauge) {
    GaugeInstance& g = Instance(gauge);
    g.Update({vars_, failures_, &sink_});
    json elements = json::array();
    for (const ElementState& s : g.elements()) {
      json e = {{"path", s.path},
                {"kind", KindName(s.element->kind)},
                {"hidden", s.hidden},
                {"draw_flags", s.element->draw_flags}};
      // Only some kinds carry a value; NaN and infinities go out as strings through Number.
      switch (s.element->kind) {
        case kNeedle: e["value"] = Number(s.value); e["angle"] = s.angle; break;
        case kString: e["value"] = Number(s.value); e["text"] = s.text; break;
        case kIcon: e["value"] = Number(s.value); e["frame"] = s.frame; break;
        case kSlider:
          e["value"] = {{"x", Number(s.x_value)}, {"y", Number(s.y_value)}};
          e["offset"] = {s.offset_x, s.offset_y};
          break;
        case kMovingImage:
          e["value"] = {{"x", Number(s.x_value)}, {"y", Number(s.y_value)}};
          e["offset"] = {s.offset_x, s.offset_y};
          break;
        case kSprite:
          e["value"] = {{"x", Number(s.x_value)}, {"y", Number(s.y_value)}, {"rotation", Number(s.rotation_value)}};
          e["offset"] = {s.offset_x, s.offset_y};
          e["angle"] = s.rotation;
          break;
        default: break;
      }
      elements.push_back(e);
    }
    return {{"ok", true}, {"elements", elements}};
  }

  json Click(const json& arg) {
    GaugeInstance& g = Instance(TextOf(Member(arg, "gauge"), "gauge"));
    // Coordinates are limited to ±2^20 (1048576) on each axis, so far clicks are rejected rather
    // than summed past 32 bits.
    const int32_t x = IntegerIn(Member(arg, "x"), "x", -kClickReach, kClickReach);
    const int32_t y = IntegerIn(Member(arg, "y"), "y", -kClickReach, kClickReach);
    const MouseMap map(g.header()->mouse, g.width(), g.height());
    // Every console click is a single left click; key events and window requests it causes are
    // read back from the sink.
    const ClickOutcome out = vantor::Click(map, x, y, mouseflags::kLeftSingle, sink_);
    return {{"ok", true},
            {"hit", HitKindName(out.hit.kind)},
            {"cursor", out.hit.cursor},
            {"help_id", out.hit.help_id},
            {"key_events", sink_.key_events},
            {"windows", sink_.windows},
            {"result", out.result}};
  }

  json GaugeCallback(const json& arg) {
    GaugeHeader* g = Header(TextOf(Member(arg, "gauge"), "gauge"));
    const uint32_t service = IntegerOf<uint32_t>(Member(arg, "service"), "service");
    const uint32_t a = OptionalArg(arg);
    // A gauge without a callback still answers ok, with an empty service_calls list.
    if (g->callback) g->callback(g, service, a);
    return {{"ok", true}, {"service_calls", sink_.service_calls}};
  }

  json Routine(const json& arg) {
    GaugeHeader* g = Header(TextOf(Member(arg, "gauge"), "gauge"));
    // Routine numbers run 1 to 7, one for each of the seven header routines below.
    const int n = IntegerOf<int32_t>(Member(arg, "n"), "n");
    const uint32_t a = OptionalArg(arg);
    switch (n) {
      case kRoutineCreate: g->on_create(); break;
      case kRoutineSerial: g->on_serial(a); break;
      case kRoutineUpdate: g->on_update(); break;
      case kRoutineSpare4: g->spare4(); break;
      case kRoutineSpare5: g->spare5(a); break;
      case kRoutineSpare6: g->spare6(); break;
      case kRoutineRemove: g->on_remove(); break;
      default: throw CommandError("routine n must be 1 to 7");
    }
    return {{"ok", true}, {"service_calls", sink_.service_calls}};
  }

  static uint32_t OptionalArg(const json& command) {
    // With no "arg" member the routine or callback gets 0.
    return command.contains("arg") ? IntegerOf<uint32_t>(command["arg"], "arg") : 0;
  }

  // JSON has no NaN or infinity: those travel as strings.
  static json Number(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return v;
  }

  std::pair<LoadedModule*, GaugeHeader*> Find(const std::string& name) const {
    for (auto& m : modules_)
      if (GaugeHeader* g = m->gauge(name)) return {m.get(), g};
    return {nullptr, nullptr};
  }
  GaugeHeader* Header(const std::string& name) const {
    auto [m, g] = Find(name);
    if (g == nullptr) throw CommandError("no loaded gauge is named \"" + name + "\"");
    return g;
  }
  GaugeInstance& Instance(const std::string& name) {
    auto found = instances_.find(name);
    if (found != instances_.end()) return *found->second;
    auto [m, g] = Find(name);
    if (g == nullptr) throw CommandError("no loaded gauge is named \"" + name + "\"");
    // Serials keep counting through resets: if two instances were made before a reset, the next
    // one gets 3.
    return *instances_.emplace(name, std::make_unique<GaugeInstance>(*m, g, &sink_, ++serials_)).first->second;
  }

  // [gauge name, path] of an element handed over by a routine.
  json Locate(Element* e) const {
    for (auto& m : modules_)
      for (GaugeHeader* g : m->gauges()) {
        json path = json::array();
        if (Walk(g->elements ? g->elements[0] : nullptr, e, path, 0)) return {g->name, path};
      }
    return {nullptr, json::array()};
  }
  static bool Walk(Element* at, Element* target, json& path, int depth) {
    // Depth is capped at 32 levels and each child list at 64 entries, which also stops the search
    // on a looping tree.
    if (at == nullptr || depth > 32) return false;
    if (at == target) return true;
    // A child list ends at its first null entry.
    for (int i = 0; at->children && i < 64 && at->children[i]; ++i) {
      path.push_back(i);
      if (Walk(at->children[i], target, path, depth + 1)) return true;
      // Takes back the index just tried when that branch did not hold the target.
      path.erase(path.size() - 1);
    }
    return false;
  }

  VariableStore vars_;
  FailureSet failures_;
  Avionics avionics_;
  ConsoleSink sink_;
  std::vector<std::unique_ptr<LoadedModule>> modules_;
  std::map<std::string, std::unique_ptr<GaugeInstance>> instances_;
  uint32_t serials_ = 0;  // the last serial number an instance got, kept across resets
  PanelBench bench_;
};

}  // namespace

int RunConsole(std::istream& in, std::ostream& out) {
  Console console;
  std::string line;
  while (std::getline(in, line)) {
    // Lines of only spaces, tabs or carriage returns are skipped with no answer.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    json answer;
    try {
      answer = console.Run(json::parse(line));
    } catch (const json::exception& e) {
      answer = {{"ok", false}, {"error", std::string("bad command: ") + e.what()}};
    } catch (const FieldError& e) {
      answer = {{"ok", false}, {"error", std::string("bad command: ") + e.what()}};
    } catch (const std::exception& e) {
      answer = {{"ok", false}, {"error", e.what()}};
    }
    // The parser's message quotes the bad line, which need not be UTF-8.
    out << Dump(answer) << std::endl;
  }
  // Returns 0 at end of input whatever errors the commands met.
  return 0;
}

}  // namespace vantor
