#pragma once

#include "modules/aax/SolmiraAaxInterface.h"

/** The operations on effects that ACFGetClassFactory hands out. */
const SolmiraAaxEffectFactory& getAaxEffectFactory() noexcept;
