#pragma once
/* The three entry points of the plug-in libkalvo_reinf.so, as a host declares them (C linkage).
   Call order: DBSync (before the first screen; again to rebind), Ex_F_ApuracaoReinf (any number of times),
   LibExit (once, before dlclose). All on the host's user-interface thread. */

#include "db/KalvoDbHandle.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Each entry point returns 0 on success and 1 on failure; no C++ exception leaves the library. A failure's
   Portuguese message is written to the standard error as "Kalvo Reinf (<entry point>): <message>".
   Loading the library creates nothing of Qt and needs no display: the screens start (a QApplication is created
   when the host has none) at the first Ex_F_ApuracaoReinf, or at DBSync when the host already has a QApplication.

   Binds the module to the host's open connection and takes the session parameters the host left for this
   connection in kalvo.kalvo_session; needs no display. `application` and `reserved` are accepted and ignored.
   The handle stays the host's: the module never closes it. Fails on a null handle, an unknown kind, a null
   connection or a PostgreSQL connection that is not open, and after LibExit. */
typedef int (*KalvoDBSyncFn)(void* application, const KalvoDbHandle* handle, void* reserved);
/* Opens the Apuração REINF screen; `modal` non-zero for a modal screen. `application` is ignored. Fails before
   DBSync, after LibExit, and when there is no display to open it on (neither DISPLAY, WAYLAND_DISPLAY nor
   QT_QPA_PLATFORM set, or a display that does not answer): the message says which. */
typedef int (*KalvoExFApuracaoReinfFn)(void* application, unsigned char modal);
/* Releases the module's process-wide objects; 0 also when there was nothing to release (a second call). */
typedef int (*KalvoLibExitFn)(void);

#ifdef __cplusplus
}
#endif
