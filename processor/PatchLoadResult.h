#pragma once

/** What the patch document reader reports; the editor shows a message for
    newerVersion only. 3 is not used. */
namespace PatchLoadResult
{
    enum Code : int
    {
        notLoaded = 0,
        loaded = 1,
        otherProduct = 2,
        newerVersion = 4,
        stateRestored = 5
    };
} // namespace PatchLoadResult
