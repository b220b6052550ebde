#pragma once

#include "dsp/delays/DelayLineS.h"
#include "dsp/delays/ModDelayingAllpassFilterS.h"
#include "dsp/filters/OnePoleV2.h"
#include "dsp/gain/SmoothVolume.h"

/** One sample of each channel. A tank network written once as a template over
    its sample type runs on one channel (a double: the blocks' mono operations
    on their left memories) or on two independent channels (a SamplePair: the
    stereo operations, each channel on its own memory), with exactly the same
    arithmetic per channel in both. */
struct SamplePair
{
    double left = 0.0;
    double right = 0.0;
};

inline SamplePair operator+ (SamplePair a, SamplePair b) noexcept { return { a.left + b.left, a.right + b.right }; }
inline SamplePair operator- (SamplePair a, SamplePair b) noexcept { return { a.left - b.left, a.right - b.right }; }
inline SamplePair operator* (SamplePair a, double k) noexcept { return { a.left * k, a.right * k }; }
inline SamplePair operator* (double k, SamplePair a) noexcept { return { k * a.left, k * a.right }; }

/** The per-sample block operations for either sample type. The blocks are
    taken by their concrete types, so the calls inline. */
namespace SampleLanes
{
    template <typename Block>
    inline void pass (Block& block, double& x) noexcept
    {
        block.processMonoSample (x);
    }

    template <typename Block>
    inline void pass (Block& block, SamplePair& x) noexcept
    {
        block.processStereoSample (x.left, x.right);
    }

    /** The input minus the filter's lowpass, sharing the lowpass state. */
    inline void highpass (OnePoleV2& filter, double& x) noexcept { filter.processMonoHighpass (x); }
    inline void highpass (OnePoleV2& filter, SamplePair& x) noexcept { filter.processStereoHighpass (x.left, x.right); }

    /** Both channels take the same control value. */
    inline void modulate (ModDelayingAllpassFilterS& allpass, double& x, float mod) noexcept
    {
        allpass.processModulatedMono (x, mod);
    }

    inline void modulate (ModDelayingAllpassFilterS& allpass, SamplePair& x, float mod) noexcept
    {
        allpass.processModulatedStereo (x.left, x.right, mod);
    }

    inline void tap (const DelayLineS& line, int distance, double& out) noexcept { line.readTap (distance, out); }
    inline void tap (const DelayLineS& line, int distance, SamplePair& out) noexcept
    {
        line.readTapStereo (distance, out.left, out.right);
    }

    /** The engine's output sample: the wet signal through its level ramp plus
        the dry input through its own (each ramp steps once per sample). */
    template <typename V>
    inline V mixLevels (SmoothVolume& wetVolume, SmoothVolume& dryVolume, V wet, V dry) noexcept
    {
        pass (wetVolume, wet);
        pass (dryVolume, dry);
        return wet + dry;
    }
} // namespace SampleLanes
