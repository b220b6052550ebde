#include "processor/PatchDocumentInput.h"
#include "tests/support/HostileDocuments.h"
#include <benchmark/benchmark.h>

// The guarded parser over the worst-case documents (tests/support/HostileDocuments.h):
// each must be parsed or refused in well under 50 ms, whatever its kind, up to
// the size cap. Run:
//   build/bench/solmira_bench --benchmark_filter=PatchDocumentParse

namespace
{
    void parseWorstCase (benchmark::State& state, const HostileDocuments::Case& c)
    {
        bool parsed = false;
        for (auto _ : state)
        {
            auto document = PatchDocumentInput::parseBytes (c.text.data(), c.text.size());
            parsed = document != nullptr;
            benchmark::DoNotOptimize (document);
        }

        state.counters["bytes"] = (double) c.text.size();
        state.counters["parsed"] = parsed ? 1.0 : 0.0;
        if (parsed != c.accepted)
            state.SkipWithError ("outcome differs from the table");
    }

    // The table's documents repeat their names from one run to the next, so
    // after the first run the framework finds them in its pool of names; here
    // every run brings names it has not seen, as a new hostile file would.
    void parseFreshNames (benchmark::State& state)
    {
        int run = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            const auto text = HostileDocuments::attributesAtLimit ("s" + std::to_string (run++) + "_");
            state.ResumeTiming();
            auto document = PatchDocumentInput::parseBytes (text.data(), text.size());
            if (document == nullptr)
                state.SkipWithError ("refused");
            benchmark::DoNotOptimize (document);
        }
    }
    BENCHMARK (parseFreshNames)->Name ("PatchDocumentParse/attribute limit with names never seen")->Unit (benchmark::kMillisecond)->Iterations (20);

    const bool registered = []
    {
        static const auto cases = HostileDocuments::worstCases();
        for (const auto& c : cases)
            benchmark::RegisterBenchmark (("PatchDocumentParse/" + c.name).c_str(), parseWorstCase, c)
                ->Unit (benchmark::kMillisecond)
                ->MinTime (0.2);
        return true;
    }();
} // namespace
