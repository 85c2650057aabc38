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

   Binds the module to the host's open connection. `application` and `reserved` are accepted and ignored.
   The handle stays the host's: the module never closes it. On failure the later steps are not run. */
typedef int (*KalvoDBSyncFn)(void* application, const KalvoDbHandle* handle, void* reserved);
/* Opens the Apuração REINF screen; `modal` non-zero for a modal screen. `application` is ignored. Fails before
   DBSync and after LibExit. */
typedef int (*KalvoExFApuracaoReinfFn)(void* application, unsigned char modal);
/* Releases the module's process-wide objects. */
typedef int (*KalvoLibExitFn)(void);

#ifdef __cplusplus
}
#endif
