/*
 * Registers the ShimmerReverb engine benchmark through EngineBench::run, at EngineBench::rates.
 */
#include "bench/EngineBenchCommon.h"
#include "engines/ShimmerReverb.h"

BENCHMARK (EngineBench::run<ShimmerReverb>)->Name ("ShimmerReverb")->Apply (EngineBench::rates);
