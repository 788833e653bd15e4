// Compiled twice by the 32-bit Windows configuration: with the convention
// marked it must build, without it the compiler must refuse it, so that no
// module function can reach the host in the wrong convention.
#include "gauge.h"

#ifdef MARKED
#define CONVENTION GAUGE_CALL
#else
#define CONVENTION
#endif

double CONVENTION Reading(Element*) { return 0; }
int32_t CONVENTION Click(MousePoint, uint32_t) { return 0; }
void CONVENTION Callback(GaugeHeader*, uint32_t, uint32_t) {}

ValueCallback value = Reading;
MouseHandler handler = Click;
GaugeCallback callback = Callback;
