/*
 * Wraps an engine's per-sample cores in one block step: dry copies are taken, the core runs in
 * place, any non-finite output is caught, and during an on/off change a crossfade blends dry and
 * wet. The same block step grows the dry copies when a longer block arrives. Parameter changes
 * come in two steps: setParameter stores the value and derives settings, and parameterChanged then
 * starts ramps or fades. Preparation runs the engine's hooks in a fixed order, and every change is
 * reported to `readiness` so that work done ahead of an engine switch is redone when the engine
 * changes.
 */
#include "engines/ReverbEngineBase.h"
#include "dsp/base/SampleRateBands.h"
#include <algorithm>

const char* const ReverbEngineBase::stereoAnnouncement = "ModuleViewController arrangeModelInputsOutputs";

using namespace ParameterTable;

namespace
{
    // x * 0 is 0 for every finite x and NaN otherwise, so one sum tells whether a
    // whole block is finite, without branches and without overflowing.
    bool isFiniteBlock (const float* x, int n) noexcept
    {
        float probe[8] {}; // independent lanes, so the loop vectorises
        int i = 0;
        for (; i + 8 <= n; i += 8)
            for (int k = 0; k < 8; ++k)
                probe[k] += x[i + k] * 0.0f;
        // The last n mod 8 samples go into the first lane; the lane they land in does not change
        // the result.
        for (; i < n; ++i)
            probe[0] += x[i] * 0.0f;

        float all = 0.0f;
        for (float p : probe)
            all += p;
        // An infinity or NaN sample makes its lane NaN, NaN survives the final sum, and NaN never
        // compares equal to 0.
        return all == 0.0f;
    }
} // namespace

void ReverbEngineBase::finishConstruction (const char* engineName)
{
    parameters = reinterpret_cast<float*> (parameterStore);
    name = engineName;
    numParameters = numEngineParameters;
    onOffState.store (engineOff, std::memory_order_relaxed);
    lastOnOff = false;
    stereoFlag.store (false, std::memory_order_relaxed);
    // Sent starts opposite the flag, so a StereoOn default of off in channel mode 1 differs from
    // the sent value and is announced.
    stereoFlagSent.store (true, std::memory_order_relaxed);

    for (int i = 0; i < numEngineParameters; ++i)
        setParameter (i, engineParameters[i].defaultValue);

    dryLeft.reset();
    dryRight.reset();
    resetAndInit();
}

//==============================================================================
void ReverbEngineBase::processStereo (float* left, float* right, int n)
{
    if (n <= 0)
        return;

    memories.beforeProcessing (*this);
    readiness.noteChange();

    // A host block longer than any prepared for grows the dry copies here, on the audio thread,
    // before they are written.
    if (n > maxBlockSize)
    {
        maxBlockSize = n;
        allocateDryBuffers (n, true);
    }

    const int state = onOffState.load (std::memory_order_relaxed);
    if (state == engineOn)
    {
        runCoreStereo (left, right, n);
        recoverFromNonFinite (left, right, n);
        return;
    }
    // Off, or any other state: the block is left as it came in, so the output is the dry signal
    // only.
    if (state != engineFadingIn && state != engineFadingOut)
        return;

    // The core overwrites the buffers in place, so the dry input is saved first for the crossfade.
    std::copy (left, left + n, dryLeft.get());
    std::copy (right, right + n, dryRight.get());
    runCoreStereo (left, right, n);
    recoverFromNonFinite (left, right, n);
    mixFade (left, right, n, state);
}

void ReverbEngineBase::processMono (float* samples, int n)
{
    if (n <= 0)
        return;

    memories.beforeProcessing (*this);
    readiness.noteChange();

    if (n > maxBlockSize)
    {
        maxBlockSize = n;
        allocateDryBuffers (n, true);
    }

    const int state = onOffState.load (std::memory_order_relaxed);
    if (state == engineOn)
    {
        runCoreMono (samples, n);
        recoverFromNonFinite (samples, nullptr, n);
        return;
    }
    if (state != engineFadingIn && state != engineFadingOut)
        return;

    // Only the left dry copy is used in mono; mixFade skips the right one when right is null.
    std::copy (samples, samples + n, dryLeft.get());
    runCoreMono (samples, n);
    recoverFromNonFinite (samples, nullptr, n);
    mixFade (samples, nullptr, n, state);
}

