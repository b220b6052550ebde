#include "dsp/filters/CrossLow10k.h"

// Starts at 44100 Hz with the band 2 set and cleared state.
CrossLow10k::CrossLow10k() noexcept = default;
