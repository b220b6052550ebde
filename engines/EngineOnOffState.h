#pragma once

/** An engine's own on/off state with its dry/wet fade. */
enum EngineOnOffState : int
{
    engineOff = 0,
    engineFadingIn = 1,
    engineOn = 2,
    engineFadingOut = 3
};
