/* A host program built against the installed library the ordinary way:
 * `cc host.c $(pkg-config --cflags --libs tarvexdll)`. It runs the main job:
 * connect to a laboratory database, set the export folder, export one report
 * as a PDF, and prints the answers.
 * Usage: installed_host DATABASE PDF_FOLDER REPORT_NO */
#include <stdio.h>
#include <string.h>

#include <tarvexdll.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s DATABASE PDF_FOLDER REPORT_NO\n", argv[0]);
        return 2;
    }
    char connection[4096];
    char params[4096];
    snprintf(connection, sizeof connection, "Provider=SQLite;Data Source=%s", argv[1]);
    snprintf(params, sizeof params, "<EXPORTPDFPATH>%s</EXPORTPDFPATH><LOGINUSRNA>host</LOGINUSRNA>", argv[2]);

    if (f_lisinit(connection, "", "") != 0) {
        fprintf(stderr, "f_lisinit failed\n");
        return 1;
    }
    f_setsysparm(params);
    const int pages = f_tarvex(argv[3], 1802);
    printf("f_tarvex %s 1802 = %d\n", argv[3], pages);
    printf("func_calc 1+2*3 = %s\n", func_calc("1+2*3"));
    return pages > 0 ? 0 : 1;
}
