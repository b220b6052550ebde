#pragma once

/** The product's identity where more than one part of the system must agree on it. */
struct ProductInfo final
{
    /** Reverse-domain product identifier: the "deviceProductID" of every patch
        document (a preset file naming another product is not loaded) and the
        AAX module's effect identifier. */
    static constexpr const char* productIdentifier = "com.example.zendra.solmirahx2719";
};
