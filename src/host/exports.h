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

/* Evaluation */

/* Value of an arithmetic expression; 0 on any error and when the value does
 * not fit a double. */
TARVEX_API double func_evaluate2val(const char* expression);
