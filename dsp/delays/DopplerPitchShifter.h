#pragma once

#include "dsp/base/BlockMemory.h"
#include "dsp/base/DspBase.h"
#include "dsp/filters/OnePole.h"
#include <atomic>
#include <cmath>
#include <memory>

/** Shifts pitch like a moving source: two taps, half a window apart, read a
    delay memory at a rate of `ratio`, each faded by a half-sine window so its
    jump back across the window falls where its weight is 0. The output is fed
    back through a 40 Hz to 5 kHz band-pass, so each pass shifts again.

    The two weights do not sum to a constant: a steady input keeps a small
    ripple at the window rate. Process only after setSampleRate() (which
    allocates the memory) and recalculate() (which sizes the window). */
class DopplerPitchShifter final : public DspBase
{
public:
    DopplerPitchShifter();

    void setSemitones (float value) noexcept { semitones = value; }
    void setFineTune (float value) noexcept { fineTune = value; }
    void setFeedback (float value) noexcept { feedback.store (value, std::memory_order_relaxed); }
    void setDelayTime (float seconds) noexcept { delayTime = seconds; }

    void setSampleRate (float fs) override;
    void reset() override;
    void initialise() override;
    void visitMemories (MemoryVisitor& visitor) override;
    void recalculate() override;
    void updatePitch() noexcept;
    void updateDelay() noexcept;

    void processMonoSample (double& sample) noexcept
    {
        double v = lastLeft;
        lowpass1.processMonoSample (v);
        lowpass2.processMonoSample (v);
        highpass1.processMonoHighpass (v);
        highpass2.processMonoHighpass (v);
        left[(size_t) writeIndex] = sample + feedbackGain() * v;
        writeIndex = (writeIndex + 1) & (bufferLength - 1);

        const Taps taps = readPositions();
        sample = lastLeft = taps.output (left.get());
        advanceTaps();
    }

    void processStereoSample (double& leftSample, double& rightSample) noexcept
    {
        double vL = lastLeft, vR = lastRight;
        lowpass1.processStereoSample (vL, vR);
        lowpass2.processStereoSample (vL, vR);
        highpass1.processStereoHighpass (vL, vR);
        highpass2.processStereoHighpass (vL, vR);

        // Both channels share one write position and one pair of taps.
        const double g = feedbackGain();
        left[(size_t) writeIndex] = leftSample + g * vL;
        right[(size_t) writeIndex] = rightSample + g * vR;
        writeIndex = (writeIndex + 1) & (bufferLength - 1);

        const Taps taps = readPositions();
        leftSample = lastLeft = taps.output (left.get());
        rightSample = lastRight = taps.output (right.get());
        advanceTaps();
    }

    float getSemitones() const noexcept { return semitones; }
    float getFineTune() const noexcept { return fineTune; }
    float getFeedback() const noexcept { return feedback.load (std::memory_order_relaxed); }
    float getDelayTime() const noexcept { return delayTime; }
    double getWindow() const noexcept { return window; }
    double getDelay() const noexcept { return delay; }
    double getSpeed() const noexcept { return speed; }
    double getTapPosition1() const noexcept { return tapPosition1; }
    double getTapPosition2() const noexcept { return tapPosition2; }
    int getBufferLength() const noexcept { return bufferLength; }

    /** The weight tap 0 or 1 takes at the next step, and how many weights of
        the tap cycle the table holds so far (0: none yet, or the taps stand still). */
    double getTapWeight (int tap) const noexcept
    {
        const double position = tap == 0 ? tapPosition1 : tapPosition2;
        const int index = tap == 0 ? weightIndex1 : weightIndex2;
        return index >= 0 && index < weightFilled ? weightTable[(size_t) index] : windowWeight (position);
    }
    int getWeightTableFill() const noexcept { return weightFilled; }
    int getWriteIndex() const noexcept { return writeIndex; }

private:
    // Where the two taps read this step and how much each one weighs.
    struct Taps
    {
        int index1, index2, mask;
        double frac1, frac2, weight1, weight2;

