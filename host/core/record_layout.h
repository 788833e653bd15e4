// Where the fields of the module records lie for a given reference width:
// 8 bytes in 64-bit modules, 4 in 32-bit ones. A module file built for
// another machine than the host's is read field by field at these offsets,
// never through the host's own structures. Every field has its natural
// alignment (8-byte numbers on 8, references on their width), which is the
// rule of every target the modules are built for; the layout checks hold
// these offsets against each compiler's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vantor::layout {

struct Slot {
  uint32_t size, align;
};

constexpr Slot U32{4, 4};
constexpr Slot F32{4, 4};
constexpr Slot U64{8, 8};
constexpr Slot F64{8, 8};
constexpr Slot Ref(uint32_t width) { return {width, width}; }
constexpr Slot Bytes(uint32_t n) { return {n, 1}; }
constexpr Slot Array(Slot s, uint32_t n) { return {s.size * n, s.align}; }

template <size_t N>
struct Record {
  std::array<uint32_t, N> at{};
  uint32_t size = 0, align = 1;
  constexpr Slot slot() const { return {size, align}; }
  constexpr uint32_t operator[](size_t field) const { return at[field]; }
};

// Lays the fields out in order, each at the next multiple of its alignment;
// the record ends at a multiple of its largest alignment.
template <size_t N>
constexpr Record<N> Lay(const std::array<Slot, N>& fields) {
  Record<N> r;
  uint32_t end = 0;
  for (size_t i = 0; i < N; ++i) {
    end = (end + fields[i].align - 1) / fields[i].align * fields[i].align;
    r.at[i] = end;
    end += fields[i].size;
    if (fields[i].align > r.align) r.align = fields[i].align;
  }
  r.size = (end + r.align - 1) / r.align * r.align;
  return r;
}

// Field names per record, in record order.
enum VarField { kVarId, kVarValueRef, kVarType, kVarCurrent, kVarPrevious, kVarFields };
enum ElementField {
  kElKind, kElBitmap, kElPosition, kElPreviousPosition, kElPivot, kElGauge, kElPrevious, kElChildren,
  kElFailures, kElDrawFlags, kElSpecialFlags, kElReserved, kElFields
};
enum NeedleField { kNeBase, kNeVar, kNeTable, kNeTableEntries, kNeMaxDegrees, kNeValue, kNeFields };
enum TableField { kTaPoint, kTaValue, kTaHostWork, kTaFields };
enum StringField {
  kStBase, kStVars, kStText, kStBoxWidth, kStBoxHeight, kStTextColor, kStBackgroundColor, kStHighlightColor,
  kStFontFace, kStWeight, kStCharset, kStFormat, kStChars, kStHighlights, kStValue, kStFields
};
enum SliderField { kSlBase, kSlXVar, kSlXScale, kSlYVar, kSlYScale, kSlXValue, kSlYValue, kSlFields };
enum IconField { kIcBase, kIcVar, kIcSwitchMode, kIcFrames, kIcValue, kIcFields };
enum MovingField {
  kMoBase, kMoXVar, kMoXMin, kMoXMax, kMoYVar, kMoYMin, kMoYMax, kMoXValue, kMoYValue, kMoFields
};
enum SpriteField {
  kSpBase, kSpXVar, kSpXScale, kSpYVar, kSpYScale, kSpRotationVar, kSpRotationScale, kSpTextureX,
  kSpTextureY, kSpXValue, kSpYValue, kSpRotationValue, kSpFields
};
enum MouseField {
  kMrType, kMrX, kMrY, kMrWidth, kMrHeight, kMrCursor, kMrHelpId, kMrMouseFlags, kMrKeyEvent, kMrHandler,
  kMrHandlerData, kMrFields
};
enum GaugeField {
  kGaVersion, kGaName, kGaElements, kGaOnCreate, kGaOnSerial, kGaOnUpdate, kGaSpare4, kGaSpare5,
  kGaSpare6, kGaOnRemove, kGaWidthMm, kGaMouse, kGaCallback, kGaHostData, kGaHostFlags, kGaFields
};
enum LinkageField { kLiModuleId, kLiStart, kLiEnd, kLiStatus, kLiReserved, kLiVersion, kLiGauges, kLiFields };
enum ImportField { kImId, kImTable, kImFields };

// Fixed-width lists: 3 u32 per failure and highlight entry, 2 per point.
constexpr Slot kPoint = Array(U32, 2);
constexpr uint32_t kTripleSize = 12;

struct Records {
  uint32_t ref;
  Record<kVarFields> var;
  Record<kElFields> element;
  Record<kNeFields> needle;
  Record<kTaFields> table_entry;
  Record<kStFields> string;
  Record<kSlFields> slider;
  Record<kIcFields> icon;
  Record<kMoFields> moving;
  Record<kSpFields> sprite;
  Record<kMrFields> mouse;
  Record<kGaFields> gauge;
  Record<kLiFields> linkage;  // the gauge list's first entry stands at kLiGauges
  Record<kImFields> import;
};

constexpr Records RecordsFor(uint32_t ref) {
  const Slot R = Ref(ref);
  Records r{};
  r.ref = ref;
  r.var = Lay<kVarFields>({U32, R, U32, U64, U64});
  r.element = Lay<kElFields>({U32, U32, kPoint, kPoint, kPoint, R, R, R, R, U32, U32, U32});
  const Slot base = r.element.slot(), var = r.var.slot();
  r.needle = Lay<kNeFields>({base, var, R, U32, U32, R});
  r.table_entry = Lay<kTaFields>({kPoint, F64, U64});
  r.string = Lay<kStFields>({base, Array(var, 3), R, U32, U32, U32, U32, U32, Bytes(32), U32, U32, U32, U32, R, R});
  r.slider = Lay<kSlFields>({base, var, F64, var, F64, R, R});
  r.icon = Lay<kIcFields>({base, var, U32, U32, R});
  r.moving = Lay<kMoFields>({base, var, F64, F64, var, F64, F64, R, R});
  r.sprite = Lay<kSpFields>({base, var, F64, var, F64, var, F64, F32, F32, R, R, R});
  r.mouse = Lay<kMrFields>({U32, U32, U32, U32, U32, U32, U32, U32, U32, R, U32});
  r.gauge = Lay<kGaFields>({U32, R, R, R, R, R, R, R, R, R, U32, R, R, R, U32});
  r.linkage = Lay<kLiFields>({U32, R, R, U32, U32, U32, R});
  r.import = Lay<kImFields>({U32, R});
  return r;
}

constexpr Records k32 = RecordsFor(4);
constexpr Records k64 = RecordsFor(8);

}  // namespace vantor::layout
