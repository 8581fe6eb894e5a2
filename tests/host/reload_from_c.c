/* A host written in C that closes the library and opens it again, as a
 * program that loads it only while it prints. After an export on the host's
 * thread, dlclose must unload the library (dlopen with RTLD_NOLOAD no longer
 * finds it), and the library opened again must start as on its first load:
 * no connection, so a job before f_lisinit answers what it answered then.
 * Usage: test_host_c_reload LIBRARY SAMPLE_DATABASE */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "host/exports.h"

typedef __typeof__(&f_lisinit) lisinit_fn;
typedef __typeof__(&f_setsysparm) setsysparm_fn;
typedef __typeof__(&f_tarvex) tarvex_fn;
typedef __typeof__(&func_calc) calc_fn;

struct library {
    void* handle;
    lisinit_fn lisinit;
    setsysparm_fn setsysparm;
    tarvex_fn tarvex;
    calc_fn calc;
};

static int failures = 0;

static void fail(const char* what) {
    fprintf(stderr, "%s\n", what);
    ++failures;
}

static int open_library(const char* path, struct library* lib) {
    lib->handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (lib->handle == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 0;
    }
    lib->lisinit = (lisinit_fn)dlsym(lib->handle, "f_lisinit");
    lib->setsysparm = (setsysparm_fn)dlsym(lib->handle, "f_setsysparm");
    lib->tarvex = (tarvex_fn)dlsym(lib->handle, "f_tarvex");
    lib->calc = (calc_fn)dlsym(lib->handle, "func_calc");
    if (!lib->lisinit || !lib->setsysparm || !lib->tarvex || !lib->calc) {
        fprintf(stderr, "dlsym: %s\n", dlerror());
        return 0;
    }
    return 1;
}

static void close_library(const char* path, struct library* lib, const char* after) {
    if (dlclose(lib->handle) != 0) {
        fprintf(stderr, "dlclose: %s\n", dlerror());
        ++failures;
    }
    void* still = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (still != NULL) {
        fprintf(stderr, "the library stays loaded after dlclose (%s)\n", after);
        ++failures;
        dlclose(still);
    }
}

static int copy_file(const char* from, const char* to) {
    FILE* in = fopen(from, "rb");
    FILE* out = fopen(to, "wb");
    int ok = in != NULL && out != NULL;
    char buf[65536];
    size_t n;
    while (ok && (n = fread(buf, 1, sizeof buf, in)) > 0) ok = fwrite(buf, 1, n, out) == n;
    if (in) fclose(in);
    if (out && fclose(out) != 0) ok = 0;
    return ok;
}

/* The main job on the copy of the sample database: connect, export one
 * report as PDF (templates, code-page texts, pictures), evaluate. */
static void main_job(struct library* lib, const char* connection, const char* params) {
    if (lib->lisinit(connection, "", "") != 0) fail("f_lisinit failed");
    lib->setsysparm(params);
    const int pages = lib->tarvex("2612010001", 1802);
    if (pages < 1) {
        fprintf(stderr, "f_tarvex 2612010001 1802 = %d\n", pages);
        ++failures;
    }
    if (strcmp(lib->calc("1+2*3"), "7") != 0) fail("func_calc 1+2*3 is not 7");
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s LIBRARY SAMPLE_DATABASE\n", argv[0]);
        return 2;
    }
    const char* path = argv[1];
    char dir[] = "/tmp/tarvex-reload-XXXXXX";
    if (mkdtemp(dir) == NULL) {
        perror("mkdtemp");
        return 1;
    }
    char host[512], root[512], db[512], pdf[512], ini[600], connection[1024], params[1024];
    snprintf(host, sizeof host, "%s/host", dir);
    snprintf(root, sizeof root, "%s/root", dir);
    snprintf(db, sizeof db, "%s/lis.db", dir);
    snprintf(pdf, sizeof pdf, "%s/pdf", dir);
    snprintf(ini, sizeof ini, "%s/config.ini", host);
    mkdir(host, 0700);
    mkdir(root, 0700);
    if (!copy_file(argv[2], db)) {
        fprintf(stderr, "cannot copy %s\n", argv[2]);
        return 1;
    }
    /* A job's reconnect before any f_lisinit builds its connection from
     * config.ini: here one that names a database file that is not there, so
     * it fails at once and the same way on every load. */
    FILE* f = fopen(ini, "w");
    if (f == NULL) return 1;
    fprintf(f, "[lisdb]\r\nProvider=SQLite\r\nservername=%s/missing.db\r\n", dir);
    fclose(f);
    setenv("TARVEX_HOST_DIR", host, 1);
    setenv("TARVEX_ROOT", root, 1);
    setenv("TARVEX_KEYS", "none", 1);
    snprintf(connection, sizeof connection, "Provider=SQLite;Data Source=%s", db);
    snprintf(params, sizeof params, "<EXPORTPDFPATH>%s</EXPORTPDFPATH><LOGINUSRNA>host</LOGINUSRNA>", pdf);

    struct library lib;
    if (!open_library(path, &lib)) return 1;
    const int first_answer = lib.tarvex("2612010001", 1802);
    if (first_answer >= 0) {
        fprintf(stderr, "a job before f_lisinit answered %d on the first load\n", first_answer);
        ++failures;
    }
    main_job(&lib, connection, params);
    close_library(path, &lib, "after the main job");

    /* Opened again: the connection of the first load is gone with it. */
    if (!open_library(path, &lib)) return 1;
    const int again = lib.tarvex("2612010001", 1802);
    if (again != first_answer) {
        fprintf(stderr, "a job before f_lisinit answered %d after a reload, %d on the first load\n", again,
                first_answer);
        ++failures;
    }
    main_job(&lib, connection, params);
    close_library(path, &lib, "after the second load");

    if (failures == 0) {
        char command[600];
        snprintf(command, sizeof command, "rm -rf '%s'", dir);
        if (system(command) != 0) fprintf(stderr, "%s left behind\n", dir);
    }
    printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
