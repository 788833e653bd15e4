#include "service_table.h"

namespace vantor {
namespace {

thread_local ServiceSink* g_sink = nullptr;

// Every function here is called by module code, so each carries the module
// calling convention: on 32-bit Windows the table's types refuse one without it.
template <int N>
void GAUGE_CALL List(Element* top) {
  if (g_sink) g_sink->ElementList(N, top, 0);
}
template <int N>
void GAUGE_CALL ListArg(Element* top, uint32_t arg) {
  if (g_sink) g_sink->ElementList(N, top, arg);
}
int32_t GAUGE_CALL Toggle(uint32_t id) { return g_sink ? g_sink->TogglePanelWindow(id) : 0; }
int32_t GAUGE_CALL Trigger(uint32_t event, uint32_t value) {
  return g_sink ? g_sink->TriggerKeyEvent(event, value) : 0;
}
void GAUGE_CALL Lookup(ModuleVar* var) {
  if (g_sink && var) g_sink->LookupVar(var);
}
int32_t GAUGE_CALL Close(uint32_t id) { return g_sink ? g_sink->ClosePanelWindow(id) : 0; }
int32_t GAUGE_CALL Open(uint32_t id) { return g_sink ? g_sink->OpenPanelWindow(id) : 0; }

PanelServices g_table = {
    List<kListCreate>, ListArg<kListSerial>, List<kListUpdate>,    List<kListSpare4>,
    ListArg<kListSpare5>, List<kListSpare6>, List<kListUnreached>, List<kListRemove>,
    Toggle,            Trigger,              Lookup,               Close,
    Open,
};

}  // namespace

PanelServices* HostServiceTable() { return &g_table; }

ActiveSink::ActiveSink(ServiceSink* sink) : previous_(g_sink) { g_sink = sink; }
ActiveSink::~ActiveSink() { g_sink = previous_; }

}  // namespace vantor
