#pragma once

class SpringReverb;

/** What a spring core reads once per block: each lane's ring delays and
    signed feedbacks (the StereoOn form reads one spring per channel at its
    second tap and negates the other's feedback) and the decimation factors.
    Both cores take it; lanes in the per-sample core's order (A L, B L, A R,
    B R; mono A, B). */
struct alignas (16) SpringBlockSettings // the chunked core reads its lanes as pairs
{
    int lowTap[4];
    double lowFeedback[4];
    int highTap[4];
    double highFeedback[4];
    double lowGain;
    int lowLast;
    double highGain;
    int highMask;
};

/** The spring's fast core: the per-sample core's arithmetic, stage by stage
    over a run of samples. A run goes through one stage after the other, so
    the decimated chirps see several firings at once and run them as
    overlapping chains (ChirpCascade's blocks). The loops' delay lines are read
    for the whole run before its values are stored, which keeps every sample
    exact while the run is no longer than chunkLimit(); where that leaves no
    room (loops longer than the memories), the engine runs its per-sample core
    instead, and must get the same samples bit for bit.

    The engine keeps its blocks, states and rings and passes itself in; this
    holds the scratch of one run, which no one else reads. */
class SpringReverbChunkedCore final
{
public:
    /** The longest run; the engine's rings and delay lines keep this much room
        beyond their farthest read. */
    static constexpr int maxChunk = 128;

    /** The longest run the spring's memories allow at these settings; 0 where
        the per-sample core must run. */
    static int chunkLimit (const SpringReverb& spring, const SpringBlockSettings& s) noexcept;

    /** Runs n samples of the buffers (one per channel) through the spring, in
        runs of chunkLength (from chunkLimit). */
    template <bool stereo, bool twoTimes>
    void process (SpringReverb& spring, float* const* buffers, int n, const SpringBlockSettings& s,
                  int chunkLength) noexcept;

private:
    /** A decimated chirp's schedule over a run: its firings (every `every`
        chirp samples from `first`, `count` of them). */
    struct Firings
    {
        int first, count, every;
    };
    struct FiringTrack;

    template <bool stereo, bool twoTimes>
    void runChunk (SpringReverb& e, float* const* buffers, int start, int length, const SpringBlockSettings& s) noexcept;

    // One sample's part of each pass of a run.
    template <bool stereo>
    void highLoopInput (SpringReverb& e, float* const* buffers, int start, int i, const SpringBlockSettings& s,
                        Firings& firings) noexcept;
    template <bool stereo>
    void highLoopOutput (SpringReverb& e, int i, const SpringBlockSettings& s, FiringTrack& firings) noexcept;
    template <bool stereo, bool twoTimes>
    void lowLoopInput (SpringReverb& e, int i, const SpringBlockSettings& s, Firings& firings) noexcept;
    template <bool stereo, bool twoTimes>
    void lowLoopOutput (SpringReverb& e, int i, const SpringBlockSettings& s, FiringTrack& firings) noexcept;
    template <bool stereo, bool twoTimes>
    void wetAndDry (SpringReverb& e, float* const* buffers, int start, int i) noexcept;

    /** One chunk's values per sample. A sample's lanes are in pair order:
        stereo A L, A R, B L, B R; mono A, B (then two unused). */
    struct Chunk
    {
        using Lanes = double[4];

        /** Rows a band filter reads and writes over a run, with room in front
            for its past: up to ten rows, or six taken every second row; and
            one row after it, since the two-times output lowpass, which takes
            every second row from row 1, hands its past back from one row
            past the run's end. */
        template <int rowsPerSample, int width = 4>
        struct Column
        {
            static constexpr int past = 12;
            alignas (16) double rows[past + rowsPerSample * maxChunk + 1][width];

            double* at (int row) noexcept { return rows[past + row]; }
        };

        float lfoA[maxChunk], lfoB[maxChunk];
        double dry[2][maxChunk];
        int ringPosition[maxChunk];
        alignas (16) Lanes lowState[maxChunk + 1];  // each low loop's feedback value entering a sample: [0] before the chunk
        alignas (16) Lanes highState[maxChunk + 1]; // each high loop's, likewise
        alignas (16) Lanes highValue[maxChunk + 1]; // highLoopValue after each sample: [0] before the chunk
        alignas (16) Lanes upperBand[maxChunk];     // a high loop above 10 kHz, after the band's delay
        Column<1> highInput;           // a high loop after its highpass, into both halves of the band split
        Column<1> highBand;            // below 10 kHz, through the chirp (kept where it fired)
        Column<1> upperHalf;           // above 10 kHz, after the split's first highpass
        Column<1> upperSplit;          // and its second
        Column<1> highOutput;          // the chirped band after the split's second lowpass
        Column<1> lowInput;            // a low loop after its highpass
        Column<1> resampled;           // the two-times path's input lowpass
        Column<2> stuffed;             // at twice the rate, every second sample zero
        Column<2> lowChirp;            // a low loop through its chirp (twice per sample on the two-times path)
        Column<2> interpolated;        // the two-times path's output lowpass
        Column<1> lowValue;            // a low loop's output
        Column<1, 2> direct;           // per channel: the low loops through the resonances
        Column<1, 2> heard;            // and the output lowpass
    };

    Chunk chunk;
};
