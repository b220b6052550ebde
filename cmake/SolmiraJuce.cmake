# JUCE's module targets add their sources to whatever links them, so a JUCE
# library links them PRIVATE and passes their include directories and its
# definitions on, for its users to compile against the same configuration.
function(solmira_export_juce_configuration target)
    target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/SolmiraJuceCorrections.cmake)

# Names on disk and values from the environment are bytes, and JUCE 7.0.5's
# UTF-8 string constructor overruns the heap on bytes that are not UTF-8: its
# directory iterator (every framework listing: the save browser, the factory
# copy, the font folders) leaves such names out, since no juce::File could
# open them anyway; paths from HOME, TMPDIR and JUCE_FONT_PATH are taken only
# when well-formed, and the user's folder names file only when it is a small
# regular file (never waiting on a FIFO). An empty HOME is unset (the password
# database's home), never the file system's root; a HOME that is not UTF-8
# gives no home and no user folders.
solmira_correct_juce_source(juce_core native/juce_linux_CommonFile.cpp
[=[namespace juce
{

bool File::copyInternal]=]
[=[#include "processor/WellFormedUtf8.h"

namespace juce
{

bool File::copyInternal]=])
solmira_correct_juce_source(juce_core native/juce_linux_CommonFile.cpp
[=[                if (fnmatch (wildcardUTF8, de->d_name, FNM_CASEFOLD) == 0)]=]
[=[                if (::WellFormedUtf8::isWellFormed (de->d_name)
                     && fnmatch (wildcardUTF8, de->d_name, FNM_CASEFOLD) == 0)]=])
solmira_correct_juce_source(juce_core native/juce_linux_Files.cpp
[=[namespace juce
{
]=]
[=[#include "processor/WellFormedUtf8.h"

namespace juce
{

static const char* wellFormedOrNull (const char* bytes) noexcept
{
    return ::WellFormedUtf8::isWellFormed (bytes) ? bytes : nullptr;
}

// The user's folder names, read only from a regular file of at most 64 KiB
// that is well-formed UTF-8, and never waiting on a FIFO put in its place.
static void readUserDirsFile (StringArray& lines)
{
    constexpr ssize_t maxBytes = 65536;
    const auto path = File ("~/.config/user-dirs.dirs").getFullPathName();
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;

    struct stat info;
    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size <= maxBytes)
    {
        HeapBlock<char> buffer ((size_t) maxBytes + 1);
        ssize_t total = 0;
        for (ssize_t n; total <= maxBytes && (n = ::read (fd, buffer + total, (size_t) (maxBytes + 1 - total))) > 0;)
            total += n;

        if (total <= maxBytes && ::WellFormedUtf8::isWellFormed (buffer, (size_t) total))
            lines.addLines (String (CharPointer_UTF8 (buffer.get()), CharPointer_UTF8 (buffer + total)));
    }
    ::close (fd);
}
]=])
solmira_correct_juce_source(juce_core native/juce_linux_Files.cpp
[=[    StringArray confLines;
    File ("~/.config/user-dirs.dirs").readLines (confLines);]=]
[=[    // Without a home the user has none of these folders, rather than
    // folders at the file system's root.
    if (File::getSpecialLocation (File::userHomeDirectory) == File())
        return {};

    StringArray confLines;
    readUserDirsFile (confLines);]=])
solmira_correct_juce_source(juce_core native/juce_linux_Files.cpp
[=[            if (const char* homeDir = getenv ("HOME"))
                return File (CharPointer_UTF8 (homeDir));

            if (auto* pw = getpwuid (getuid()))
                return File (CharPointer_UTF8 (pw->pw_dir));

            return {};]=]
[=[            if (const char* homeDir = getenv ("HOME"); homeDir != nullptr && *homeDir != 0)
            {
                if (auto* path = wellFormedOrNull (homeDir); path != nullptr && *path == '/')
                    return File (CharPointer_UTF8 (path));

                return {};
            }

            if (auto* pw = getpwuid (getuid()))
                if (auto* path = wellFormedOrNull (pw->pw_dir); path != nullptr && *path == '/')
                    return File (CharPointer_UTF8 (path));

            return {};]=])
solmira_correct_juce_source(juce_core native/juce_linux_Files.cpp
[=[            if (const char* tmpDir = getenv ("TMPDIR"))
                return File (CharPointer_UTF8 (tmpDir));]=]
[=[            if (auto* tmpDir = wellFormedOrNull (getenv ("TMPDIR")); tmpDir != nullptr && *tmpDir == '/')
                return File (CharPointer_UTF8 (tmpDir));]=])
solmira_correct_juce_source(juce_graphics native/juce_linux_Fonts.cpp
[=[    fontDirs.addTokens (String (CharPointer_UTF8 (getenv ("JUCE_FONT_PATH"))), ";,", "");]=]
[=[    if (auto* path = getenv ("JUCE_FONT_PATH"); path != nullptr && ::WellFormedUtf8::isWellFormed (path))
        fontDirs.addTokens (String (CharPointer_UTF8 (path)), ";,", "");]=])
solmira_correct_juce_source(juce_graphics native/juce_linux_Fonts.cpp
[=[namespace juce
{

static std::unique_ptr<XmlElement> findFontsConfFile()]=]
[=[#include "processor/WellFormedUtf8.h"

namespace juce
{

static std::unique_ptr<XmlElement> findFontsConfFile()]=])

# The VST3 wrapper registers the host's run loop once per open view (a
# multiset, since hosts such as Ardour and JUCE's own hand every window the same
# one) but erased it by value when a view closed, dropping every other open
# view's registration: the remaining editors stopped repainting and taking
# clicks. A closing view now takes away its own registration only.
solmira_correct_juce_source(juce_audio_plugin_client VST3/juce_VST3_Wrapper.cpp
[=[            refreshAttachedEventLoop ([this, runLoop] { hostRunLoops.erase (runLoop); });]=]
[=[            refreshAttachedEventLoop ([this, runLoop]
            {
                if (const auto registration = hostRunLoops.find (runLoop); registration != hostRunLoops.end())
                    hostRunLoops.erase (registration);
            });]=])
# The copied wrapper reaches the module header through the include path (the
# original file, which includes the plug-in filter header itself); its own
# second include of the copy's filter header would define it twice with
# clang, which tells the two files apart.
solmira_correct_juce_source(juce_audio_plugin_client utility/juce_IncludeModuleHeaders.h
[=[#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include "juce_CreatePluginFilter.h"]=]
[=[#include <juce_audio_plugin_client/juce_audio_plugin_client.h>]=])

# JUCE's modules, compiled once into one static library that the plug-in
# modules, the tests and the benchmarks all link.
add_library(solmira_juce STATIC)

target_link_libraries(solmira_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_audio_devices
        juce::juce_gui_extra
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS # Debian's JUCE decodes images with the system libpng/libjpeg
    PUBLIC
        juce::juce_recommended_config_flags)

target_compile_definitions(solmira_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1)
solmira_export_juce_configuration(solmira_juce)

# The corrected framework sources include the project's own checks.
target_include_directories(solmira_juce PRIVATE ${CMAKE_SOURCE_DIR})
solmira_build_corrected_juce_modules()

# PRIVATE links of a static library still reach its consumers' link lines
# (X11, freetype, png/jpeg, alsa), without recompiling the module sources.

set_target_properties(solmira_juce PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
