/*
 * Turns a gauge module's two exported records, ImportTable and Linkage, into JSON, together with
 * the file's exports, version fields and bitmaps. RecordSource hides where the bytes come from.
 * LiveSource dereferences addresses in a module loaded into this process and uses the native
 * layout. FileSource reads a module file's static image and uses the 32- or 64-bit layout that
 * matches the image's reference width. DumpRecords walks the linkage's gauge list, then recurses
 * through each gauge's element tree with Element_ and reads its mouse rectangles with Mouse; every
 * list walk is capped. Function references come out as demangled bare names looked up by
 * module-relative offset.
 */
#include "record_json.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include "core/record_layout.h"

namespace vantor {
namespace {

using nlohmann::json;
using namespace layout;

// Caps on each walk, so a malformed file ends the walk instead of running on: nesting depth,
// children per list, entries per terminated list, and gauges per linkage.
constexpr int kMaxDepth = 32;
constexpr int kMaxChildren = 64;
constexpr int kMaxListEntries = 1024;
constexpr size_t kMaxGauges = 4096;
// A tree that a file makes point back into itself would otherwise be walked
// 64 children wide and 32 deep.
constexpr int kMaxElementsPerGauge = 10000;

// The function's own name out of a demangled signature: no return type, no
// namespaces, no parameter list, but its template arguments, so that
// "int (anonymous namespace)::ToggleWindowClick<10u>(MousePoint, unsigned int)"
// becomes "ToggleWindowClick<10>".
std::string BareName(std::string name) {
  // Erases every occurrence, not just the first, because nested or templated names can repeat the
  // prefix; each search restarts from the beginning after an erase.
  static const std::string kAnonymous = "(anonymous namespace)::";
  for (size_t at; (at = name.find(kAnonymous)) != std::string::npos;) name.erase(at, kAnonymous.size());
  // The parameter list is the last bracketed group; anything after it
  // (const, &) qualifies the function.
  size_t end = name.size();
  // Walks back from the last ')' and counts brackets until the '(' that matches it, so parameters
  // like "void (*)(int)" don't cut the name short. For "ToggleWindowClick<10u>(MousePoint,
  // unsigned int)", end becomes the index of the first '('.
  if (const size_t close = name.rfind(')'); close != std::string::npos) {
    int depth = 0;
    // The post-decrement test visits close, close-1, down to 0 inclusive without wrapping the
    // unsigned index.
    for (size_t i = close + 1; i-- > 0;) {
      if (name[i] == ')') ++depth;
      else if (name[i] == '(' && --depth == 0) {
        end = i;
        break;
      }
    }
  }
  // Back from there to the first "::" or blank outside template brackets.
  size_t start = end;
  // '>' and ')' raise the depth, so a "::" inside template arguments such as "F<ns::T>" is not
  // taken as the boundary. In "int ToggleWindowClick<10u>" the scan stops at the blank after "int"
  // and keeps "ToggleWindowClick<10u>".
  for (int depth = 0; start > 0; --start) {
    const char c = name[start - 1];
    if (c == '>' || c == ')') ++depth;
    else if (c == '<' || c == '(') --depth;
    else if (depth == 0 && (c == ':' || c == ' ')) break;
  }
  // Drops integer-literal suffixes inside template arguments: "<10u>" becomes "<10>" and "<-3l,
  // 4u>" becomes "<-3, 4>". The lookahead leaves the following ',' or '>' in place, and the
  // required leading '<', ',', blank or '-' keeps identifiers that end in digits untouched.
  static const std::regex kLiteralSuffix("([<, -][0-9]+)[uUlL]+(?=[,>])");
  return std::regex_replace(name.substr(start, end - start), kLiteralSuffix, "$1");
}


// Looks up a module-relative offset in the symbol map. An unknown offset becomes "function@0x…",
// for example 0x1a30 gives "function@0x1a30"; the 40-byte buffer holds the prefix plus 16 hex
// digits. A name that does not demangle is returned as stored.
std::string LabelAt(const std::map<uint64_t, std::string>& functions, uint64_t offset) {
  auto found = functions.find(offset);
  if (found == functions.end()) {
    char label[40];
    std::snprintf(label, sizeof label, "function@0x%llx", static_cast<unsigned long long>(offset));
    return label;
  }
  int status = 0;
  // With a null buffer, __cxa_demangle allocates the result with malloc, which is why it is
  // released with std::free below.
  char* demangled = abi::__cxa_demangle(found->second.c_str(), nullptr, nullptr, &status);
  if (status != 0 || demangled == nullptr) return found->second;  // a C name
  std::string name = BareName(demangled);
  std::free(demangled);
  return name;
}

// Where the records are read from: a loaded module's memory, or the image
// of a module file for another machine. Addresses are whatever the source
// uses; the layout gives the fields' offsets for its reference width.
class RecordSource {
 public:
  // r holds the field offsets for this source's reference width. It is held by reference, so the
  // Records object must outlive the source.
  explicit RecordSource(const Records& records) : r(records) {}
  virtual ~RecordSource() = default;
  // `what` names the structure being read; FileSource passes it on to the image, and LiveSource
  // ignores it.
  virtual void Read(uint64_t at, void* out, size_t size, const char* what) const = 0;
  virtual uint64_t Ref(uint64_t at, const char* what) const = 0;  // 0 for null
  virtual std::string String(uint64_t at, const char* what) const = 0;
  virtual std::string Label(uint64_t function) const = 0;