void ReverbEngineBase::recoverFromNonFinite (float* left, float* right, int n) noexcept
{
    if (isFiniteBlock (left, n) && (right == nullptr || isFiniteBlock (right, n)))
        return;

    // A NaN or infinity from the host (or a blown-up state) would circulate in
    // the feedback network for ever: drop the tail and this block's output, so
    // the next finite block renders normally again.
    reset();
    std::fill (left, left + n, 0.0f);
    if (right != nullptr)
        std::fill (right, right + n, 0.0f);
    // Counted for getNonFiniteRecoveryCount; the reset above also clears any fade blend for the
    // next block.
    nonFiniteRecoveries.fetch_add (1, std::memory_order_relaxed);
}

void ReverbEngineBase::mixFade (float* left, float* right, int n, int state) noexcept
{
    // wetGain and dryGain are members, so a fade longer than one block carries on where the last
    // block stopped.
    const float step = fadeStep.load (std::memory_order_relaxed);
    const float* dl = dryLeft.get();
    const float* dr = dryRight.get();
    bool fading = true;

    for (int i = 0; i < n; ++i)
    {
        // Each sample uses the gains from before this sample's step. With step 0.25 on a fade-in,
        // wet runs 0, 0.25, 0.5, 0.75, 1 over five samples, and the sample after that snaps the
        // gains to exactly 1 and 0, which absorbs float drift in the sums.
        left[i] = dl[i] * dryGain + left[i] * wetGain;
        if (right != nullptr)
            right[i] = dr[i] * dryGain + right[i] * wetGain;

        // Once the fade has ended, the rest of the block keeps the final gains.
        if (! fading)
            continue;

        if (state == engineFadingIn)
        {
            if (wetGain < 1.0f)
            {
                wetGain += step;
                dryGain -= step;
            }
            else
            {
                wetGain = 1.0f;
                dryGain = 0.0f;
                fading = false;
            }
        }
        else
        {
            if (dryGain < 1.0f)
            {
                dryGain += step;
                wetGain -= step;
            }
            else
            {
                dryGain = 1.0f;
                wetGain = 0.0f;
                fading = false;
            }
        }
    }

    // A fade that has not ended keeps its state, and the next block continues it.
    if (fading)
        return;

    // A reversal from the parameter thread during this block wins over the end of the fade.
    int expected = state;
    const int ended = state == engineFadingIn ? engineOn : engineOff;
    // The store happens only if the state is still the one this block faded with. An ended
    // fade-out also clears the tail, so a later fade-in starts from silence.
    if (onOffState.compare_exchange_strong (expected, ended, std::memory_order_relaxed) && ended == engineOff)
        reset();
}

//==============================================================================
void ReverbEngineBase::setParameter (int index, float value)
{
    // The unsigned compare rejects negative indices as well as those past the table.
    if ((unsigned int) index >= (unsigned int) numEngineParameters)
        return;

    parameterStore[index].store (value, std::memory_order_relaxed);

    switch (index)
    {
        // Only the target is stored here; the fade itself starts when parameterChanged calls
        // updateOnOff.
        case onBypassSlot: onOff.store (isSwitchedOn (value), std::memory_order_relaxed); break;
        case stereoOnSlot: setStereo (isSwitchedOn (value)); break;
        case reverbSlot: applyReverb (value); break;
        case toneSlot: applyTone (value); break;
        // A parameter of 0.5 gives unity gain, and 1 gives a gain of 2.
        case dryLevelSlot: setDryGain (2.0f * value); break;
        case wetLevelSlot: setWetGain (2.0f * value); break;
        default: break;
    }
    readiness.noteChange();
}

void ReverbEngineBase::applyReverb (float value)
{
    setDecay (0.99f * EngineTools::reverbTaper (value));
}

