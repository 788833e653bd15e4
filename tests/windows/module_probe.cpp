// Loads each module file as a 32-bit simulator would (LoadLibrary, then
// Linkage and ImportTable by name) and calls every routine, value callback,
// gauge callback and mouse handler once, each through a probe that checks
// what the Windows convention promises the caller: the callee removed its
// own arguments (the stack pointer is back where it was before they were
// pushed), kept EBX, ESI, EDI and EBP, and left the x87 stack empty, or
// holding exactly the one value a callback returns. The module's calls back
// into the service table are checked the same way, from the other side,
// since a service that removed the wrong number of arguments would move the
// module's stack pointer too.
//
// Each file is run three times from a fresh load: at its preferred base
// with the x87 unit at 64-bit precision (the mingw runtime's), at 53-bit
// precision (what Windows programs commonly set), and relocated away from
// its preferred base. The three runs must give the same values, texts and
// service calls: a gauge's output depends neither on where it was loaded
// nor on the precision the host runs the x87 unit at.
//
//   module_probe FILE.gau ...   exit status 0 when every check held
#include <windows.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "gauge.h"
#include "vocabulary.h"

#if !defined(__i386__)
#error the probe checks the 32-bit calling convention and is built for i686 only
#endif

// What the probe saw after the last call.
extern "C" {
const void* probe_function;
uint32_t probe_frame, probe_control_word;
uint32_t probe_esp_before, probe_esp_after;
uint32_t probe_ebx, probe_esi, probe_edi, probe_ebp, probe_eax;
uint16_t probe_status_word;
double probe_st0;
void ProbeCall(const void* function, const uint32_t* args, uint32_t count);
}

// Pushes the arguments right to left as the convention wants, fills the
// callee-saved registers with marks, calls, and notes the registers and the
// x87 status; then pops a returned x87 value and puts the unit back as it
// was (its stack emptied, the control word restored).
asm(R"(
    .text
    .globl _ProbeCall
_ProbeCall:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    fnstcw _probe_control_word
    movl 8(%ebp), %eax
    movl %eax, _probe_function
    movl 12(%ebp), %edx
    movl 16(%ebp), %ecx
    movl %ebp, _probe_frame
    movl %esp, _probe_esp_before
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%edx,%ecx,4)
    jmp 1b
2:  movl $0xB0B0B0B0, %ebx
    movl $0x51515151, %esi
    movl $0xD1D1D1D1, %edi
    movl $0xBEBEBEBE, %ebp
    call *_probe_function
    movl %esp, _probe_esp_after
    movl %ebx, _probe_ebx
    movl %esi, _probe_esi
    movl %edi, _probe_edi
    movl %ebp, _probe_ebp
    movl %eax, _probe_eax
    fnstsw _probe_status_word
    movw _probe_status_word, %ax
    andw $0x3800, %ax
    cmpw $0x3800, %ax
    jne 3f
    fstpl _probe_st0
3:  fninit
    fldcw _probe_control_word
    movl _probe_frame, %ebp
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

// Functions that break the convention one way each, for the probe to catch
// before it is trusted with the modules.
extern "C" void LeavesItsArgument(), ClobbersEbx(), LeavesTwoOnX87(), ReturnsNothingOnX87();
asm(R"(
    .text
_LeavesItsArgument:
    ret
_ClobbersEbx:
    xorl %ebx, %ebx
    ret $4
_LeavesTwoOnX87:
    fld1
    fld1
    ret $4
_ReturnsNothingOnX87:
    ret $4
)");

