// Compiled by the 32-bit Windows configuration once per CASE with the
// convention marked, which must build, and once without it, which the
// compiler must refuse: no function can cross between module and host in
// the wrong convention, neither a module's callbacks, handlers and
// routines nor the host's services.
#include "gauge.h"

#ifdef MARKED
#define CALL GAUGE_CALL
#else
#define CALL
#endif

#if CASE == 1  // a value callback
double CALL Reading(Element*) { return 0; }
ValueCallback function = Reading;
#elif CASE == 2  // a mouse handler
int32_t CALL Click(MousePoint, uint32_t) { return 0; }
MouseHandler function = Click;
#elif CASE == 3  // a gauge callback
void CALL Callback(GaugeHeader*, uint32_t, uint32_t) {}
GaugeCallback function = Callback;
#elif CASE == 4  // a module start or end routine, kept by the host
void CALL End() {}
ModuleRoutine function = End;
#elif CASE == 5  // a gauge routine taking the host's argument
void CALL Routine(uint32_t) {}
GaugeRoutineArg function = Routine;
#elif CASE == 6  // the host's element-list service
void CALL List(Element*, uint32_t) {}
ElementListServiceArg function = List;
#elif CASE == 7  // the host's key event service
int32_t CALL Trigger(uint32_t, uint32_t) { return 0; }
decltype(PanelServices::TriggerKeyEvent) function = Trigger;
#elif CASE == 8  // the host's variable service
void CALL Lookup(ModuleVar*) {}
decltype(PanelServices::LookupVar) function = Lookup;
#elif CASE == 9  // the host's window services
int32_t CALL Window(uint32_t) { return 0; }
decltype(PanelServices::OpenPanelWindow) function = Window;
#else
#error unknown CASE
#endif
