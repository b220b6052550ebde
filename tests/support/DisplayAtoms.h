#pragma once

#include <dlfcn.h>

/** Xvfb without a window manager has never heard of the window-manager atoms
    (WM_PROTOCOLS, WM_STATE, ...), which the framework looks up without
    creating them, so its first window fails with BadAtom. Interning them on a
    connection of our own before the framework opens the display fixes that;
    the connection is kept, since the server forgets its atoms once its last
    client has gone. Without libX11 or a display nothing happens.

    The framework installs its X error handlers only in a standalone
    application; inside a plug-in that is left to the host. A test is the
    host here, so it installs one that ignores errors as the framework's own
    does: otherwise Xlib's default handler ends the process on a harmless
    error, such as a query about a window that has just been destroyed
    (BadWindow), which ctest's parallel processes on one X server make likely. */
namespace DisplayAtoms
{
    inline int ignoreXError (void*, void*) { return 0; }

    inline bool createWindowManagerAtoms()
    {
        void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11 == nullptr)
            return false;

        using ErrorHandlerFn = int (*) (void*, void*);
        using SetErrorHandlerFn = ErrorHandlerFn (*) (ErrorHandlerFn);
        if (const auto setErrorHandler = reinterpret_cast<SetErrorHandlerFn> (dlsym (x11, "XSetErrorHandler")))
            setErrorHandler (ignoreXError);

        using OpenDisplayFn = void* (*) (const char*);
        using InternAtomFn = unsigned long (*) (void*, const char*, int);
        const auto openDisplay = reinterpret_cast<OpenDisplayFn> (dlsym (x11, "XOpenDisplay"));
        const auto internAtom = reinterpret_cast<InternAtomFn> (dlsym (x11, "XInternAtom"));
        void* display = openDisplay != nullptr ? openDisplay (nullptr) : nullptr;
        if (display == nullptr || internAtom == nullptr)
            return false;

        const char* const names[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                      "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                      "_NET_WM_STATE_HIDDEN" };
        for (const char* name : names)
            internAtom (display, name, 0 /* create it */);
        return true;
    }

    /** Runs before main, so before the framework first looks at the display. */
    inline const bool created = createWindowManagerAtoms();
} // namespace DisplayAtoms
