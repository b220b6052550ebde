#pragma once

#include "SolmiraAaxInterface.h"

/** The operations on effects that ACFGetClassFactory hands out. */
const SolmiraAaxEffectFactory& getAaxEffectFactory() noexcept;
