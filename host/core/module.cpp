/*
 * Loads a gauge module with dlopen, points its panel-services import at the host's service table,
 * copies the fixed head of its Linkage and collects its named gauges, and only then runs its start
 * routine, so the services are in place before any module code asks for them. The destructor runs
 * the module's end routine before dlclose. Bitmaps are decoded on first request and kept by id in
 * images_, and text buffers are kept by element, both for as long as the module.
 */
#include "module.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "services.h"

namespace vantor {
namespace {

// Lists longer than this are taken as lacking their end marker.
constexpr size_t kMaxImports = 64;
constexpr size_t kMaxGauges = 4096;

std::string StemOf(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

}  // namespace

std::unique_ptr<LoadedModule> LoadedModule::Load(const std::string& path) {
  std::error_code ec;
  // The error_code form does not throw, so a missing path, a directory or a status failure all end
  // up as this one message.
  if (!std::filesystem::is_regular_file(path, ec))
    throw LoadError(path + ": no such module file");

  std::unique_ptr<LoadedModule> m(new LoadedModule);
  m->path_ = path;
  m->name_ = StemOf(path);
  // The file is parsed before dlopen, so a file that is not a module is refused before any of its
  // initialisers can run.
  m->file_ = ReadModuleFile(path);  // rejects non-modules before any code runs

  // A relative path would make dlopen search the library path instead.
  const std::string absolute = std::filesystem::absolute(path).string();
  // RTLD_NOW makes an unresolved symbol fail here rather than at its first call, and RTLD_LOCAL
  // keeps this module's symbols out of other modules' lookups.
  m->handle_ = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (m->handle_ == nullptr) throw LoadError(path + ": cannot load module: " + dlerror());

  auto* imports = static_cast<ImportEntry*>(dlsym(m->handle_, "ImportTable"));
  // Any throw from here on destroys m, whose destructor dlcloses the handle; end_ is still null,
  // so no end routine runs.
  if (imports == nullptr) throw LoadError(path + ": module does not export ImportTable");
  const auto* linkage = static_cast<const unsigned char*>(dlsym(m->handle_, "Linkage"));
  if (linkage == nullptr) throw LoadError(path + ": module does not export Linkage");

  ImportEntry* services = nullptr;
  // The scan stops at the first entry whose id and table are both zero, or after 64 entries; if
  // several entries carry the panel id, the last one is the one bound.
  for (size_t i = 0; i < kMaxImports && !(imports[i].id == 0 && imports[i].table == nullptr); ++i)
    if (imports[i].id == kPanelServicesId) services = &imports[i];
  if (services == nullptr)
    throw LoadError(path + ": ImportTable has no panel services entry (id 0x0F)");
  services->table = HostServiceTable();
  m->imports_ = imports;

  LinkageRecord<0> head;
  std::memcpy(&head, linkage, kLinkageGaugesOffset);
  m->module_id_ = head.module_id;
  m->status_ = head.status;
  m->reserved_ = head.reserved;
  m->module_version_ = head.module_version;

  std::set<std::string> names;
  for (size_t i = 0;; ++i) {
    if (i == kMaxGauges) throw LoadError(path + ": Linkage gauge list has no end");
    GaugeHeader* g;
    // Copied rather than dereferenced because the slot need not be pointer-aligned; with 8-byte
    // pointers, gauge 3 (i = 2) is read at kLinkageGaugesOffset + 16.
    std::memcpy(&g, linkage + kLinkageGaugesOffset + i * sizeof g, sizeof g);
    if (g == nullptr) break;
    if (g->name == nullptr) throw LoadError(path + ": gauge " + std::to_string(i + 1) + " has no name");
    // The set compares names by content, so a second gauge with an equal name is refused.
    if (!names.insert(g->name).second)
      throw LoadError(path + ": two gauges are named \"" + std::string(g->name) + "\"");
    m->gauges_.push_back(g);
  }
  if (m->gauges_.empty()) throw LoadError(path + ": Linkage lists no gauges");

  // end_ is recorded only after start has been called, so a Load that throws earlier never calls
  // the end routine.
  if (head.start) head.start();
  m->end_ = head.end;
  return m;
}

LoadedModule::~LoadedModule() {
  // The end routine is code inside the library, so it has to run before dlclose unmaps it.
  if (end_) end_();
  if (handle_) dlclose(handle_);
}

GaugeHeader* LoadedModule::gauge(const std::string& name) const {
  for (GaugeHeader* g : gauges_)
    if (name == g->name) return g;
  return nullptr;
}

char* LoadedModule::TextBuffer(StringElement* element) {
  // operator[] creates an empty buffer for an unseen element; a change in chars reallocates and
  // zeroes it, so chars = 15 gives 16 zero bytes and discards the old text.
  auto& buffer = text_buffers_[element];
  if (buffer.size() != size_t{element->chars} + 1) buffer.assign(size_t{element->chars} + 1, '\0');
  return buffer.data();
}

const Image* LoadedModule::Bitmap(int32_t id) const {
  auto found = images_.find(id);
  if (found != images_.end()) return found->second.get();
  auto resource = file_.bitmaps.find(static_cast<uint32_t>(id));
  // The id < 0 test still guards the result: -1 casts to 4294967295, which could match a stored
  // key.
  if (id < 0 || resource == file_.bitmaps.end()) return nullptr;
  // If DecodeBitmap throws, nothing is cached and a later call tries again; each cached Image is
  // owned by a unique_ptr, so its address stays stable as the map grows.
  auto image = std::make_unique<Image>(DecodeBitmap(resource->second));
  return images_.emplace(id, std::move(image)).first->second.get();
}

}  // namespace vantor
