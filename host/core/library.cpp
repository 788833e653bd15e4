/*
 * Loads a module through the platform loader and records the address ranges it occupies, both all
 * of them and the writable ones. On Windows the PE headers give one range for the whole image plus
 * one for each writable section; elsewhere the PT_LOAD program headers of the loaded object give
 * them. The handle is freed in the destructor, and Symbol looks names up in it.
 */
#include "library.h"

#include "module_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#endif

namespace vantor {

#ifdef _WIN32

namespace {

std::string SystemMessage(DWORD code) {
  char text[256] = {};
  // The system text ends with a line break, stripped below.
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                 nullptr);
  std::string message = text;
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message + " (error " + std::to_string(code) + ")";
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& absolute, const std::string& path) {
  HMODULE module = LoadLibraryA(absolute.c_str());
  if (module == nullptr) throw LoadError(path + ": cannot load module: " + SystemMessage(GetLastError()));
  handle_ = module;
  base_ = reinterpret_cast<uintptr_t>(module);
  // The loaded image is one range: the headers say how large it is.
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base_ + dos->e_lfanew);
  // SizeOfImage spans the whole mapped image from its base.
  ranges_.emplace_back(base_, base_ + nt->OptionalHeader.SizeOfImage);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  // Section addresses are relative to the base.
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
    if (section->Characteristics & IMAGE_SCN_MEM_WRITE)
      writable_.emplace_back(base_ + section->VirtualAddress, base_ + section->VirtualAddress + section->Misc.VirtualSize);
}

SharedLibrary::~SharedLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void* SharedLibrary::Symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

#else

SharedLibrary::SharedLibrary(const std::string& absolute, const std::string& path) {
  // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than at first call.
  handle_ = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) throw LoadError(path + ": cannot load module: " + dlerror());
  link_map* map = nullptr;
  // Without the link map the library stays loaded, but base_ and the ranges stay empty.
  if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return;
  base_ = map->l_addr;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* self) {
        auto* library = static_cast<SharedLibrary*>(self);
        // The load bias picks this library out of every loaded object; returning 1 stops the walk.
        if (info->dlpi_addr != library->base_) return 0;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_LOAD) continue;
          // Segment addresses are offsets from the load bias.
          const std::pair range{info->dlpi_addr + ph.p_vaddr, info->dlpi_addr + ph.p_vaddr + ph.p_memsz};
          if (ph.p_flags & PF_R) library->ranges_.push_back(range);
          if (ph.p_flags & PF_W) library->writable_.push_back(range);
        }
        return 1;
      },
      this);
}

SharedLibrary::~SharedLibrary() { dlclose(handle_); }

void* SharedLibrary::Symbol(const char* name) const { return dlsym(handle_, name); }

#endif

}  // namespace vantor