  // Copies sizeof(T) raw bytes from the record into T, so T must be a trivially copyable type.
  template <class T>
  T Get(uint64_t at, const char* what) const {
    T value;
    Read(at, &value, sizeof value, what);
    return value;
  }
  uint32_t U32(uint64_t at, const char* what) const { return Get<uint32_t>(at, what); }
  int32_t I32(uint64_t at, const char* what) const { return Get<int32_t>(at, what); }
  double F64(uint64_t at, const char* what) const { return Get<double>(at, what); }
  // A function slot appears as its label, or as JSON null when the slot holds 0.
  json Callback(uint64_t at, const char* what) const {
    const uint64_t f = Ref(at, what);
    return f == 0 ? json(nullptr) : json(Label(f));
  }

  const Records& r;
};

class LiveSource : public RecordSource {
 public:
  // Live addresses are raw pointers in this process, so Read and String dereference them directly,
  // and callers must only pass addresses inside the loaded module. The layout is the one for this
  // build's pointer size.
  explicit LiveSource(const LoadedModule& m) : RecordSource(kNative), m_(m) {}
  void Read(uint64_t at, void* out, size_t size, const char*) const override {
    std::memcpy(out, reinterpret_cast<const void*>(static_cast<uintptr_t>(at)), size);
  }
  uint64_t Ref(uint64_t at, const char* what) const override { return Get<uintptr_t>(at, what); }
  std::string String(uint64_t at, const char*) const override {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(at));
  }
  // Subtracting the load base turns an absolute address into the file offset that keys the
  // function map.
  std::string Label(uint64_t function) const override { return LabelAt(m_.file().functions, function - m_.base()); }

 private:
  static constexpr Records kNative = RecordsFor(sizeof(void*));
  const LoadedModule& m_;
};

class FileSource : public RecordSource {
 public:
  // A 4-byte reference width selects the 32-bit layout, and any other width the 64-bit one.
  // Addresses here are image addresses, so Label uses them as map keys unchanged.
  FileSource(const ModuleFileInfo& info)
      : RecordSource(info.image->reference_width() == 4 ? k32 : k64), info_(info), image_(*info.image) {}
  void Read(uint64_t at, void* out, size_t size, const char* what) const override { image_.Read(at, out, size, what); }
  uint64_t Ref(uint64_t at, const char* what) const override { return image_.Reference(at, what); }
  std::string String(uint64_t at, const char* what) const override { return image_.String(at, what); }
  std::string Label(uint64_t function) const override { return LabelAt(info_.functions, function); }

