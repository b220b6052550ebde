#pragma once

/*  The one record of the older plug-in format's bank files that JUCE's VST3
    wrapper reads and writes when it stands in for an older plug-in: a bank
    stored as one opaque chunk. Written here from the published layout of
    those files (big-endian 32-bit fields, a 160-byte header, then the chunk),
    so the wrapper can be built with its older-format identifiers without the
    older SDK. The wrapper includes this file inside a namespace of its own,
    so it must not include anything itself. */

struct fxBank
{
    int chunkMagic;    // 'CcnK'
    int byteSize;      // size of the bank after this field
    int fxMagic;       // 'FBCh': a chunk bank
    int version;       // 1 or 2
    int fxID;          // the plug-in's four-character code
    int fxVersion;     // the plug-in's version
    int numPrograms;
    char future[128];  // reserved, zero

    union
    {
        struct
        {
            int size;      // length of chunk in bytes
            char chunk[8]; // the chunk; it runs on past this struct
        } data;
    } content;
};

static_assert (sizeof (int) == 4, "the bank fields are 32-bit");
static_assert (sizeof (fxBank) >= 160, "the wrapper writes the 160-byte bank header from this record");
