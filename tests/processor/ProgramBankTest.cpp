/*
 * Tests the program table on its own. A fixture gives the bank a critical section and seven
 * initial values, and can fill every program, set and index with a number unique to that cell, so
 * each read shows which cell it came from. The tests check that initialisation resets values,
 * active sets, preset paths and the current program. They also check that live reads and writes go
 * to the current program's active set, and that copying the active set changes only that program's
 * other set. Preset paths are kept per program and set, and out-of-range indices are ignored. Path
 * writes block on the lock the bank was given.
 */
#include "processor/ProgramBank.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>

namespace SOLMIRA_TEST_UNIT {

// The program table on its own, without parameters or engines behind it.

namespace
{
    constexpr std::array<float, Program::numValues> initialValues { 1.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };

    struct BankFixture
    {
        juce::CriticalSection lock;
        // The bank takes the lock declared just above it, so this order must stay: members are
        // built in declaration order, and the lock must exist before the bank is built.
        ProgramBank bank { lock };

        BankFixture() { bank.initialise (initialValues); }

        /** Set s of program p holds base + p + s / 10 + i / 100 at index i. */
        void fillDistinct (float base)
        {
            for (int p = 0; p < ProgramBank::numPrograms; ++p)
                for (int s = 0; s < Program::numSets; ++s)
                    for (int i = 0; i < Program::numValues; ++i)
                        bank.getProgram (p).setValue (s, i, valueAt (base, p, s, i));
        }