        double output (const double* memory) const noexcept
        {
            const double v1 = (1.0 - frac1) * memory[index1] + frac1 * memory[(index1 + 1) & mask];
            const double v2 = (1.0 - frac2) * memory[index2] + frac2 * memory[(index2 + 1) & mask];
            return weight2 * v2 + weight1 * v1;
        }
    };

    size_t memoryBytes() const noexcept { return sizeof (double) * (size_t) bufferLength; }

    double feedbackGain() const noexcept
    {
        return (double) feedback.load (std::memory_order_relaxed) * feedbackLevel;
    }

    Taps readPositions() noexcept
    {
        const int mask = bufferLength - 1;
        const double base = (double) writeIndex - delay;
        const double p1 = base - tapPosition1 + (double) bufferLength;
        const double p2 = base - tapPosition2 + (double) bufferLength;
        const int i1 = (int) p1;
        const int i2 = (int) p2;
        return { i1 & mask, i2 & mask, mask, p1 - (double) i1, p2 - (double) i2,
                 weightOf (tapPosition1, weightIndex1), weightOf (tapPosition2, weightIndex2) };
    }

    /** The half-sine window at a tap position. */
    double windowWeight (double tapPosition) const noexcept
    {
        constexpr double pi = 3.14159265358979323846264338327950;
        return std::sin (pi * tapPosition / window);
    }

    /** A tap's weight: from the table where a tap on the cycle has been
        before, else the sine, which a tap on the cycle adds to the table. */
    double weightOf (double tapPosition, int index) noexcept
    {
        if (index >= 0 && index < weightFilled)
            return weightTable[(size_t) index];
        const double w = windowWeight (tapPosition);
        if (index == weightFilled && index >= 0)
            weightTable[(size_t) weightFilled++] = w;
        return w;
    }

    void advanceTaps() noexcept
    {
        tapPosition1 = advanceTap (tapPosition1, weightIndex1);
        tapPosition2 = advanceTap (tapPosition2, weightIndex2);
    }

    /** One step of a tap, and of its place in the weight table: a tap that
        jumps back starts the cycle the table holds. */
    double advanceTap (double t, int& index) const noexcept
    {
        const double next = t + speed;
        if (jumpsBack (next))
        {
            const double wrapped = wrapTap (next);
            index = weightsOn && wrapped == weightStart ? 0 : -1;
            return wrapped;
        }
        if (index >= 0)
            index = index + 1 < weightCapacity ? index + 1 : -1;
        return next;
    }

    void restartWeightTable() noexcept;

    /** Whether wrapTap moves t (the tap jumps back across the window). */
    bool jumpsBack (double t) const noexcept { return t < 0.0 || t >= window; }

    double wrapTap (double t) const noexcept
    {
        if (t < 0.0)
            return window;
        return t >= window ? 0.0 : t;
    }

    float semitones = 12.0f;
    float fineTune = 0.5f;
    std::atomic<float> feedback { 0.0f };
    float delayTime = 0.0f;
    double feedbackLevel = 1.0;
    double window = 0.0;
    double delay = 22.0;
    double tapPosition1 = 0.0;
    double tapPosition2 = 0.0;
    int bufferLength = 0;
    std::unique_ptr<double[]> left, right;
    bool memoryKnownClean = false;
    double lastLeft = 0.0;
    double lastRight = 0.0;
    int writeIndex = 0;
    double speed = 0.0;

    // The window weights of one tap cycle (from the jump back to the next),
    // kept as the taps first pass them: the taps step by the same speed from
    // the same start every cycle, so each weight is the very value the sine
    // gives there, and after one cycle the sine is no longer computed. A tap
    // off the cycle (-1: the second tap until its first jump, or past the
    // table's end) takes the sine itself. The table restarts empty when the
    // pitch is set, so a preparation does no more work than before.
    std::unique_ptr<double[]> weightTable;
    int weightCapacity = 0;
    int weightFilled = 0;
    bool weightsOn = false;
    double weightStart = 0.0; // where the cycle starts
    int weightIndex1 = -1;
    int weightIndex2 = -1;
    OnePole lowpass1, lowpass2, highpass1, highpass2;
};
