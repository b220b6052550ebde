#include "dsp/chirp/ChirpLowDS.h"

// The cascade's code for the low loops' section limit is compiled once, here.
template class ChirpCascade<110>;
