#include "bench/EngineBenchCommon.h"
#include "engines/SpringReverb.h"

// 48000 Hz runs the two-times chirp path; 44100 and 96000 Hz the normal one.
BENCHMARK (EngineBench::run<SpringReverb>)->Name ("SpringReverb")->Apply (EngineBench::rates);