 private:
  const ModuleFileInfo& info_;
  const StaticImage& image_;
};

// Only the variable record's id field is emitted, not the rest of the record.
json Var(const RecordSource& s, uint64_t var) { return s.U32(var + s.r.var[kVarId], "variable"); }

// Entries lie kTripleSize apart, and the list ends at a key of 0 or after kMaxListEntries. Each
// entry yields [key, second word]; a null list gives [].
json Failures(const RecordSource& s, uint64_t list) {
  json out = json::array();
  for (int i = 0; list && i < kMaxListEntries; ++i, list += kTripleSize) {
    const uint32_t key = s.U32(list, "failure list");
    if (key == 0) break;
    out.push_back({key, s.U32(list + 4, "failure list")});
  }
  return out;
}

// depth bounds recursion, and budget is shared by reference across one gauge's whole tree. A cycle
// that stays within the width and depth caps therefore still ends with a LoadError after
// kMaxElementsPerGauge elements.
json Element_(const RecordSource& s, uint64_t e, int depth, int& budget) {
  if (--budget < 0)
    throw LoadError("element tree of more than " + std::to_string(kMaxElementsPerGauge) + " elements (a cycle?)");
  const Records& r = s.r;
  const char* what = "element";
  // Common fields use r.element; fields specific to a kind use that kind's own offset table, for
  // example r.needle or r.slider.
  auto el = [&](ElementField f) { return e + r.element[f]; };
  json j;
  // The kind decides which extra fields are read. Unknown kinds keep only the common fields, an
  // empty callbacks object and their children.
  const uint32_t kind = s.U32(el(kElKind), what);
  j["kind"] = KindName(kind);
  j["bitmap"] = s.I32(el(kElBitmap), what);
  j["position"] = {s.I32(el(kElPosition), what), s.I32(el(kElPosition) + 4, what)};
  j["pivot"] = {s.I32(el(kElPivot), what), s.I32(el(kElPivot) + 4, what)};
  j["draw_flags"] = s.U32(el(kElDrawFlags), what);
  j["special_flags"] = s.U32(el(kElSpecialFlags), what);
  j["failures"] = Failures(s, s.Ref(el(kElFailures), what));
  json callbacks = json::object();
  // A scaled axis: its variable and scale, as sliders and sprites carry them.
  auto axis = [&](uint64_t var, uint64_t scale) {
    return json{{"var", Var(s, e + var)}, {"scale", s.F64(e + scale, what)}};
  };
  switch (kind) {
    case kNeedle: {
      j["var"] = Var(s, e + r.needle[kNeVar]);
      json table = json::array();
      // The needle table is a pointer plus a count. Entries lie r.table_entry.size apart, each
      // holding an (x, y) point and a double value, and the count is capped at kMaxListEntries.
      const uint64_t entries = s.Ref(e + r.needle[kNeTable], what);
      const uint32_t count = s.U32(e + r.needle[kNeTableEntries], what);
      for (uint32_t i = 0; entries && i < count && i < kMaxListEntries; ++i) {
        const uint64_t t = entries + static_cast<uint64_t>(i) * r.table_entry.size;
        table.push_back({s.I32(t + r.table_entry[kTaPoint], "needle table"),
                         s.I32(t + r.table_entry[kTaPoint] + 4, "needle table"),
                         s.F64(t + r.table_entry[kTaValue], "needle table")});
      }
      j["table"] = table;
      j["max_degrees"] = s.U32(e + r.needle[kNeMaxDegrees], what);
      callbacks["value"] = s.Callback(e + r.needle[kNeValue], what);
      break;
    }
    case kString: {
      const uint64_t vars = e + r.string[kStVars];
      // The three variable records sit back to back, r.var.size apart.
      j["vars"] = {Var(s, vars), Var(s, vars + r.var.size), Var(s, vars + 2 * r.var.size)};
      j["box"] = {s.U32(e + r.string[kStBoxWidth], what), s.U32(e + r.string[kStBoxHeight], what)};
      j["chars"] = s.U32(e + r.string[kStChars], what);
      j["text_color"] = s.U32(e + r.string[kStTextColor], what);
      j["background_color"] = s.U32(e + r.string[kStBackgroundColor], what);
      j["highlight_color"] = s.U32(e + r.string[kStHighlightColor], what);
      // The font face is a fixed 32-byte field, and strnlen stops at the first NUL or at 32, so an
      // unterminated name cannot run past the field.
      char face[32];
      s.Read(e + r.string[kStFontFace], face, sizeof face, what);
      j["font"] = std::string(face, strnlen(face, sizeof face));
      j["weight"] = s.U32(e + r.string[kStWeight], what);
      j["charset"] = s.U32(e + r.string[kStCharset], what);
      j["format"] = s.U32(e + r.string[kStFormat], what);
      json highlights = json::array();
      uint64_t h = s.Ref(e + r.string[kStHighlights], what);
      // Highlight entries are three ints kTripleSize apart, and the list ends at a selection of 0.
      for (int i = 0; h && i < kMaxListEntries; ++i, h += kTripleSize) {
        const int32_t selection = s.I32(h, "highlight list");
        if (selection == 0) break;
        highlights.push_back({selection, s.I32(h + 4, "highlight list"), s.I32(h + 8, "highlight list")});
      }
      j["highlights"] = highlights;
      callbacks["value"] = s.Callback(e + r.string[kStValue], what);
      break;
    }
    case kSlider:
      j["x"] = axis(r.slider[kSlXVar], r.slider[kSlXScale]);
      j["y"] = axis(r.slider[kSlYVar], r.slider[kSlYScale]);
      callbacks["x"] = s.Callback(e + r.slider[kSlXValue], what);
      callbacks["y"] = s.Callback(e + r.slider[kSlYValue], what);
      break;
    case kIcon:
      j["var"] = Var(s, e + r.icon[kIcVar]);
      j["frames"] = s.U32(e + r.icon[kIcFrames], what);
      j["switch_mode"] = s.U32(e + r.icon[kIcSwitchMode], what);
      callbacks["value"] = s.Callback(e + r.icon[kIcValue], what);
      break;
    case kMovingImage:
      j["x"] = {{"var", Var(s, e + r.moving[kMoXVar])},
                {"min", s.F64(e + r.moving[kMoXMin], what)},
                {"max", s.F64(e + r.moving[kMoXMax], what)}};
      j["y"] = {{"var", Var(s, e + r.moving[kMoYVar])},
                {"min", s.F64(e + r.moving[kMoYMin], what)},
                {"max", s.F64(e + r.moving[kMoYMax], what)}};
      callbacks["x"] = s.Callback(e + r.moving[kMoXValue], what);
      callbacks["y"] = s.Callback(e + r.moving[kMoYValue], what);
      break;
    case kSprite:
      j["x"] = axis(r.sprite[kSpXVar], r.sprite[kSpXScale]);
      j["y"] = axis(r.sprite[kSpYVar], r.sprite[kSpYScale]);
      j["rotation"] = axis(r.sprite[kSpRotationVar], r.sprite[kSpRotationScale]);
      // The texture scales are read as floats, not doubles like the other scales.
      j["texture_scale"] = {s.Get<float>(e + r.sprite[kSpTextureX], what), s.Get<float>(e + r.sprite[kSpTextureY], what)};
      callbacks["x"] = s.Callback(e + r.sprite[kSpXValue], what);
      callbacks["y"] = s.Callback(e + r.sprite[kSpYValue], what);
      callbacks["rotation"] = s.Callback(e + r.sprite[kSpRotationValue], what);
      break;
    default: break;
  }
  j["callbacks"] = callbacks;
  json children = json::array();
  const uint64_t list = s.Ref(el(kElChildren), what);
  // Children form a null-terminated array of references. Once depth reaches kMaxDepth no children
  // are read and the list comes out empty, without an error.
  for (int i = 0; list && depth < kMaxDepth && i < kMaxChildren; ++i) {
    const uint64_t child = s.Ref(list + static_cast<uint64_t>(i) * r.ref, "child list");
    if (child == 0) break;
    children.push_back(Element_(s, child, depth + 1, budget));
  }
  j["children"] = children;
  return j;
}

const char* RectType(uint32_t type) {
  switch (type) {
    case kMouseParent: return "parent";
    case kMouseChild: return "child";
    case kMouseEndParent: return "end_parent";
    case kMouseEndList: return "end_list";
    default: return "unknown";
  }
}

// Rectangles lie r.mouse.size apart. The end-list entry is included in the output and stops the
// walk; otherwise at most kMaxListEntries are read.
json Mouse(const RecordSource& s, uint64_t list) {
  const Records& r = s.r;
  const char* what = "mouse rectangle";
  json out = json::array();
  for (int i = 0; list && i < kMaxListEntries; ++i) {
    const uint64_t m = list + static_cast<uint64_t>(i) * r.mouse.size;
    auto u32 = [&](MouseField f) { return s.U32(m + r.mouse[f], what); };
    const uint32_t type = u32(kMrType);
    out.push_back({{"type", RectType(type)},
                   {"box", {s.I32(m + r.mouse[kMrX], what), s.I32(m + r.mouse[kMrY], what), u32(kMrWidth), u32(kMrHeight)}},
                   {"cursor", s.I32(m + r.mouse[kMrCursor], what)},
                   {"help_id", u32(kMrHelpId)},
                   {"mouse_flags", u32(kMrMouseFlags)},
                   {"key_event", u32(kMrKeyEvent)},
                   {"handler", s.Callback(m + r.mouse[kMrHandler], what)}});
    if (type == kMouseEndList) break;
  }
  return out;
}

// Everything but the file's own facts, read through the source from the
// two exported records.
json DumpRecords(const RecordSource& s, uint64_t import_table, uint64_t linkage) {
  const Records& r = s.r;
  json j;
  json imports = json::array();
  // An import entry whose id and table reference are both 0 ends the table, and only the id is
  // emitted.
  for (int i = 0; import_table && i < kMaxListEntries; ++i) {
    const uint64_t e = import_table + static_cast<uint64_t>(i) * r.import.size;
    const uint32_t id = s.U32(e + r.import[kImId], "ImportTable");
    if (id == 0 && s.Ref(e + r.import[kImTable], "ImportTable") == 0) break;
    imports.push_back({{"id", id}});
  }
  j["import_table"] = imports;
  const char* what = "Linkage";
  j["linkage"] = {{"module_id", s.U32(linkage + r.linkage[kLiModuleId], what)},
                  {"status", s.U32(linkage + r.linkage[kLiStatus], what)},
                  {"reserved", s.U32(linkage + r.linkage[kLiReserved], what)},
                  {"module_version", s.U32(linkage + r.linkage[kLiVersion], what)}};
  json gauges = json::array();
  // The gauge list is an array of references inside the linkage record itself, starting at
  // kLiGauges and ended by a null.
  for (size_t i = 0; i < kMaxGauges; ++i) {
    const uint64_t g = s.Ref(linkage + r.linkage[kLiGauges] + i * r.ref, "Linkage gauge list");
    if (g == 0) break;
    auto at = [&](GaugeField f) { return g + r.gauge[f]; };
    json elements = json::array();
    // Each gauge gets a fresh element budget.
    int budget = kMaxElementsPerGauge;
    const uint64_t list = s.Ref(at(kGaElements), "gauge header");
    for (int k = 0; list && k < kMaxChildren; ++k) {
      const uint64_t e = s.Ref(list + static_cast<uint64_t>(k) * r.ref, "gauge element list");
      if (e == 0) break;
      elements.push_back(Element_(s, e, 0, budget));
    }
    gauges.push_back({{"name", s.String(s.Ref(at(kGaName), "gauge header"), "gauge name")},
                      {"header_version", s.U32(at(kGaVersion), "gauge header")},
                      {"default_width_mm", s.U32(at(kGaWidthMm), "gauge header")},
                      {"gauge_callback", s.Ref(at(kGaCallback), "gauge header") != 0},
                      {"elements", elements},
                      {"mouse", Mouse(s, s.Ref(at(kGaMouse), "gauge header"))}});
  }
  j["gauges"] = gauges;
  return j;
}

json FileFacts(const std::string& path, const ModuleFileInfo& info) {
  json j;
  j["file"] = path;
  // Sorting a copy makes the output independent of the order the file keeps its exports in.
  std::vector<std::string> exports = info.exports;  // in name order: a file keeps them in any
  std::sort(exports.begin(), exports.end());
  j["exports"] = exports;
  const VersionInfo& v = info.version;
  j["version"] = {{"file_version", v.file_version},
                  {"product_version", v.product_version},
                  {"file_description", v.file_description},
                  {"product_name", v.product_name}};
  json bitmaps = json::array();
  for (const auto& [id, b] : info.bitmaps)
    bitmaps.push_back({{"id", id}, {"width", b.width}, {"height", b.height}, {"bits_per_pixel", b.bits_per_pixel},
                       {"language", b.language}});
  j["bitmaps"] = bitmaps;
  return j;
}

}  // namespace

