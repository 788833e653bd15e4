// The gauges of Vantor2 and the routine set they share.
#pragma once

#include "module.h"
#include "record_builders.h"

using Routines = GaugeRoutines<ForwardedServices>;
// Every header built through MakeGauge below carries this value.
inline constexpr uint32_t kHeaderVersion = 700;
// Each gauge file builds its header through this one maker from a name, its element list, a number
// and its mouse list, so every gauge shares the same routine set and version.
inline constexpr GaugeMaker<Routines> MakeGauge{kHeaderVersion};

// These declarations let a file's elements take their own gauge's address before that header is
// defined further down the file.
extern GaugeHeader EngineLGauge;
extern GaugeHeader WiskeyGauge;
extern GaugeHeader SwitchGauge;
extern GaugeHeader ControlsGauge;
extern GaugeHeader EngineRGauge;
extern GaugeHeader CarbheatGauge;
extern GaugeHeader TempAirGauge;
extern GaugeHeader Fuel_SelectorGauge;
extern GaugeHeader AmpsGauge;
extern GaugeHeader EngineprimerGauge;
extern GaugeHeader FlapGauge;
extern GaugeHeader SWavionicsGauge;
extern GaugeHeader WarningGauge;
extern GaugeHeader Toggle20Gauge;
extern GaugeHeader Toggle10Gauge;
extern GaugeHeader Toggle75Gauge;
extern GaugeHeader Toggle125Gauge;
extern GaugeHeader Toggle200Gauge;
extern GaugeHeader Toggle30Gauge;
extern GaugeHeader startGauge;
extern GaugeHeader swnavlightGauge;
extern GaugeHeader trimGauge;
extern GaugeHeader swgpsnavGauge;
