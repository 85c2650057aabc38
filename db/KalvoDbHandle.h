#pragma once
/* The connection the host hands to the module (DBSync). The module adopts `native` and never closes it:
   the host keeps ownership of the sqlite3* or PGconn* for the whole life of the process. Usable from C. */

#define KALVO_DB_SQLITE 1
#define KALVO_DB_POSTGRESQL 2

typedef struct KalvoDbHandle {
    int kind;     /* KALVO_DB_SQLITE or KALVO_DB_POSTGRESQL */
    void* native; /* sqlite3* or PGconn* */
} KalvoDbHandle;
