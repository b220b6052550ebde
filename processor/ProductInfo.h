#pragma once

#include "ProductInfoValues.h" // generated from the CMake project

/** The product's identity, from the one place that defines it (the CMake
    project, which also gives it to the VST3 and AAX modules), wherever more
    than one part of the system must agree on it. */
struct ProductInfo final
{
    /** The name hosts list and every patch document carries. */
    static constexpr const char* name = SOLMIRA_PRODUCT_NAME;

    /** The product's name in folder and file names ("SolmiraHX2719"). */
    static constexpr const char* folderName = SOLMIRA_PRODUCT_FOLDER_NAME;

    /** The maker, also the top folder of every location on disk. */
    static constexpr const char* companyName = SOLMIRA_COMPANY_NAME;

    /** Major.minor.patch, as the modules report it and documents store it. */
    static constexpr const char* version = SOLMIRA_VERSION_STRING;

    /** Four-character codes of the maker and the plug-in. */
    static constexpr const char* manufacturerCode = SOLMIRA_MANUFACTURER_CODE;
    static constexpr const char* pluginCode = SOLMIRA_PLUGIN_CODE;

    /** Reverse-domain product identifier: the "deviceProductID" of every patch
        document (a preset file naming another product is not loaded), the AAX
        module's effect identifier and the modules' bundle identifier. */
    static constexpr const char* productIdentifier = SOLMIRA_PRODUCT_IDENTIFIER;
    static constexpr const char* bundleIdentifier = SOLMIRA_PRODUCT_IDENTIFIER;
};
