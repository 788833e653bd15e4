// The record offsets the host reads foreign module files with, held against
// this compiler's layout of the module records. Compiled into every build,
// native and cross, so a target whose layout differs fails to build.
#include <cstddef>

#include "core/record_layout.h"
#include "gauge.h"

namespace vantor::layout {
namespace {

// The expected offsets and sizes are built for this target's pointer width. Builds of different
// widths therefore each check against their own table, and every check in this file runs at
// compile time.
constexpr Records kOwn = RecordsFor(sizeof(void*));

// SAME stops the build when the compiler places a field at a different byte than the host reads.
// rec selects the record's offset table, and index the field's slot in it. The message names type
// and field.
#define SAME(Type, field, rec, index) \
  static_assert(offsetof(Type, field) == kOwn.rec[index], #Type "::" #field " lies elsewhere")
// SIZE also catches changes that per-field offsets cannot show, such as padding after the last
// field or a member appended at the end.
#define SIZE(Type, rec) static_assert(sizeof(Type) == kOwn.rec.size, "sizeof " #Type " differs")

// Each record's fields are listed in declaration order, followed by its size. A renamed field
// fails as an unknown member of the type, before any offset is compared.
SAME(ModuleVar, id, var, kVarId);
SAME(ModuleVar, value_ref, var, kVarValueRef);
SAME(ModuleVar, type, var, kVarType);
SAME(ModuleVar, current, var, kVarCurrent);
SAME(ModuleVar, previous, var, kVarPrevious);
SIZE(ModuleVar, var);

// Element's checks run through reserved, so padding the compiler inserts anywhere before it shows
// up as a wrong offset on the next field.
SAME(Element, kind, element, kElKind);
SAME(Element, bitmap_id, element, kElBitmap);
SAME(Element, position, element, kElPosition);
SAME(Element, previous_position, element, kElPreviousPosition);
SAME(Element, pivot, element, kElPivot);
SAME(Element, gauge, element, kElGauge);
SAME(Element, previous, element, kElPrevious);
SAME(Element, children, element, kElChildren);
SAME(Element, failures, element, kElFailures);
SAME(Element, draw_flags, element, kElDrawFlags);
SAME(Element, special_flags, element, kElSpecialFlags);
SAME(Element, reserved, element, kElReserved);
SIZE(Element, element);

// The needle's table and table_entries are checked here, and NonlinearityEntry right after. This
// holds both the needle's fields and the entry record's own layout and size.
SAME(NeedleElement, var, needle, kNeVar);
SAME(NeedleElement, table, needle, kNeTable);
SAME(NeedleElement, table_entries, needle, kNeTableEntries);
SAME(NeedleElement, max_degrees_per_update, needle, kNeMaxDegrees);
SAME(NeedleElement, value, needle, kNeValue);
SIZE(NeedleElement, needle);
SAME(NonlinearityEntry, point, table_entry, kTaPoint);
SAME(NonlinearityEntry, value, table_entry, kTaValue);
SAME(NonlinearityEntry, host_work, table_entry, kTaHostWork);
SIZE(NonlinearityEntry, table_entry);

// StringElement has the longest field list. Any field whose type changes size shifts every field
// after it, so one change here can fail several lines at once.
SAME(StringElement, vars, string, kStVars);
SAME(StringElement, text, string, kStText);
SAME(StringElement, box_width, string, kStBoxWidth);
SAME(StringElement, box_height, string, kStBoxHeight);
SAME(StringElement, text_color, string, kStTextColor);
SAME(StringElement, background_color, string, kStBackgroundColor);
SAME(StringElement, highlight_color, string, kStHighlightColor);
SAME(StringElement, font_face, string, kStFontFace);
SAME(StringElement, weight, string, kStWeight);
SAME(StringElement, charset, string, kStCharset);
SAME(StringElement, format_flags, string, kStFormat);
SAME(StringElement, chars, string, kStChars);
SAME(StringElement, highlights, string, kStHighlights);
SAME(StringElement, value, string, kStValue);
SIZE(StringElement, string);

SAME(SliderElement, x_var, slider, kSlXVar);
SAME(SliderElement, x_scale, slider, kSlXScale);
SAME(SliderElement, y_var, slider, kSlYVar);
SAME(SliderElement, y_scale, slider, kSlYScale);
SAME(SliderElement, x_value, slider, kSlXValue);
SAME(SliderElement, y_value, slider, kSlYValue);
SIZE(SliderElement, slider);

SAME(IconElement, var, icon, kIcVar);
SAME(IconElement, switch_mode, icon, kIcSwitchMode);
SAME(IconElement, frames, icon, kIcFrames);
SAME(IconElement, value, icon, kIcValue);
SIZE(IconElement, icon);

SAME(MovingImageElement, x_var, moving, kMoXVar);
SAME(MovingImageElement, x_min, moving, kMoXMin);
SAME(MovingImageElement, x_max, moving, kMoXMax);
SAME(MovingImageElement, y_var, moving, kMoYVar);
SAME(MovingImageElement, y_min, moving, kMoYMin);
SAME(MovingImageElement, y_max, moving, kMoYMax);
SAME(MovingImageElement, x_value, moving, kMoXValue);
SAME(MovingImageElement, y_value, moving, kMoYValue);
SIZE(MovingImageElement, moving);

SAME(SpriteElement, x_var, sprite, kSpXVar);
SAME(SpriteElement, x_scale, sprite, kSpXScale);
SAME(SpriteElement, y_var, sprite, kSpYVar);
SAME(SpriteElement, y_scale, sprite, kSpYScale);
SAME(SpriteElement, rotation_var, sprite, kSpRotationVar);
SAME(SpriteElement, rotation_scale, sprite, kSpRotationScale);
SAME(SpriteElement, texture_scale_x, sprite, kSpTextureX);
SAME(SpriteElement, texture_scale_y, sprite, kSpTextureY);
SAME(SpriteElement, x_value, sprite, kSpXValue);
SAME(SpriteElement, y_value, sprite, kSpYValue);
SAME(SpriteElement, rotation_value, sprite, kSpRotationValue);
SIZE(SpriteElement, sprite);

// Fields that follow any pointer-sized member move with the pointer width. These lines hold only
// against the table kOwn was built for.
SAME(MouseRect, type, mouse, kMrType);
SAME(MouseRect, x, mouse, kMrX);
SAME(MouseRect, y, mouse, kMrY);
SAME(MouseRect, width, mouse, kMrWidth);
SAME(MouseRect, height, mouse, kMrHeight);
SAME(MouseRect, cursor, mouse, kMrCursor);
SAME(MouseRect, help_id, mouse, kMrHelpId);
SAME(MouseRect, mouse_flags, mouse, kMrMouseFlags);
SAME(MouseRect, key_event, mouse, kMrKeyEvent);
SAME(MouseRect, handler, mouse, kMrHandler);
SAME(MouseRect, handler_data, mouse, kMrHandlerData);
SIZE(MouseRect, mouse);

// GaugeHeader's offsets are held field by field, like the element records, ending with its size.
SAME(GaugeHeader, version, gauge, kGaVersion);
SAME(GaugeHeader, name, gauge, kGaName);
SAME(GaugeHeader, elements, gauge, kGaElements);
SAME(GaugeHeader, on_create, gauge, kGaOnCreate);
SAME(GaugeHeader, on_remove, gauge, kGaOnRemove);
SAME(GaugeHeader, default_width_mm, gauge, kGaWidthMm);
SAME(GaugeHeader, mouse, gauge, kGaMouse);
SAME(GaugeHeader, callback, gauge, kGaCallback);
SAME(GaugeHeader, host_data, gauge, kGaHostData);
SAME(GaugeHeader, host_flags, gauge, kGaHostFlags);
SIZE(GaugeHeader, gauge);

// LinkageRecord is a template; the argument 1 fixes one concrete type to take offsets from. No
// SIZE line follows, so only its field positions are held, not its total length.
SAME(LinkageRecord<1>, module_id, linkage, kLiModuleId);
SAME(LinkageRecord<1>, start, linkage, kLiStart);
SAME(LinkageRecord<1>, end, linkage, kLiEnd);
SAME(LinkageRecord<1>, status, linkage, kLiStatus);
SAME(LinkageRecord<1>, reserved, linkage, kLiReserved);
SAME(LinkageRecord<1>, module_version, linkage, kLiVersion);
SAME(LinkageRecord<1>, gauges, linkage, kLiGauges);

// ImportEntry has both of its field offsets and its size checked.
SAME(ImportEntry, id, import, kImId);
SAME(ImportEntry, table, import, kImTable);
SIZE(ImportEntry, import);

}  // namespace
}  // namespace vantor::layout
