/* getdate() for a SQLite database opened through the SQLite ODBC driver
 * (its LoadExt key): the server clock the library's statements ask for, as
 * SQL Server and the embedded backend answer it, local time with
 * milliseconds. */
#include <sqlite3ext.h>
#include <stdio.h>
#include <time.h>

SQLITE_EXTENSION_INIT1

static void getdate(sqlite3_context* context, int argc, sqlite3_value** argv) {
    (void)argc;
    (void)argv;
    struct timespec now;
    struct tm local;
    char text[64];
    clock_gettime(CLOCK_REALTIME, &now);
    localtime_r(&now.tv_sec, &local);
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03ld", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, now.tv_nsec / 1000000);
    sqlite3_result_text(context, text, -1, SQLITE_TRANSIENT);
}

__attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    (void)error;
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_function(db, "getdate", 0, SQLITE_UTF8, NULL, getdate, NULL, NULL);
}
