/*
 * Checks the CPU feature detection against the flags Linux lists in /proc/cpuinfo, and checks that
 * nested ScopedBaseline objects switch useAvx off and restore it as each leaves scope.
 */
#include "dsp/base/CpuFeatures.h"
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{
// The kernel's own answer, where Linux publishes it: "avx" among the flags.
bool procCpuInfoSaysAvx (bool& known)
{
    std::ifstream info ("/proc/cpuinfo");
    std::string line;
    while (std::getline (info, line))
    {
        // rfind from position 0 is a prefix test, so only lines beginning with "flags" are read.
        if (line.rfind ("flags", 0) != 0)
            continue;
        known = true;
        // With no colon, find gives npos and npos + 1 wraps to 0, so the whole line is scanned.
        std::istringstream words (line.substr (line.find (':') + 1));
        std::string word;
        while (words >> word)
            if (word == "avx")
                return true;
        // Only the first flags line is consulted; later processors' lines are not compared.
        return false;
    }
    known = false;
    return false;
}
} // namespace

TEST (CpuFeatures, DetectionAgreesWithTheOperatingSystem)
{
    bool known = false;
    const bool osSaysAvx = procCpuInfoSaysAvx (known);
    // Without a flags line, known stays false and there is nothing to compare with.
    if (! known)
        GTEST_SKIP() << "no /proc/cpuinfo flags to compare with";
#if SOLMIRA_USE_AVX_KERNELS
    EXPECT_EQ (CpuFeatures::cpuHasAvx(), osSaysAvx);
#else
    EXPECT_FALSE (CpuFeatures::cpuHasAvx()) << "a build without AVX kernels must never choose them";
#endif
}

TEST (CpuFeatures, ForcingTheBaselineTurnsTheKernelsOffAndBack)
{
    // An outer ScopedBaseline (false) makes the starting state not depend on the environment;
    // under it useAvx must follow cpuHasAvx.
    const CpuFeatures::ScopedBaseline fromHere (false); // whatever the environment says
    ASSERT_EQ (CpuFeatures::useAvx(), CpuFeatures::cpuHasAvx());
    {
        const CpuFeatures::ScopedBaseline baseline;
        EXPECT_FALSE (CpuFeatures::useAvx());
        {
            const CpuFeatures::ScopedBaseline nested (false);
            EXPECT_EQ (CpuFeatures::useAvx(), CpuFeatures::cpuHasAvx());
        }
        EXPECT_FALSE (CpuFeatures::useAvx());
    }
    EXPECT_EQ (CpuFeatures::useAvx(), CpuFeatures::cpuHasAvx());
}
