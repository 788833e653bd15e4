// What every module carries besides its gauges: the exported records, the
// gauge routines, the module start and end routines, the element-chain
// operations and the shared lamp callback.
#pragma once

#include "gauge.h"
#include "services.h"

// Defined by each module beside its Linkage: the first entry of its gauge
// list. The gauge routines hand that gauge's tree to the host, whichever
// gauge they are called for.
GaugeHeader* FirstGauge();

void GAUGE_CALL ModuleStart();
void GAUGE_CALL ModuleEnd();

// The seven gauge routines of a module, one set for all its gauges. Each
// hands the first gauge's top element to the element-list service of its
// place (see GaugeRoutinePlace); routines 2 and 5 pass the host's argument
// on unchanged.
template <class Path>
struct GaugeRoutines {
  static Element* Top() { return FirstGauge()->elements[0]; }
  static void GAUGE_CALL OnCreate() { Path::ElementListCreate(Top()); }
  static void GAUGE_CALL OnSerial(uint32_t arg) { Path::ElementListSerial(Top(), arg); }
  static void GAUGE_CALL OnUpdate() { Path::ElementListUpdate(Top()); }
  static void GAUGE_CALL Spare4() { Path::ElementListSpare4(Top()); }
  static void GAUGE_CALL Spare5(uint32_t arg) { Path::ElementListSpare5(Top(), arg); }
  static void GAUGE_CALL Spare6() { Path::ElementListSpare6(Top()); }
  static void GAUGE_CALL OnRemove() { Path::ElementListRemove(Top()); }
};

// Element chains: follow the first child n times from the start element.
Element* FindChainElement(Element* start, uint32_t depth);
void SetChainElementFlags(Element* start, uint32_t depth, uint32_t flags);
void ClearChainElementFlags(Element* start, uint32_t depth, uint32_t flags);

// Lamps and switch icons: a variable of 1 shows frame 0, 0 shows no frame.
double GAUGE_CALL VarMinusOne(Element* element);