namespace {

// Every variable a module reads holds this value: a double whose tenfold is
// a whole number only once rounded, so a module computing in x87 precision
// would truncate differently from one computing in doubles.
constexpr double kProbeValue = 0.7;

int g_failures = 0;
bool g_self_check = false;  // failures are what the self-check wants to see
int g_calls = 0;
std::vector<std::string>* g_log = nullptr;  // what the current run saw

void Fail(const std::string& what) {
  std::printf("%s %s\n", g_self_check ? "caught:" : "FAIL", what.c_str());
  ++g_failures;
}

void Log(const std::string& line) {
  if (g_log) g_log->push_back(line);
}

std::string Hex(uint64_t v) {
  char s[24];
  std::snprintf(s, sizeof s, "%" PRIx64, v);
  return s;
}

// Calls a module function through the probe; returns what it returned, as
// the bits of the double or the value of EAX.
uint64_t Probe(const std::string& what, const void* function, std::vector<uint32_t> args, bool returns_double) {
  ++g_calls;
  ProbeCall(function, args.data(), static_cast<uint32_t>(args.size()));
  if (probe_esp_after != probe_esp_before)
    Fail(what + ": the stack pointer moved by " + std::to_string(int32_t(probe_esp_after - probe_esp_before)) +
         " bytes (" + std::to_string(args.size() * 4) + " bytes of arguments)");
  const struct {
    const char* name;
    uint32_t value, mark;
  } saved[] = {{"EBX", probe_ebx, 0xB0B0B0B0}, {"ESI", probe_esi, 0x51515151}, {"EDI", probe_edi, 0xD1D1D1D1},
               {"EBP", probe_ebp, 0xBEBEBEBE}};
  for (const auto& r : saved)
    if (r.value != r.mark) Fail(what + ": " + r.name + " not kept (" + Hex(r.value) + ")");
  const int top = (probe_status_word >> 11) & 7;
  const int depth = top == 0 ? 0 : 8 - top;
  if (depth != (returns_double ? 1 : 0))
    Fail(what + ": " + std::to_string(depth) + " values left on the x87 stack, expected " +
         (returns_double ? "1" : "0"));
  if (!returns_double) return probe_eax;
  uint64_t bits;
  std::memcpy(&bits, &probe_st0, sizeof bits);
  return bits;
}

// ---------------------------------------------------------------------------
// The service table the module calls, every entry in the module convention.

Element* g_top = nullptr;  // the module's first gauge's top element

void Service(int n, Element* top, const char* arg) {
  Log("service " + std::to_string(n) + (top == g_top ? " first gauge's top" : " OTHER ELEMENT") + arg);
}
template <int N>
void GAUGE_CALL List(Element* top) {
  Service(N, top, "");
}
template <int N>
void GAUGE_CALL ListArg(Element* top, uint32_t arg) {
  Service(N, top, (" arg " + Hex(arg)).c_str());
}
int32_t GAUGE_CALL Toggle(uint32_t id) {
  Log("toggle window " + std::to_string(id));
  return 1;
}
int32_t GAUGE_CALL Trigger(uint32_t event, uint32_t value) {
  Log("key event " + Hex(event) + " " + Hex(value));
  return 1;
}
void GAUGE_CALL Lookup(ModuleVar* var) {
  Log("lookup " + Hex(var->id));
  SetVarDouble(*var, kProbeValue);
}
int32_t GAUGE_CALL Close(uint32_t id) {
  Log("close window " + std::to_string(id));
  return 1;
}
int32_t GAUGE_CALL Open(uint32_t id) {
  Log("open window " + std::to_string(id));
  return 1;
}

PanelServices g_services = {
    List<kListCreate>,    ListArg<kListSerial>, List<kListUpdate>,    List<kListSpare4>,
    ListArg<kListSpare5>, List<kListSpare6>,    List<kListUnreached>, List<kListRemove>,
    Toggle,               Trigger,              Lookup,               Close,
    Open,
};

// ---------------------------------------------------------------------------
// The module's functions, found from Linkage.

struct ValueCall {
  Element* element;
  ValueCallback callback;
  const char* role;
};

void Prime(ModuleVar& var) { SetVarDouble(var, kProbeValue); }

// Every value callback of an element tree, its variables set to the probe
// value and each string given a text buffer, as a host would.
void CollectValues(Element* e, std::vector<ValueCall>& out, std::vector<std::vector<char>>& buffers) {
  if (!e) return;
  switch (e->kind) {
    case kNeedle: {
      auto* n = reinterpret_cast<NeedleElement*>(e);
      Prime(n->var);
      out.push_back({e, n->value, "needle"});
      break;
    }
    case kString: {
      auto* s = reinterpret_cast<StringElement*>(e);
      for (ModuleVar& v : s->vars) Prime(v);
      buffers.emplace_back(s->chars + 1, '\0');
      s->text = buffers.back().data();
      out.push_back({e, s->value, "string"});
      break;
    }
    case kSlider: {
      auto* s = reinterpret_cast<SliderElement*>(e);
      Prime(s->x_var), Prime(s->y_var);
      out.push_back({e, s->x_value, "slider x"});
      out.push_back({e, s->y_value, "slider y"});
      break;
    }
    case kIcon: {
      auto* i = reinterpret_cast<IconElement*>(e);
      Prime(i->var);
      out.push_back({e, i->value, "icon"});
      break;
    }
    case kMovingImage: {
      auto* m = reinterpret_cast<MovingImageElement*>(e);
      Prime(m->x_var), Prime(m->y_var);
      out.push_back({e, m->x_value, "moving x"});
      out.push_back({e, m->y_value, "moving y"});
      break;
    }
    case kSprite: {
      auto* s = reinterpret_cast<SpriteElement*>(e);
      Prime(s->x_var), Prime(s->y_var), Prime(s->rotation_var);
      out.push_back({e, s->x_value, "sprite x"});
      out.push_back({e, s->y_value, "sprite y"});
      out.push_back({e, s->rotation_value, "sprite rotation"});
      break;
    }
    default:
      break;
  }
  if (e->children)
    for (Element** c = e->children; *c; ++c) CollectValues(*c, out, buffers);
}

uint32_t Arg(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// One run over a loaded module: start routine, then for each gauge its
// seven routines, value callbacks, gauge callback, mouse handlers and value
// callbacks again, then the end routine.
void Run(HMODULE module, const std::string& file) {
  auto* imports = reinterpret_cast<ImportTableRecord*>(GetProcAddress(module, "ImportTable"));
  auto* linkage = reinterpret_cast<const LinkageRecord<1>*>(GetProcAddress(module, "Linkage"));
  if (!imports || !linkage) return Fail(file + ": ImportTable or Linkage not exported");
  imports->entries[0].table = &g_services;
  GaugeHeader* const* gauges = linkage->gauges;
  g_top = gauges[0] ? gauges[0]->elements[0] : nullptr;

  Probe(file + " start routine", reinterpret_cast<const void*>(linkage->start), {}, false);
  std::vector<std::vector<char>> buffers;
  for (GaugeHeader* const* g = gauges; *g; ++g) {
    GaugeHeader* gauge = *g;
    const std::string name = file + " " + gauge->name;
    const struct {
      const void* routine;
      std::vector<uint32_t> args;
    } routines[] = {
        {reinterpret_cast<const void*>(gauge->on_create), {}},
        {reinterpret_cast<const void*>(gauge->on_serial), {0xFFFFFFFF}},
        {reinterpret_cast<const void*>(gauge->on_update), {}},
        {reinterpret_cast<const void*>(gauge->spare4), {}},
        {reinterpret_cast<const void*>(gauge->spare5), {0}},
        {reinterpret_cast<const void*>(gauge->spare6), {}},
        {reinterpret_cast<const void*>(gauge->on_remove), {}},
    };
    int n = 0;
    for (const auto& r : routines) Probe(name + " routine " + std::to_string(++n), r.routine, r.args, false);

    std::vector<ValueCall> values;
    CollectValues(gauge->elements[0], values, buffers);
    auto call_values = [&](const char* when) {
      for (const ValueCall& v : values) {
        if (!v.callback) continue;
        const std::string what = name + " " + v.role + " callback " + when;
        const uint64_t result = Probe(what, reinterpret_cast<const void*>(v.callback), {Arg(v.element)}, true);
        std::string line = what + " -> " + Hex(result);
        if (v.element->kind == kString)
          line += " text \"" + std::string(reinterpret_cast<StringElement*>(v.element)->text) + "\"";
        Log(line);
      }
    };
    call_values("before the clicks");
    if (gauge->callback)
      for (uint32_t service : {gaugeservice::kCreated, gaugeservice::kUpdate})
        Probe(name + " gauge callback " + std::to_string(service), reinterpret_cast<const void*>(gauge->callback),
              {Arg(gauge), service, 0}, false);
    for (const MouseRect* r = gauge->mouse; r && r->type != kMouseEndList; ++r) {
      if (r->type != kMouseChild || !r->handler) continue;
      const uint64_t result = Probe(name + " mouse handler", reinterpret_cast<const void*>(r->handler),
                                    {1, 1, mouseflags::kLeftSingle}, false);
      Log(name + " mouse handler -> " + Hex(result));
    }
    // The clicks switched things on (the DME's power among them): what the
    // gauge shows now is computed from the probe value too.
    call_values("after the clicks");
  }
  Probe(file + " end routine", reinterpret_cast<const void*>(linkage->end), {}, false);
}

// The image base the file asks for, from its optional header.
uint32_t PreferredBase(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  IMAGE_DOS_HEADER dos{};
  IMAGE_NT_HEADERS32 nt{};
  in.read(reinterpret_cast<char*>(&dos), sizeof dos);
  in.seekg(dos.e_lfanew);
  in.read(reinterpret_cast<char*>(&nt), sizeof nt);
  return in ? nt.OptionalHeader.ImageBase : 0;
}

void SetPrecision(uint16_t precision_bits) {
  uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  cw = static_cast<uint16_t>((cw & ~0x300) | precision_bits);
  asm volatile("fldcw %0" : : "m"(cw));
}

void ProbeFile(const std::string& path) {
  const std::string file = path.substr(path.find_last_of("/\\") + 1);
  const uint32_t preferred = PreferredBase(path);
  if (!preferred) return Fail(file + ": no PE header");
  const struct {
    const char* name;
    bool relocated;
    uint16_t precision;  // the x87 control word's precision bits
  } runs[] = {{"at its base, x87 at 64 bits", false, 0x300},
              {"at its base, x87 at 53 bits", false, 0x200},
              {"relocated, x87 at 53 bits", true, 0x200}};
  std::vector<std::string> first;
  for (const auto& run : runs) {
    // Holding the preferred range makes the loader put the file elsewhere.
    void* held = run.relocated ? VirtualAlloc(reinterpret_cast<void*>(preferred), 0x10000, MEM_RESERVE, PAGE_NOACCESS)
                               : nullptr;
    if (run.relocated && !held) Fail(file + ": could not hold the preferred base " + Hex(preferred));
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) {
      if (held) VirtualFree(held, 0, MEM_RELEASE);
      return Fail(file + ": LoadLibrary failed with error " + std::to_string(GetLastError()));
    }
    const uint32_t base = Arg(module);
    if ((base != preferred) != run.relocated)
      Fail(file + " " + run.name + ": loaded at " + Hex(base) + ", preferred base " + Hex(preferred));
    std::vector<std::string> log;
    g_log = &log;
    SetPrecision(run.precision);
    const int calls_before = g_calls;
    Run(module, file);
    SetPrecision(0x300);
    g_log = nullptr;
    FreeLibrary(module);
    if (held) VirtualFree(held, 0, MEM_RELEASE);
    std::printf("%s %s at %s: %d calls probed\n", file.c_str(), run.name, Hex(base).c_str(), g_calls - calls_before);
    if (first.empty()) {
      first = log;
      continue;
    }
    if (log.size() != first.size()) Fail(file + " " + run.name + ": " + std::to_string(log.size()) +
                                         " outcomes against " + std::to_string(first.size()));
    for (size_t i = 0; i < log.size() && i < first.size(); ++i)
      if (log[i] != first[i]) Fail(file + " " + run.name + ": \"" + log[i] + "\" where the first run saw \"" + first[i] + "\"");
  }
}

// Each broken function must be caught, once.
bool ProbeCatchesBrokenCalls() {
  const struct {
    const char* name;
    void (*function)();
    bool returns_double;
  } broken[] = {{"a callee that leaves its argument", LeavesItsArgument, false},
                {"a callee that changes EBX", ClobbersEbx, false},
                {"a callee that leaves two x87 values", LeavesTwoOnX87, true},
                {"a callback that returns no x87 value", ReturnsNothingOnX87, true}};
  bool all = true;
  g_self_check = true;
  for (const auto& b : broken) {
    const int before = g_failures;
    Probe(std::string("self-check: ") + b.name, reinterpret_cast<const void*>(b.function), {0}, b.returns_double);
    if (g_failures != before + 1) {
      std::printf("the probe missed %s\n", b.name);
      all = false;
    }
  }
  g_self_check = false;
  g_failures = 0;
  g_calls = 0;
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: module_probe FILE.gau ...\n");
    return 2;
  }
  if (!ProbeCatchesBrokenCalls()) return 1;
  std::printf("the probe catches each of four broken calls\n");
  for (int i = 1; i < argc; ++i) ProbeFile(argv[i]);
  std::printf("%d calls probed, %d failures\n", g_calls, g_failures);
  return g_failures == 0 ? 0 : 1;
}