void ReverbEngineBase::parameterChanged (int index)
{
    switch (index)
    {
        // The second step of a parameter change: a fade or ramp starts only after setParameter has
        // stored the new target.
        case onBypassSlot: updateOnOff(); break;
        case toneSlot: toneChanged(); break;
        case dryLevelSlot: dryVolume.startRamp(); break;
        case wetLevelSlot: wetVolume.startRamp(); break;
        default: break;
    }
    readiness.noteChange();
}

float ReverbEngineBase::getParameter (int index)
{
    if ((unsigned int) index >= (unsigned int) numEngineParameters)
        return 0.0f;
    return parameterStore[index].load (std::memory_order_relaxed);
}

float ReverbEngineBase::getDefaultValue (int index)
{
    if ((unsigned int) index >= (unsigned int) numEngineParameters)
        return 0.0f;
    return engineParameters[index].defaultValue;
}

const char* ReverbEngineBase::getParameterName (int index)
{
    if ((unsigned int) index >= (unsigned int) numEngineParameters)
        return "";
    return engineParameters[index].name;
}

void ReverbEngineBase::setDryGain (float level) noexcept
{
    dryLevel.store (level, std::memory_order_relaxed);
    dryVolume.setTarget (level);
}

void ReverbEngineBase::setWetGain (float level) noexcept
{
    wetLevel.store (level, std::memory_order_relaxed);
    wetVolume.setTarget (level);
}

void ReverbEngineBase::updateOnOff()
{
    const bool on = onOff.load (std::memory_order_relaxed);
    // A repeated value starts no second fade.
    if (on == lastOnOff)
        return;

    // Below about 222 Hz the product truncates to 0; a fade of at least one
    // sample keeps the step finite.
    const int length = std::max (1, (int) (sampleRate * 0.0045f));
    // This fade lasts 0.0045 s, for example int(48000 × 0.0045) = 216 samples with a step of
    // 1/216, which is not the prepareNow length from SampleRateBands.
    fadeLength.store (length, std::memory_order_relaxed);
    fadeStep.store (1.0f / (float) length, std::memory_order_relaxed);
    // The next block's mixFade picks up the new state and runs the crossfade.
    onOffState.store (on ? engineFadingIn : engineFadingOut, std::memory_order_relaxed);
    lastOnOff = on;
}

void ReverbEngineBase::setStereo (bool on)
{
    stereoOn.store (on, std::memory_order_relaxed);

    if (channelMode != 1)
    {
        // No announcement outside channel mode 1. The sent value is set opposite the flag, so a
        // later mode 1 call that keeps the flag's value finds it unsent and announces it.
        stereoFlagSent.store (! stereoFlag.load (std::memory_order_relaxed), std::memory_order_relaxed);
        return;
    }

    // Preparation and a parameter thread may both get here; at worst an
    // announcement is repeated or skipped. This runs on the audio thread too,
    // so the announcer neither locks nor allocates.
    stereoFlag.store (on, std::memory_order_relaxed);
    // Announces only a change from the last value sent, so a repeated setStereo stays silent.
    if (on == stereoFlagSent.load (std::memory_order_relaxed))
        return;

    stereoAnnouncer.announce();
    stereoAnnouncements.fetch_add (1, std::memory_order_relaxed);
    stereoFlagSent.store (on, std::memory_order_relaxed);
}

//==============================================================================
void ReverbEngineBase::setMaxBlockSize (int n, bool reallocate)
{
    maxBlockSize = n;
    allocateDryBuffers (n, reallocate);
    readiness.noteChange();
}

void ReverbEngineBase::allocateDryBuffers (int n, bool)
{
    // The copies never shrink. A preparation for shorter blocks lowers
    // maxBlockSize but keeps them, so a longer block after it, or a preparation
    // that does not count as growth, must allocate only past what they hold:
    // going by the reallocate flag alone could leave them shorter than n.
    if (n > dryCapacity || dryLeft == nullptr || dryRight == nullptr)
    {
        // At least one float, so a zero-length preparation still leaves both copies allocated.
        dryCapacity = std::max (n, 1);
        dryLeft.reset (new float[(size_t) dryCapacity]);
        dryRight.reset (new float[(size_t) dryCapacity]);
    }
    // Only the first n floats are cleared; the rest of a larger capacity keeps what it held.
    if (n > 0)
    {
        std::fill (dryLeft.get(), dryLeft.get() + n, 0.0f);
        std::fill (dryRight.get(), dryRight.get() + n, 0.0f);
    }
}

