#pragma once

#include "dsp/chirp/ChirpCascade.h"

extern template class ChirpCascade<110>; // compiled once, in the source

/** The spring engine's low-loop dispersion: up to 110 allpass sections,
    run at the decimated rate. */
using ChirpLowDS = ChirpCascade<110>;
