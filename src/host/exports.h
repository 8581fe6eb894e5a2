#pragma once
/* Every function the library exports, with its C signature. This header is the
 * contract with the host programs: it compiles as C and as C++, and a test
 * checks that the library exports exactly the functions declared here (and that
 * libtarvexdll.map lists the same names).
 *
 * Conventions: text arguments are zero-terminated 8-bit strings in the system
 * code page (TARVEX_CODEPAGE, default GBK); a null pointer counts as an empty
 * text. Text results point into a buffer the library keeps for that export: the
 * text stays valid until the same export is called again or the library is
 * unloaded; the host never frees it. No export lets an exception escape. */

#ifdef __cplusplus
#include "host/export.h"
#define TARVEX_API TARVEX_EXPORT
#else
#define TARVEX_API extern __attribute__((visibility("default")))
#endif

/* Initialisation */

/* Sets the host folder (the program's folder: config.ini, the print log and the
 * database script file live there) and connects. A blank connection string
 * reuses the last one, or builds one from config.ini. 0 connected, -1 failed
 * (the print log says why). The third text is ignored. */
TARVEX_API int f_lisinit(const char* connection_string, const char* printer_name,
                         const char* reserved);
/* Does nothing but create the data module; always 0. */
TARVEX_API int f_lisunint(void);

/* Settings */

/* Tagged text: EXPORTPICPATH, EXPORTPDFPATH, LOGINUSRNA, LOGPATH set job state;
 * the whole text is kept for NEW_SP and REPORTINFO_EXPARM. Always 0. */
TARVEX_API int f_setsysparm(const char* tagged_text);
/* The report heading (单位名称, 医院名称); a blank title restores the heading
 * of the database. Always 0. */
TARVEX_API int f_changetitle(const char* title);
/* Stores a report mode number; 0. */
TARVEX_API int f_changerptmode(int mode);
/* "1" or "2": report mode; another non-blank text: the style-rule name. */
TARVEX_API void pro_changereportstyle(const char* style);

/* Evaluation */

/* Value of a report expression against the report variables as text, at most
 * 255 bytes; empty when it cannot be evaluated. */
TARVEX_API const char* func_calc(const char* expression);

/* Value of an arithmetic expression; 0 on any error and when the value does
 * not fit a double. */
TARVEX_API double func_evaluate2val(const char* expression);
