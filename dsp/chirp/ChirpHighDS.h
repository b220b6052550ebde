#pragma once

#include "dsp/chirp/ChirpCascade.h"

extern template class ChirpCascade<100>; // compiled once, in the source

/** The dispersion of the spring engine's high loops and of the plate's band
    below 10 kHz: up to 100 allpass sections, run at the decimated rate. */
using ChirpHighDS = ChirpCascade<100>;
