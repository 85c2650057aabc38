#pragma once
/* The three entry points of the plug-in libkalvo_reinf.so, as a host declares them (C linkage).
   Call order: DBSync (before the first screen; again to rebind), Ex_F_ApuracaoReinf (any number of times),
   LibExit (once, before dlclose). All on the host's user-interface thread. */

#include "db/KalvoDbHandle.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Binds the module to the host's open connection. `application` and `reserved` are accepted and ignored.
   The handle stays the host's: the module never closes it. A failure propagates as a C++ exception whose
   what() is the Portuguese message; the later steps are not run. */
typedef void (*KalvoDBSyncFn)(void* application, const KalvoDbHandle* handle, void* reserved);
/* Opens the Apuração REINF screen; `modal` non-zero for a modal screen. `application` is ignored. */
typedef void (*KalvoExFApuracaoReinfFn)(void* application, unsigned char modal);
/* Releases the module's process-wide objects. */
typedef void (*KalvoLibExitFn)(void);

#ifdef __cplusplus
}
#endif
