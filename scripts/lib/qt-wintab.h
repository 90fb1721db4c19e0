/* WinTab declarations for Qt's Windows platform plugin, which Debian's Qt source leaves out: wine's
   wintab.h (wine_wintab.h, LGPL 2.1 or later) with the few wine macros it is written against. */
#ifndef ZELTRA_WINTAB_H
#define ZELTRA_WINTAB_H
#include <windows.h>
#ifdef UNICODE
#define WINELIB_NAME_AW(name) name##W
#else
#define WINELIB_NAME_AW(name) name##A
#endif
#define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#ifndef API
#define API WINAPI
#endif
#include "wine_wintab.h"
#endif
