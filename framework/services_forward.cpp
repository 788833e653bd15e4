/*
 * Hands each call straight to the matching entry of the service table the host stored in
 * ImportTable, passing arguments and results through unchanged; ForwardedServices routes gauge
 * routines here, so these functions must stay in step with the table's entries.
 */
#include "services.h"

void ForwardElementListCreate(Element* top) { Services()->ElementListCreate(top); }
void ForwardElementListSerial(Element* top, uint32_t arg) { Services()->ElementListSerial(top, arg); }
void ForwardElementListUpdate(Element* top) { Services()->ElementListUpdate(top); }
void ForwardElementListSpare4(Element* top) { Services()->ElementListSpare4(top); }
void ForwardElementListSpare5(Element* top, uint32_t arg) { Services()->ElementListSpare5(top, arg); }
void ForwardElementListSpare6(Element* top) { Services()->ElementListSpare6(top); }
void ForwardElementListUnreached(Element* top) { Services()->ElementListUnreached(top); }
void ForwardElementListRemove(Element* top) { Services()->ElementListRemove(top); }
// The window and key-event calls return the host's int32_t result as it is; no forwarding function
// checks it.
int32_t ForwardTogglePanelWindow(uint32_t id) { return Services()->TogglePanelWindow(id); }
int32_t ForwardTriggerKeyEvent(uint32_t event, uint32_t value) {
  return Services()->TriggerKeyEvent(event, value);
}
void ForwardLookupVar(ModuleVar* var) { Services()->LookupVar(var); }
int32_t ForwardClosePanelWindow(uint32_t id) { return Services()->ClosePanelWindow(id); }
int32_t ForwardOpenPanelWindow(uint32_t id) { return Services()->OpenPanelWindow(id); }