        // For example, valueAt (0, 2, 1, 3) = 0 + 2 + 0.1 + 0.03 ≈ 2.13. Both the writes and the
        // expectations go through this same expression, so exact float equality holds.
        static float valueAt (float base, int p, int s, int i) { return base + (float) p + 0.1f * (float) s + 0.01f * (float) i; }
    };
} // namespace

TEST (ProgramBank, InitialisedEveryProgramHoldsTheInitialValuesAndPathsWithSetALiveAndProgramZeroCurrent)
{
    BankFixture f;
    f.fillDistinct (3.0f);
    f.bank.getProgram (5).setActiveChannel (1);
    f.bank.setCurrentProgram (5);
    f.bank.setProgramPresetPath (7, 1, "Rooms/Small.zspr");

    // Before this call the table has program 5 current, program 5 on set 1, and a custom path in
    // program 7. Each of these must go back to its initial state.
    f.bank.initialise (initialValues); // again, over a table in use
    EXPECT_EQ (f.bank.getCurrentProgram(), 0);
    for (int p = 0; p < ProgramBank::numPrograms; ++p)
    {
        EXPECT_EQ (f.bank.getProgram (p).getActiveChannel(), 0) << p;
        for (int s = 0; s < Program::numSets; ++s)
        {
            EXPECT_EQ (f.bank.getProgramPresetPath (p, s), "Init.zspr") << p << " " << s;
            for (int i = 0; i < Program::numValues; ++i)
                EXPECT_EQ (f.bank.getProgram (p).getValue (s, i), initialValues[(size_t) i]) << p << " " << s << " " << i;
        }
    }
}

TEST (ProgramBank, TheLiveSetIsTheCurrentProgramsActiveSet)
{
    BankFixture f;
    f.fillDistinct (0.0f);

    for (const int program : { 0, 4, 11 })
    {
        for (const int set : { 0, 1 })
        {
            f.bank.setCurrentProgram (program);
            f.bank.getProgram (program).setActiveChannel (set);
            // The live value is read from the current program's active set. For example, program 4
            // with set 1 active gives 4 + 0.1 + 0.03 at index 3.
            EXPECT_EQ (f.bank.getLiveValue (3), BankFixture::valueAt (0.0f, program, set, 3));

            f.bank.setLiveValue (6, -1.0f);
            EXPECT_EQ (f.bank.getProgram (program).getValue (set, 6), -1.0f);
            EXPECT_EQ (f.bank.getProgram (program).getValue (1 - set, 6), BankFixture::valueAt (0.0f, program, 1 - set, 6));
            EXPECT_EQ (f.bank.getStoredProgramValue (6), -1.0f);
            // Restores the written cell so that the next pass's check of the other set still finds
            // the fill values.
            f.bank.getProgram (program).setValue (set, 6, BankFixture::valueAt (0.0f, program, set, 6));
        }
    }

    // Indices below zero or at numValues read as 0 rather than failing.
    for (const int outside : { -1, Program::numValues })
        EXPECT_EQ (f.bank.getStoredProgramValue (outside), 0.0f) << outside;
}

TEST (ProgramBank, CopyingTheLiveSetOverwritesOnlyTheOtherSetsValues)
{
    for (const int live : { 0, 1 })
    {
        SCOPED_TRACE (live);
        BankFixture f;
        f.fillDistinct (0.0f);
        f.bank.setCurrentProgram (2);
        f.bank.getProgram (2).setActiveChannel (live);
        f.bank.setProgramPresetPath (2, 0, "a.zspr");
        f.bank.setProgramPresetPath (2, 1, "b.zspr");

        f.bank.copyActiveSetOntoOther();

        for (int p = 0; p < ProgramBank::numPrograms; ++p)
            for (int s = 0; s < Program::numSets; ++s)
                for (int i = 0; i < Program::numValues; ++i)
                {
                    // After the copy, both sets of program 2 hold the live set's values. Every
                    // other program keeps its own.
                    const int from = p == 2 ? live : s; // only program 2's other set changed
                    EXPECT_EQ (f.bank.getProgram (p).getValue (s, i), BankFixture::valueAt (0.0f, p, from, i)) << p << " " << s << " " << i;
                }
        EXPECT_EQ (f.bank.getProgram (2).getActiveChannel(), live);
        // The copy moves values only: the paths and the active channel stay as they were.
        EXPECT_EQ (f.bank.getProgramPresetPath (2, 0), "a.zspr");
        EXPECT_EQ (f.bank.getProgramPresetPath (2, 1), "b.zspr");
    }
}

TEST (ProgramBank, PresetPathsBelongToOneProgramAndSetAndIndicesOutsideAreIgnored)
{
    BankFixture f;
    f.bank.setCurrentProgram (9);
    f.bank.getProgram (9).setActiveChannel (1);

    f.bank.setCurrentPresetPath ("Rooms/Small.zspr");
    EXPECT_EQ (f.bank.getCurrentPresetPath(), "Rooms/Small.zspr");
    // getPresetPath takes a set index and reads it from the current program, which here is 9.
    EXPECT_EQ (f.bank.getPresetPath (1), "Rooms/Small.zspr");
    EXPECT_EQ (f.bank.getPresetPath (0), "Init.zspr");
    for (int p = 0; p < ProgramBank::numPrograms; ++p)
        for (int s = 0; s < Program::numSets; ++s)
        {
            const auto expected = p == 9 && s == 1 ? "Rooms/Small.zspr" : "Init.zspr";
            EXPECT_EQ (f.bank.getProgramPresetPath (p, s), expected) << p << " " << s;
        }

    // The current set's path follows the program and set that are current.
    f.bank.getProgram (9).setActiveChannel (0);
    EXPECT_EQ (f.bank.getCurrentPresetPath(), "Init.zspr");

    struct Outside
    {
        int program, set;
    };
    for (const auto& o : { Outside { -1, 0 }, Outside { ProgramBank::numPrograms, 0 }, Outside { 0, -1 }, Outside { 0, Program::numSets } })
    {
        f.bank.setProgramPresetPath (o.program, o.set, "x.zspr");
        EXPECT_EQ (f.bank.getProgramPresetPath (o.program, o.set), juce::String()) << o.program << " " << o.set;
    }
    // Set index 2 lies outside the sets here, so it reads as an empty string.
    EXPECT_EQ (f.bank.getPresetPath (2), juce::String());
}

TEST (ProgramBank, PathWritesWaitForTheLockTheBankWasGiven)
{
    // The owner holds this lock while a restore changes the current program:
    // a path written meanwhile must land after it, in the program then current.
    BankFixture f;
    std::atomic<bool> written { false };
    std::thread writer;
    {
        const juce::ScopedLock held (f.lock);
        writer = std::thread ([&] {
            f.bank.setCurrentPresetPath ("late.zspr");
            written = true;
        });
        // The pause gives the writer time to reach the lock and block on it. The program change
        // below then happens before the write can land.
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        EXPECT_FALSE (written.load());
        f.bank.setCurrentProgram (3);
    }
    writer.join();
    // The write landed after the lock was released, so it went to program 3, which was current by
    // then, and not to program 0.
    EXPECT_EQ (f.bank.getProgramPresetPath (3, 0), "late.zspr");
    EXPECT_EQ (f.bank.getProgramPresetPath (0, 0), "Init.zspr");
}

} // namespace SOLMIRA_TEST_UNIT
