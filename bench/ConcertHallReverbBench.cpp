/*
 * Realtime factor of the concert hall engine at every shared rate and mode.
 */
#include "bench/EngineBenchCommon.h"
#include "engines/ConcertHallReverb.h"

BENCHMARK (EngineBench::run<ConcertHallReverb>)->Name ("ConcertHallReverb")->Apply (EngineBench::rates);
