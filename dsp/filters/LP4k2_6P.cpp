#include "dsp/filters/LP4k2_6P.h"

// Starts at 44100 Hz with the band 2 set and cleared state.
LP4k2_6P::LP4k2_6P() noexcept = default;
