#include "dsp/chirp/ChirpHighDS.h"

// The cascade's code for the high loops' section limit is compiled once, here.
template class ChirpCascade<100>;
