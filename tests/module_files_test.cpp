// The four module files as the host sees them: exports, gauge lists,
// version information, bitmaps, and the gauge routines. The same tests run
// against the 64-bit Windows twins (tests/windows.cmake).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "inspect/record_json.h"
#include "support/test_host.h"

namespace vantor::test {
namespace {

// One expected gauge, as the linkage should report it: its header name, its default width in
// millimetres, and whether its callback pointer is set. Only the callback's presence is checked,
// not which function it is.
struct GaugeRow {
  const char* name;
  uint32_t width_mm;
  bool has_callback;
};

// One expected module. The module name feeds both ModulePath and TestModule. header_version is
// compared with every gauge header of the module, module_version with the linkage's own field, and
// description and product with the file's version strings. The gauges are listed in the order the
// linkage must hold them.
struct ModuleRow {
  const char* module;
  uint32_t header_version;
  uint32_t module_version;
  const char* description;
  const char* product;
  std::vector<GaugeRow> gauges;
};

// A function-local static, built on first call and returned by reference, so ValuesIn and the
// ModuleSet tests read one table. Its four rows hold 7 + 23 + 6 + 1 = 37 gauges, the count
// ThirtySevenGaugesInAll expects.
const std::vector<ModuleRow>& Modules() {
  static const std::vector<ModuleRow> rows = {
      {"Radios", 800, 0x800, "Flight Simulator 2002 Gauge", "Vantor Radios",
       {{"RadioComNav1", 200, false}, {"RadioComNav2", 200, false}, {"RadioTrans", 200, false},
        {"RadioAdf", 200, false}, {"RadioAP", 200, false}, {"RadioDME", 200, false},
        {"RadioAudio", 200, false}}},
      {"Vantor2", 700, 0, "Flight Simulator 2002 Gauge", "Vantor",
       {{"EngineL", 250, false},   {"Wiskey", 50, false},        {"Switch", 184, false},
        {"Controls", 100, false},  {"EngineR", 250, false},      {"Carbheat", 100, false},
        {"TempAir", 100, false},   {"Fuel_Selector", 150, false}, {"Amps", 80, false},
        {"Engine primer", 60, false}, {"Flap", 60, false},       {"SWavionics", 50, false},
        {"Warning", 100, false},   {"Toggle20", 30, false},      {"Toggle10", 30, false},
        {"Toggle75", 30, false},   {"Toggle125", 30, false},     {"Toggle200", 30, false},
        {"Toggle30", 30, false},   {"start", 50, false},         {"swnavlight", 30, false},
        {"trim", 20, false},       {"swgpsnav", 30, false}}},
      {"Vantor3", 700, 0, "Flight Simulator 2000 Gauge", "Vantor",
       {{"Vor2rpm", 100, true}, {"TrimMove", 20, false}, {"Man2", 20, true}, {"ToggleOpen", 30, false},
        {"ToggleClose", 30, false}, {"Egt", 60, false}}},
      {"Vantorhsi", 700, 0, "Flight Simulator 2000 Gauge", "Vantor", {{"hsi", 120, false}}},
  };
  return rows;
}

// A parameterised fixture with no state of its own. Every TEST_P below runs once for each
// ModuleRow.
class EachModule : public ::testing::TestWithParam<ModuleRow> {};

TEST_P(EachModule, ExportsExactlyImportTableAndLinkage) {
  const ModuleFileInfo info = ReadModuleFile(ModulePath(GetParam().module));
  // Comparing as multisets ignores the order of the exports, but an export listed twice or any
  // third name still fails.
  std::multiset<std::string> exports(info.exports.begin(), info.exports.end());
  EXPECT_EQ(exports, (std::multiset<std::string>{"ImportTable", "Linkage"}));
}

TEST_P(EachModule, LinkageListsItsGaugesInOrder) {
  const ModuleRow& row = GetParam();
  TestModule m(row.module);
  // The id 0x13 and the zero status and reserved fields are the same for every module. Only
  // module_version differs between rows: 0x800 for Radios, 0 for the rest.
  EXPECT_EQ(m.module().module_id(), 0x13u);
  EXPECT_EQ(m.module().status(), 0u);
  EXPECT_EQ(m.module().reserved(), 0u);
  EXPECT_EQ(m.module().module_version(), row.module_version);
  // ASSERT rather than EXPECT, so the loop below never indexes past the end of the shorter list.
  ASSERT_EQ(m.module().gauges().size(), row.gauges.size());
  for (size_t i = 0; i < row.gauges.size(); ++i) {
    const GaugeHeader* g = m.module().gauges()[i];
    SCOPED_TRACE(row.gauges[i].name);
    EXPECT_STREQ(g->name, row.gauges[i].name);
    EXPECT_EQ(g->version, row.header_version);
    EXPECT_EQ(g->default_width_mm, row.gauges[i].width_mm);
    EXPECT_EQ(g->callback != nullptr, row.gauges[i].has_callback);
    ASSERT_NE(g->elements, nullptr);
    // elements is a null-terminated array. The next two checks require exactly one base element,
    // whose gauge field points back at its own header.
    ASSERT_NE(g->elements[0], nullptr);
    EXPECT_EQ(g->elements[1], nullptr) << "one base element, then null";
    EXPECT_EQ(g->elements[0]->gauge, g) << "the base element names its own gauge";
    ASSERT_NE(g->mouse, nullptr);
    // Only the first mouse entry is checked: it must be the parent rectangle that the rest of the
    // list hangs under.
    EXPECT_EQ(g->mouse[0].type, kMouseParent);
  }
}

TEST_P(EachModule, ImportTableHoldsTheHostServicesThenTheEndPair) {
  TestModule m(GetParam().module);
  // The table is read as two entries: id 0x0F carrying the host's service table, then an all-zero
  // pair that ends the list.
  const ImportEntry* e = m.module().import_table();
  EXPECT_EQ(e[0].id, 0x0Fu);
  EXPECT_EQ(e[0].table, HostServiceTable());
  EXPECT_EQ(e[1].id, 0u);
  EXPECT_EQ(e[1].table, nullptr);
}

TEST_P(EachModule, VersionInformation) {
  const ModuleRow& row = GetParam();
  const ModuleFileInfo info = ReadModuleFile(ModulePath(row.module));
  // The version numbers are fixed at 1.0.0 for every module; only the description and product
  // strings come from the row.
  EXPECT_EQ(info.version.file_version, "1.0.0");
  EXPECT_EQ(info.version.product_version, "1.0.0");
  EXPECT_EQ(info.version.file_description, row.description);
  EXPECT_EQ(info.version.product_name, row.product);
}

TEST_P(EachModule, BitmapsAreEnglishUsDibsOf8Or24Bits) {
  const ModuleFileInfo info = ReadModuleFile(ModulePath(GetParam().module));
  // Every bitmap resource is checked, whatever its id. The id is streamed into each failure so the
  // bitmap at fault can be found.
  for (const auto& [id, b] : info.bitmaps) {
    EXPECT_EQ(b.language, 1033u) << id;
    EXPECT_TRUE(b.bits_per_pixel == 8 || b.bits_per_pixel == 24) << id;
    // Decoding confirms that the width and height stored in the resource agree with the picture
    // they describe.
    const Image image = DecodeBitmap(b);
    EXPECT_EQ(image.width, b.width) << id;
    EXPECT_EQ(image.height, b.height) << id;
  }
}

// Every routine of every gauge hands the first gauge's top element to the
// element-list service of its place (routine 7 to service 8); routines 2
// and 5 pass their argument through unchanged.
TEST_P(EachModule, RoutinesHandTheFirstGaugesTreeToTheHost) {
  TestModule m(GetParam().module);
  // Taken once, from gauge 0. Every gauge's routines, not just the first's, are expected to pass
  // this same element.
  Element* first_top = m.module().gauges()[0]->elements[0];
  for (GaugeHeader* g : m.module().gauges()) {
    SCOPED_TRACE(g->name);
    auto& calls = m.sink().element_list_calls;
    // Cleared for each gauge, so the list holds only the nine calls below and nothing left over
    // from loading or from the previous gauge.
    calls.clear();
    g->on_create();
    g->on_serial(0);
    // Both 0 and 0xFFFFFFFF are passed, so a routine that altered or truncated its argument would
    // show in the recorded tuple.
    g->on_serial(0xFFFFFFFF);
    g->on_update();
    g->spare4();
    // spare5 gets the two values in the opposite order to on_serial, so the recorded sequence also
    // proves that call order is kept.
    g->spare5(0xFFFFFFFF);
    g->spare5(0);
    g->spare6();
    g->on_remove();
    // Each tuple is a list-service id, the element passed, and the argument. Routines that take no
    // argument are expected to record 0.
    const std::vector<std::tuple<int, Element*, uint32_t>> expected = {
        {kListCreate, first_top, 0}, {kListSerial, first_top, 0}, {kListSerial, first_top, 0xFFFFFFFF},
        {kListUpdate, first_top, 0}, {kListSpare4, first_top, 0}, {kListSpare5, first_top, 0xFFFFFFFF},
        {kListSpare5, first_top, 0}, {kListSpare6, first_top, 0}, {kListRemove, first_top, 0}};
    EXPECT_EQ(calls, expected);
  }
}

// Every function a gauge record points at: value callbacks by element kind,
// then mouse handlers.
std::vector<const void*> RecordFunctions(const GaugeHeader& gauge) {
  // Addresses are collected in walk order with duplicates kept; null callbacks are skipped.
  std::vector<const void*> found;
  // A generic lambda, so callback pointers of any signature can be reduced to const void* and
  // compared as plain addresses.
  auto add = [&found](auto* function) {
    if (function != nullptr) found.push_back(reinterpret_cast<const void*>(function));
  };
  // Held in a std::function so the lambda can call itself for child elements.
  std::function<void(const Element*)> walk = [&](const Element* e) {
    // The element's kind decides which record layout it is read as. Kinds not listed add no
    // callbacks, but their children are still walked.
    switch (e->kind) {
      case kNeedle: add(reinterpret_cast<const NeedleElement*>(e)->value); break;
      case kString: add(reinterpret_cast<const StringElement*>(e)->value); break;
      case kIcon: add(reinterpret_cast<const IconElement*>(e)->value); break;
      case kSlider:
        add(reinterpret_cast<const SliderElement*>(e)->x_value);
        add(reinterpret_cast<const SliderElement*>(e)->y_value);
        break;
      case kMovingImage:
        add(reinterpret_cast<const MovingImageElement*>(e)->x_value);
        add(reinterpret_cast<const MovingImageElement*>(e)->y_value);
        break;
      case kSprite:
        add(reinterpret_cast<const SpriteElement*>(e)->x_value);
        add(reinterpret_cast<const SpriteElement*>(e)->y_value);
        add(reinterpret_cast<const SpriteElement*>(e)->rotation_value);
        break;
      default: break;
    }
    // A null children pointer marks a leaf; otherwise the list ends at its first null entry.
    for (int i = 0; e->children && e->children[i]; ++i) walk(e->children[i]);
  };
  for (int i = 0; gauge.elements && gauge.elements[i]; ++i) walk(gauge.elements[i]);
  // The mouse list ends at a kMouseEndList entry, not at a null. The handler of every entry before
  // it, the parent included, is added.
  for (const MouseRect* r = gauge.mouse; r && r->type != kMouseEndList; ++r) add(r->handler);
  return found;
}

// The inspector labels a callback with the function's own name: no return
// type, namespace or parameters, template arguments kept, so that the label
// tells functions apart.
TEST_P(EachModule, CallbackLabelsNameEachFunctionApart) {
  // One label per module that must appear somewhere in the dump. The Vantorhsi entry shows
  // template arguments kept whole, including an address and a negative number.
  static const std::map<std::string, std::string> kOneLabel = {{"Radios", "DmeSwitchOn"},
                                                               {"Vantor2", "ToggleWindowClick<10>"},
                                                               {"Vantor3", "Man2SwitchDisplay"},
                                                               {"Vantorhsi", "HsiRelativeToHeading<&NeedleReading, -1>"}};
  TestModule m(GetParam().module);
  std::vector<std::string> dumped;
  // Walks the whole dump. Arrays under a "callbacks" key hold labels or nulls, and a "handler" key
  // holds a label or null; recursion continues beneath every key.
  std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& j) {
    if (!j.is_object() && !j.is_array()) return;
    for (const auto& [key, value] : j.items()) {
      if (key == "callbacks")
        for (const auto& label : value)
          if (!label.is_null()) dumped.push_back(label.get<std::string>());
      if (key == "handler" && !value.is_null()) dumped.push_back(value.get<std::string>());
      collect(value);
    }
  };
  collect(DumpModule(m.module()));
  ASSERT_FALSE(dumped.empty());
  for (const std::string& label : dumped) {
    // Only the text before the first '<' is checked. "HsiRelativeToHeading<&NeedleReading, -1>"
    // gives "HsiRelativeToHeading", so the spaces and commas inside template arguments are
    // allowed.
    const std::string name = label.substr(0, label.find('<'));
    EXPECT_FALSE(name.empty()) << label;
    EXPECT_EQ(name.find_first_of(": ()@"), std::string::npos) << "not a bare function name: \"" << label << "\"";
  }
  EXPECT_NE(std::find(dumped.begin(), dumped.end(), kOneLabel.at(GetParam().module)), dumped.end());

