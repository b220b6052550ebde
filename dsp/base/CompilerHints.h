#pragma once

/** Hints that only some compilers understand, empty on the others. None of
    them changes the arithmetic: unrolling keeps every operation and its order. */

#define SOLMIRA_PRAGMA(text) _Pragma (#text)

// Unrolls the loop that follows n times.
#if defined (__clang__)
 #define SOLMIRA_UNROLL(n) SOLMIRA_PRAGMA (unroll n)
#elif defined (__GNUC__)
 #define SOLMIRA_UNROLL(n) SOLMIRA_PRAGMA (GCC unroll n)
#else
 #define SOLMIRA_UNROLL(n)
#endif

// A rarely taken path, kept out of line so it does not crowd the hot loop.
#if defined (__GNUC__) || defined (__clang__)
 #define SOLMIRA_COLD_PATH __attribute__ ((noinline, cold))
#elif defined (_MSC_VER)
 #define SOLMIRA_COLD_PATH __declspec (noinline)
#else
 #define SOLMIRA_COLD_PATH
#endif
