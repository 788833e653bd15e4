// The gauges of Vantorhsi and the routine set they share.
#pragma once

#include "module.h"
#include "record_builders.h"

using Routines = GaugeRoutines<ForwardedServices>;
inline constexpr uint32_t kHeaderVersion = 700;
inline constexpr GaugeMaker<Routines> MakeGauge{kHeaderVersion};

extern GaugeHeader hsiGauge;