// Kind numbers 0 to 6 index the names, and any other number gives "unknown".
const char* KindName(uint32_t kind) {
  static const char* const names[] = {"static_image", "needle", "string", "slider", "icon", "moving_image", "sprite"};
  return kind < 7 ? names[kind] : "unknown";
}

std::string FunctionLabel(const LoadedModule& module, const void* function) {
  // The function pointer becomes an offset from the module's load base before the lookup.
  return LabelAt(module.file().functions, reinterpret_cast<uintptr_t>(function) - module.base());
}

nlohmann::json DumpModule(const LoadedModule& m) {
  json j = FileFacts(m.path(), m.file());
  // The file facts and the records are merged into one object with update.
  j.update(DumpRecords(LiveSource(m), reinterpret_cast<uintptr_t>(m.import_table()),
                       reinterpret_cast<uintptr_t>(m.linkage())));
  return j;
}

nlohmann::json DumpStaticModule(const ModuleFileInfo& info, const std::string& name) {
  // Both checks fail early with a message naming the module: a file without a static image, or a
  // file missing either exported record.
  if (!info.image) throw LoadError(name + ": records of this module file can only be read by loading it");
  for (const char* record : {"ImportTable", "Linkage"})
    if (!info.export_offsets.count(record)) throw LoadError(name + ": module does not export " + record);
  json j = FileFacts(name, info);
  try {
    j.update(DumpRecords(FileSource(info), info.export_offsets.at("ImportTable"), info.export_offsets.at("Linkage")));
  } catch (const LoadError& e) {
    const std::string message = e.what();
    throw message.rfind(name, 0) == 0 ? e : LoadError(name + ": " + message);
  }
  return j;
}

nlohmann::json DumpModuleFile(const std::string& path) {
  ModuleFileInfo info = ReadModuleFile(path);
  // Files with no static image are loaded into the process and read live; all others are read
  // without loading.
  if (!info.image) return DumpModule(*LoadedModule::Load(path));
  return DumpStaticModule(info, path);
}

}  // namespace vantor
