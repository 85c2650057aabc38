/* A small host written in C, as an ERP would be: loads libkalvo_reinf.so with dlopen, finds the three entry points
   with dlsym and calls them, many with bad arguments, printing one line "<step>: <status>" per call (the module
   writes its own messages to the standard error). Run by PluginTest as a child process, with or without a display.

   Uso: plugin_c_host PLUGIN BANCO [--modal] [--nao-modal]
     BANCO      sqlite:PASTA (a folder made by the module) or a PostgreSQL conninfo
     --modal    also calls Ex_F_ApuracaoReinf modal after DBSync (only where no screen can open: it would wait)
     --nao-modal  calls Ex_F_ApuracaoReinf non-modal after DBSync

   Exit status: 0 when every step ran (whatever the statuses), 2 for a usage or set-up failure. Dying by a signal
   (an abort in the module) is what the test looks for not to happen. */

#include "host/kalvo_reinf_plugin.h"

#include <dlfcn.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char* const schemas[] = {"kalvo", "kalvo_fis", "kalvo_mat", "kalvo_ven",
                                      "kalvo_fin", "kalvo_nfe", "kalvo_pec", "kalvo_rh"};

/* The module's SQLite layout: main.db with one attached file per schema. */
static sqlite3* open_sqlite(const char* folder)
{
    char path[4096];
    char sql[4300];
    sqlite3* db = NULL;
    size_t i;
    snprintf(path, sizeof path, "%s/main.db", folder);
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, NULL) != SQLITE_OK) {
        fprintf(stderr, "plugin_c_host: não abriu %s\n", path);
        sqlite3_close(db);
        return NULL;
    }
    for (i = 0; i < sizeof schemas / sizeof schemas[0]; ++i) {
        snprintf(sql, sizeof sql, "ATTACH DATABASE '%s/%s.db' AS %s", folder, schemas[i], schemas[i]);
        if (sqlite3_exec(db, sql, NULL, NULL, NULL) != SQLITE_OK) {
            fprintf(stderr, "plugin_c_host: %s\n", sqlite3_errmsg(db));
            sqlite3_close(db);
            return NULL;
        }
    }
    return db;
}

static void step(const char* name, int status)
{
    printf("%s: %d\n", name, status);
    fflush(stdout);
}

int main(int argc, char** argv)
{
    const char* plugin;
    const char* target;
    int modal = 0, naoModal = 0, i;
    void* library;
    KalvoDBSyncFn dbSync;
    KalvoExFApuracaoReinfFn exF;
    KalvoLibExitFn libExit;
    KalvoDbHandle handle, bad;
    sqlite3* sqlite = NULL;
    PGconn* pg = NULL;
    PGconn* closed = NULL;
    int dummy = 0;

    if (argc < 3) {
        fprintf(stderr, "Uso: plugin_c_host PLUGIN BANCO [--modal] [--nao-modal]\n");
        return 2;
    }
    plugin = argv[1];
    target = argv[2];
    for (i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--modal") == 0)
            modal = 1;
        else if (strcmp(argv[i], "--nao-modal") == 0)
            naoModal = 1;
    }

    if (strncmp(target, "sqlite:", 7) == 0) {
        sqlite = open_sqlite(target + 7);
        if (!sqlite)
            return 2;
        handle.kind = KALVO_DB_SQLITE;
        handle.native = sqlite;
    } else {
        pg = PQconnectdb(target);
        if (!pg || PQstatus(pg) != CONNECTION_OK) {
            fprintf(stderr, "plugin_c_host: %s", pg ? PQerrorMessage(pg) : "sem memória\n");
            PQfinish(pg);
            return 2;
        }
        handle.kind = KALVO_DB_POSTGRESQL;
        handle.native = pg;
    }

    library = dlopen(plugin, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "plugin_c_host: dlopen: %s\n", dlerror());
        return 2;
    }
    step("dlopen", 0);
    dbSync = (KalvoDBSyncFn)dlsym(library, "DBSync");
    exF = (KalvoExFApuracaoReinfFn)dlsym(library, "Ex_F_ApuracaoReinf");
    libExit = (KalvoLibExitFn)dlsym(library, "LibExit");
    if (!dbSync || !exF || !libExit) {
        fprintf(stderr, "plugin_c_host: dlsym\n");
        return 2;
    }

    /* Bad arguments and the wrong order. */
    step("Ex_F_ApuracaoReinf antes do DBSync", exF(NULL, 1));
    step("DBSync sem handle", dbSync(NULL, NULL, NULL));
    bad.kind = 99;
    bad.native = &dummy;
    step("DBSync tipo desconhecido", dbSync(NULL, &bad, NULL));
    bad.kind = KALVO_DB_SQLITE;
    bad.native = NULL;
    step("DBSync SQLite nulo", dbSync(NULL, &bad, NULL));
    bad.kind = KALVO_DB_POSTGRESQL;
    bad.native = NULL;
    step("DBSync PostgreSQL nulo", dbSync(NULL, &bad, NULL));
    closed = PQconnectdb("host=/nonexistent-kalvo-socket-dir port=1 dbname=nada connect_timeout=1");
    bad.kind = KALVO_DB_POSTGRESQL;
    bad.native = closed;
    step("DBSync PostgreSQL fechado", dbSync(NULL, &bad, NULL));
    step("Ex_F_ApuracaoReinf sem DBSync valido", exF(NULL, 0));

    /* The real connection: bound without any screen. */
    step("DBSync", dbSync((void*)&dummy, &handle, (void*)&dummy));
    if (modal)
        step("Ex_F_ApuracaoReinf modal", exF(NULL, 1));
    if (naoModal || modal)
        step("Ex_F_ApuracaoReinf nao modal", exF(NULL, 0));
    step("DBSync de novo", dbSync(NULL, &handle, NULL));
    step("LibExit", libExit());
    step("LibExit de novo", libExit());
    step("DBSync depois do LibExit", dbSync(NULL, &handle, NULL));
    step("Ex_F_ApuracaoReinf depois do LibExit", exF(NULL, 0));
    dlclose(library);
    step("dlclose", 0);

    PQfinish(closed);
    if (pg)
        PQfinish(pg);
    if (sqlite)
        sqlite3_close(sqlite);
    return 0;
}
