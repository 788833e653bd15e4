// The module's way to the host: the service table that the host hands over
// in ImportTable, and the two ways of calling it. Radios calls the table
// directly; Vantor2, Vantor3 and Vantorhsi go through one forwarding
// function per host service, the same set in all three.
#pragma once

#include "gauge.h"

extern "C" ImportTableRecord ImportTable;

// The table the host stored in ImportTable. The host fills it before it
// calls anything in the module, so no module code checks it for null.
inline PanelServices* Services() { return ImportTable.entries[0].table; }

// The forwarding set. Element-list service 7 is forwarded too, although no
// routine reaches it.
void ForwardElementListCreate(Element* top);
void ForwardElementListSerial(Element* top, uint32_t arg);
void ForwardElementListUpdate(Element* top);
void ForwardElementListSpare4(Element* top);
void ForwardElementListSpare5(Element* top, uint32_t arg);
void ForwardElementListSpare6(Element* top);
void ForwardElementListUnreached(Element* top);
void ForwardElementListRemove(Element* top);
int32_t ForwardTogglePanelWindow(uint32_t window_id);
int32_t ForwardTriggerKeyEvent(uint32_t key_event, uint32_t value);
void ForwardLookupVar(ModuleVar* var);
int32_t ForwardClosePanelWindow(uint32_t window_id);
int32_t ForwardOpenPanelWindow(uint32_t window_id);

// Calls straight into the table (Radios).
struct DirectServices {
  static void ElementListCreate(Element* e) { Services()->ElementListCreate(e); }
  static void ElementListSerial(Element* e, uint32_t a) { Services()->ElementListSerial(e, a); }
  static void ElementListUpdate(Element* e) { Services()->ElementListUpdate(e); }
  static void ElementListSpare4(Element* e) { Services()->ElementListSpare4(e); }
  static void ElementListSpare5(Element* e, uint32_t a) { Services()->ElementListSpare5(e, a); }
  static void ElementListSpare6(Element* e) { Services()->ElementListSpare6(e); }
  static void ElementListRemove(Element* e) { Services()->ElementListRemove(e); }
};

// Calls through the forwarding set (Vantor2, Vantor3, Vantorhsi).
struct ForwardedServices {
  static void ElementListCreate(Element* e) { ForwardElementListCreate(e); }
  static void ElementListSerial(Element* e, uint32_t a) { ForwardElementListSerial(e, a); }
  static void ElementListUpdate(Element* e) { ForwardElementListUpdate(e); }
  static void ElementListSpare4(Element* e) { ForwardElementListSpare4(e); }
  static void ElementListSpare5(Element* e, uint32_t a) { ForwardElementListSpare5(e, a); }
  static void ElementListSpare6(Element* e) { ForwardElementListSpare6(e); }
  static void ElementListRemove(Element* e) { ForwardElementListRemove(e); }
};
