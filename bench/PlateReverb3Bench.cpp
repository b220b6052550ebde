/*
 * Registers the PlateReverb3 engine benchmark through EngineBench::run, at EngineBench::rates.
 */
#include "bench/EngineBenchCommon.h"
#include "engines/PlateReverb3.h"

BENCHMARK (EngineBench::run<PlateReverb3>)->Name ("PlateReverb3")->Apply (EngineBench::rates);
