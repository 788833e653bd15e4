// Module files with one fault each, for the loader's error messages.
// BAD_VARIANT: 1 no Linkage export, 2 no panel-services entry,
// 3 empty gauge list, 4 two gauges of one name, 5 a gauge list entry that
// points outside the module, 6 one that points at bytes that are no gauge,
// 7 a gauge list without its null entry that ends the module's image,
// 8 a picture that cannot be decoded: undecodable_bitmap.res holds a 2 x 2
// bitmap 1 for the base and a bitmap 2 whose header claims two colour planes,
// which the loader accepts and only decoding refuses, when the gauge is first
// drawn.
#include <cstdint>

#include "gauge.h"

#if BAD_VARIANT == 8
static StaticImageElement undecodable{{kStaticImage, 2, {0, 0}, {}, {}, nullptr, nullptr, nullptr, nullptr, 0, 0, 0}};
static Element* children[] = {&undecodable.base, nullptr};
#else
static Element** const children = nullptr;
#endif
static StaticImageElement base{{kStaticImage, 1, {0, 0}, {}, {}, nullptr, nullptr, children, nullptr, 0x1, 0, 0}};
static Element* elements[] = {&base.base, nullptr};
static GaugeHeader first{700, "Same", elements, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         50, nullptr, nullptr, nullptr, 0};
static GaugeHeader second{700, "Same", elements, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          50, nullptr, nullptr, nullptr, 0};

extern "C" {
#if BAD_VARIANT == 2
ImportTableRecord ImportTable = {{{0x10, nullptr}, {0, nullptr}}};
#else
ImportTableRecord ImportTable = {{{kPanelServicesId, nullptr}, {0, nullptr}}};
#endif

#if BAD_VARIANT == 3
LinkageRecord<0> Linkage = {kModuleId, nullptr, nullptr, 0, 0, 0, {nullptr}};
#elif BAD_VARIANT == 4
LinkageRecord<2> Linkage = {kModuleId, nullptr, nullptr, 0, 0, 0, {&first, &second, nullptr}};
#elif BAD_VARIANT == 5
LinkageRecord<2> Linkage = {kModuleId, nullptr, nullptr, 0, 0, 0,
                            {&first, reinterpret_cast<GaugeHeader*>(uintptr_t{0x1000}), nullptr}};
#elif BAD_VARIANT == 6
// Text where a gauge header should be: its "name" is a pointer made of letters.
static char junk[] = "not a gauge header, only words standing where its fields should be";
LinkageRecord<1> Linkage = {kModuleId, nullptr, nullptr, 0, 0, 0, {reinterpret_cast<GaugeHeader*>(junk), nullptr}};
#elif BAD_VARIANT == 7
// Zero-filled, so the only object of this file in .bss: the last bytes of
// the module's image. The constructor fills every slot, the end slot too.
LinkageRecord<1> Linkage;
#elif BAD_VARIANT != 1
LinkageRecord<1> Linkage = {kModuleId, nullptr, nullptr, 0, 0, 0, {&first, nullptr}};
#endif
}

#if BAD_VARIANT == 7
static GaugeHeader other{700, "Other", elements, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         50, nullptr, nullptr, nullptr, 0};
__attribute__((constructor)) static void FillWithoutEnd() {
  Linkage.module_id = kModuleId;
  Linkage.gauges[0] = &first;
  Linkage.gauges[1] = &other;
}
#endif