void ReverbEngineBase::prepareForPlay()
{
    prepareNow();
    readiness.noteChange();
}

void ReverbEngineBase::prepareNow()
{
    if (resetsOnPrepare())
    {
        reset();
        memories.markClean (*this);
    }

    // A preparation jumps straight to the current on/off state with no fade, so the gains are set
    // outright.
    lastOnOff = onOff.load (std::memory_order_relaxed);
    if (lastOnOff)
    {
        onOffState.store (engineOn, std::memory_order_relaxed);
        wetGain = 1.0f;
        dryGain = 0.0f;
    }
    else
    {
        onOffState.store (engineOff, std::memory_order_relaxed);
        wetGain = 0.0f;
        dryGain = 1.0f;
    }

    const int length = SampleRateBands::rampLengthForRate (sampleRate);
    fadeLength.store (length, std::memory_order_relaxed);
    fadeStep.store (1.0f / (float) length, std::memory_order_relaxed);

    prepareFixedSettings();
    // Called again now that channelMode and the rate are set, so the stereo flag and announcement
    // follow the stored StereoOn.
    setStereo (stereoOn.load (std::memory_order_relaxed));
    prepareDerivedValues();

    dryVolume.setTarget (dryLevel.load (std::memory_order_relaxed));
    wetVolume.setTarget (wetLevel.load (std::memory_order_relaxed));
    afterLevelTargets();

    // Starts the level ramps toward the targets set just above.
    recalculate();
}

void ReverbEngineBase::process (float* a, float* b, int n)
{
    if (channelMode == 1)
    {
        if (! stereoOn.load (std::memory_order_relaxed))
        {
            processMono (a, n);
            if (n > 0)
                std::copy (a, a + n, b);
        }
        else
        {
            // The copy comes before processing, so the stereo core gets the mono input on both
            // channels.
            if (n > 0)
                std::copy (a, a + n, b);
            processStereo (a, b, n);
        }
    }
    else if (channelMode == 2)
    {
        // Any other channel mode leaves the buffers untouched.
        processStereo (a, b, n);
    }
}

void ReverbEngineBase::setSampleRate (float fs)
{
    // The engine reallocates its memories next (zeroed, so their flags hold).
    memories.restartPass();
    sampleRate = fs;
    wetVolume.setSampleRate (fs);
    dryVolume.setSampleRate (fs);
    // Counted before the engine's own setup that follows: rates are set
    // only while no block runs, so nothing reads the count in between.
    readiness.noteChange();
}

void ReverbEngineBase::resetAndInit()
{
    resetAndInitNow();
    readiness.noteChange();
}

void ReverbEngineBase::resetAndInitNow()
{
    ModuleModel::resetAndInit();
    memories.markClean (*this);
}

void ReverbEngineBase::forwardReset()
{
    reset();
    readiness.noteChange();
}

void ReverbEngineBase::resetAndPrepare()
{
    // True when the reset and preparation were done ahead and no noteChange has come since, so
    // both are skipped.
    if (readiness.take())
        return;
    resetAndInit();
    prepareForPlay();
}

bool ReverbEngineBase::prepareAheadStep()
{
    const auto step = readiness.nextStep();
    if (step == EngineReadiness::Step::none)
        return false;

    // The step is bracketed by beginStep and stepDone, so readiness can tell a change made during
    // the step from the step itself.
    readiness.beginStep (step);
    if (step == EngineReadiness::Step::reset)
        resetAndInitNow();
    else
        prepareNow();
    readiness.stepDone();
    return true;
}

void ReverbEngineBase::initialise()
{
    wetVolume.initialise();
    dryVolume.initialise();
}

void ReverbEngineBase::recalculate()
{
    wetVolume.startRamp();
    dryVolume.startRamp();
}
