#pragma once

/** The two tags of the "zendraPatch" document that its readers compare (ignoring
    case); every other element is taken by its position, every attribute too. */
namespace PatchDocumentFormat
{
    constexpr const char* rootTag = "zendraPatch";
    constexpr const char* propertiesTag = "Properties";
} // namespace PatchDocumentFormat