  // Maps each label to the set of distinct addresses it was given. Two gauges sharing one function
  // count once, so a set larger than one means the label names different functions alike.
  std::map<std::string, std::set<const void*>> addresses;
  for (const GaugeHeader* g : m.module().gauges())
    for (const void* f : RecordFunctions(*g)) addresses[FunctionLabel(m.module(), f)].insert(f);
  for (const auto& [label, functions] : addresses) EXPECT_EQ(functions.size(), 1u) << label << " labels several functions";
}

INSTANTIATE_TEST_SUITE_P(Modules, EachModule, ::testing::ValuesIn(Modules()),
                         [](const auto& info) { return std::string(info.param.module); });

TEST(ModuleSet, ThirtySevenGaugesInAll) {
  size_t count = 0;
  // Each TestModule is a temporary, so each module is loaded for its count and let go before the
  // next one is loaded.
  for (const ModuleRow& row : Modules()) count += TestModule(row.module).module().gauges().size();
  EXPECT_EQ(count, 37u);
}

// Loading the same file again after unloading starts its module state afresh.
TEST(ModuleSet, ReloadingGivesAFreshModule) {
  const std::string path = ModulePath("Vantorhsi");
  auto first = LoadedModule::Load(path);
  // Marks the base element of the only gauge hidden, through the first load.
  first->gauges()[0]->elements[0]->draw_flags |= drawflags::kHidden;
  // The first load is released before the second Load, so the check below is about reloading after
  // an unload, not about two copies alive at once.
  first.reset();
  auto second = LoadedModule::Load(path);
  EXPECT_FALSE(second->gauges()[0]->elements[0]->draw_flags & drawflags::kHidden);
}

}  // namespace
}  // namespace vantor::test
