#pragma once

#include "dsp/base/DspBase.h"

/** Marks the engine branch of the block family; adds nothing but its name. */
class FxModuleBase : public DspBase
{
public:
    FxModuleBase() noexcept { name = "FxModuleBase"; }
};
