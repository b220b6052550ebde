/*
 * Registers the RoomReverb engine benchmark through EngineBench::run, at EngineBench::rates.
 */
#include "bench/EngineBenchCommon.h"
#include "engines/RoomReverb.h"

BENCHMARK (EngineBench::run<RoomReverb>)->Name ("RoomReverb")->Apply (EngineBench::rates);
