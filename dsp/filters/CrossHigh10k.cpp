#include "dsp/filters/CrossHigh10k.h"

// Starts at 44100 Hz with the band 2 set and cleared state.
CrossHigh10k::CrossHigh10k() noexcept = default;
