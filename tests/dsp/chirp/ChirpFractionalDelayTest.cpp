#include "dsp/chirp/ChirpFractionalDelay.h"
#include "dsp/chirp/ChirpHighDS.h"
#include "tests/support/ImpulseResponse.h"
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

TEST (ChirpFractionalDelay, DefaultIsTheBareAllpassWithSinglePrecisionCoefficient)
{
    auto block = std::make_unique<ChirpFractionalDelay>();
    const double a = (double) -0.6f; // -0.6000000238
    ASSERT_EQ (block->getDelay(), 0);
    ASSERT_EQ (block->getCoefficient(), a);

    // (a + z^-1) / (1 + a z^-1): a, then 1 - a^2, each further value -a times the one before.
    double expected = 1.0 - a * a;
    for (int i = 0; i < 40; ++i)
    {
        double l = i == 0 ? 1.0 : 0.0, r = i == 0 ? -2.0 : 0.0;
        block->processStereoSample (l, r);
        if (i == 0)
        {
            EXPECT_EQ (l, a);
        }
        else
        {
            EXPECT_NEAR (l, expected, 1e-14) << "sample " << i;
            expected *= -a;
        }
        EXPECT_EQ (r, -2.0 * l) << "sample " << i;
    }
    EXPECT_NEAR (expected, 0.64 * std::pow (0.6, 39), 1e-12);
}

// The block exists to delay the band that bypasses a cascade by exactly the
// cascade's group delay at the crossover: measure both and compare.
TEST (ChirpFractionalDelay, GroupDelayAtTheFrequencyMatchesTheDecimatedCascade)
{
    struct Case { float fs; float factor; float coefficient; float hz; };
    const Case cases[] = {
        { 44100.0f, 2.0f, 0.6f, 10000.0f },   { 44100.0f, 2.0f, -0.5f, 10000.0f },
        { 48000.0f, 2.0f, -0.566f, 10000.0f }, { 96000.0f, 4.0f, -0.5f, 10000.0f },
        { 192000.0f, 8.0f, -0.566f, 10000.0f }, { 32000.0f, 1.0f, -0.85f, 10000.0f },
        { 44100.0f, 2.0f, -0.85f, 3000.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.fs << " Hz, factor " << c.factor << ", a " << c.coefficient);
        const double w = 2.0 * 3.14159265358979323846 * (double) c.hz / (double) c.fs;

        // The cascade runs at fs / factor: its delay there, in samples of fs.
        auto cascade = std::make_unique<ChirpHighDS>();
        cascade->setNumStages (100.0f);
        cascade->setCoefficient (c.coefficient);
        const auto chirp = ImpulseResponse::record ([&] (double& s) { cascade->processMonoSample (s); }, 16384);
        const double target = (double) c.factor * ImpulseResponse::groupDelayAt (chirp, (double) c.factor * w);

        auto block = std::make_unique<ChirpFractionalDelay>();
        block->setSampleRate (c.fs);
        block->computeChirpDelay (100.0f, c.factor, c.coefficient, c.hz);
        EXPECT_EQ (block->getDelay(), (int) std::floor (target));

        const auto h = ImpulseResponse::record ([&] (double& s) { block->processMonoSample (s); }, 16000);
        EXPECT_NEAR (ImpulseResponse::groupDelayAt (h, w), target, 1e-4);
    }
}
