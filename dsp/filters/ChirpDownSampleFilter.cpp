#include "dsp/filters/ChirpDownSampleFilter.h"

// Starts at 44100 Hz with the band 2 set and cleared state.
ChirpDownSampleFilter::ChirpDownSampleFilter() noexcept = default;
