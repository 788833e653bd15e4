#include "loaded_module.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

#include "library.h"
#include "service_table.h"

namespace vantor {
namespace {

// Lists longer than this are taken as lacking their end marker.
constexpr size_t kMaxImports = 64;
constexpr size_t kMaxGauges = 4096;

std::string StemOf(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

// What stands at a module path when it is no file to load: said plainly,
// since "no such file" about a folder sends the reader the wrong way.
std::string NotAFile(const std::string& path) {
  std::error_code ec;
  switch (std::filesystem::status(path, ec).type()) {
    case std::filesystem::file_type::directory: return path + ": is a directory, not a module file";
    case std::filesystem::file_type::fifo: return path + ": is a FIFO, not a module file";
    case std::filesystem::file_type::socket: return path + ": is a socket, not a module file";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character: return path + ": is a device, not a module file";
    case std::filesystem::file_type::not_found: return path + ": no such module file";
    default: return path + ": cannot be read as a module file";
  }
}

// The readable address ranges the loader mapped for one module. Its lists
// (imports, gauges, names) are pointers the module wrote; each is checked
// to lie in them before the host follows it, so that a damaged module is
// refused with a message instead of crashing the host.
class MappedImage {
 public:
  explicit MappedImage(const SharedLibrary& library) : ranges_(library.ranges()) {}

  bool Holds(const void* p, size_t size) const { return RangeOf(p, size) != nullptr; }

  // Whether a name lies in the image with its terminating zero.
  bool HoldsName(const char* name) const {
    const auto* range = RangeOf(name, 1);
    return range != nullptr &&
           std::memchr(name, 0, range->second - reinterpret_cast<uintptr_t>(name)) != nullptr;
  }

 private:
  const std::pair<uintptr_t, uintptr_t>* RangeOf(const void* p, size_t size) const {
    const auto at = reinterpret_cast<uintptr_t>(p);
    for (const auto& range : ranges_)
      if (at >= range.first && at <= range.second && size <= range.second - at) return &range;
    return nullptr;
  }

  std::vector<std::pair<uintptr_t, uintptr_t>> ranges_;
};

}  // namespace

const std::vector<std::pair<uintptr_t, uintptr_t>>& LoadedModule::writable_memory() const {
  return library_->writable();
}

std::unique_ptr<LoadedModule> LoadedModule::Load(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw LoadError(NotAFile(path));

  std::unique_ptr<LoadedModule> m(new LoadedModule);
  m->path_ = path;
  m->name_ = StemOf(path);
  m->file_ = ReadModuleFile(path);  // rejects non-modules before any code runs

  // A relative path would make the system search its library path instead.
  const std::string absolute = std::filesystem::absolute(path).string();
  m->library_ = std::make_unique<SharedLibrary>(absolute, path);

  auto* imports = static_cast<ImportEntry*>(m->library_->Symbol("ImportTable"));
  if (imports == nullptr) throw LoadError(path + ": module does not export ImportTable");
  const auto* linkage = static_cast<const unsigned char*>(m->library_->Symbol("Linkage"));
  if (linkage == nullptr) throw LoadError(path + ": module does not export Linkage");

  const MappedImage image(*m->library_);
  m->base_ = m->library_->base();
  m->linkage_ = linkage;
  ImportEntry* services = nullptr;
  for (size_t i = 0; i < kMaxImports; ++i) {
    if (!image.Holds(&imports[i], sizeof imports[i]))
      throw LoadError(path + ": ImportTable runs past the end of the module (no end pair)");
    if (imports[i].id == 0 && imports[i].table == nullptr) break;
    if (imports[i].id == kPanelServicesId) services = &imports[i];
  }
  if (services == nullptr)
    throw LoadError(path + ": ImportTable has no panel services entry (id 0x0F)");
  services->table = HostServiceTable();
  m->imports_ = imports;

  if (!image.Holds(linkage, kLinkageGaugesOffset)) throw LoadError(path + ": Linkage lies outside the module");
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
    const unsigned char* slot = linkage + kLinkageGaugesOffset + i * sizeof g;
    if (!image.Holds(slot, sizeof g))
      throw LoadError(path + ": Linkage gauge list runs past the end of the module (no null entry)");
    std::memcpy(&g, slot, sizeof g);
    if (g == nullptr) break;
    const std::string which = path + ": gauge " + std::to_string(i + 1);
    if (!image.Holds(g, sizeof *g)) throw LoadError(which + " of the Linkage points outside the module");
    if (g->name == nullptr) throw LoadError(which + " has no name");
    if (!image.HoldsName(g->name)) throw LoadError(which + "'s name is not a string within the module");
    if (!names.insert(g->name).second)
      throw LoadError(path + ": two gauges are named \"" + std::string(g->name) + "\"");
    m->gauges_.push_back(g);
  }
  if (m->gauges_.empty()) throw LoadError(path + ": Linkage lists no gauges");

  if (head.start) head.start();
  m->end_ = head.end;
  return m;
}

LoadedModule::~LoadedModule() {
  if (end_) end_();
  library_.reset();
}

GaugeHeader* LoadedModule::gauge(const std::string& name) const {
  for (GaugeHeader* g : gauges_)
    if (name == g->name) return g;
  return nullptr;
}

char* LoadedModule::TextBuffer(StringElement* element) {
  auto& buffer = text_buffers_[element];
  if (buffer.size() != size_t{element->chars} + 1) buffer.assign(size_t{element->chars} + 1, '\0');
  return buffer.data();
}

const BitmapResource* LoadedModule::BitmapInfo(int32_t id) const {
  auto resource = file_.bitmaps.find(static_cast<uint32_t>(id));
  if (id < 0 || resource == file_.bitmaps.end()) return nullptr;
  return &resource->second;
}

std::optional<Image> LoadedModule::Bitmap(int32_t id) const {
  const BitmapResource* resource = BitmapInfo(id);
  if (resource == nullptr) return std::nullopt;
  try {
    return DecodeBitmap(*resource);
  } catch (const LoadError& e) {
    throw LoadError(path_ + ": " + e.what());
  }
}

}  // namespace vantor
