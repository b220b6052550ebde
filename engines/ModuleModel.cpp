/*
 * Runs a block by channel mode: mono processes a and copies it into b, stereo processes both, and
 * any other mode leaves both buffers untouched.
 */
#include "engines/ModuleModel.h"
#include <algorithm>

void ModuleModel::process (float* a, float* b, int n)
{
    if (channelMode == 1)
    {
        processMono (a, n);
        if (n > 0)
            std::copy (a, a + n, b);
    }
    else if (channelMode == 2)
    {
        processStereo (a, b, n);
    }
}
