/* A host written in C: loads the library at run time, as the laboratory
 * programs do, and calls func_evaluate2val through the declared signature.
 * Usage: test_host_c LIBRARY */
#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "host/exports.h"

/* The pointer type comes from the declaration, so a signature change in
 * exports.h that this host does not follow fails to compile. */
typedef __typeof__(&func_evaluate2val) evaluate_fn;

struct value_case {
    const char* expression;
    double expected;
};

static const struct value_case cases[] = {
    {"1+2*3", 7.0},
    {"10-2-3", 5.0},
    {"8/4/2", 1.0},
    {"(1+2)*3+4", 13.0},
    {"-2^2", -4.0},
    {"2^-1", 0.5},
    {"SQRT( 16 )", 4.0},
    {"max(1,min(2,5),0)", 2.0},
    {"(5.2-1.3-1.8/2.2)", 5.2 - 1.3 - 1.8 / 2.2},
    /* failures and values a double cannot hold answer 0 */
    {"1/0", 0.0},
    {"(1+2", 0.0},
    {"foo(2)", 0.0},
    {"", 0.0},
    {"exp(1000)", 0.0},
    {"-10^400", 0.0},
    {"exp(709)", 8.218407461554972e307},
    /* GBK text: 中文 and a full-width digit are no part of an expression */
    {"2*\xD6\xD0\xCE\xC4", 0.0},
    {"\xA3\xB1+1", 0.0},
    /* a GBK character whose second byte is '^' must not be read as a power */
    {"2\x81\x5E" "2", 0.0},
};

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    evaluate_fn evaluate = (evaluate_fn)dlsym(library, "func_evaluate2val");
    if (evaluate == NULL) {
        fprintf(stderr, "dlsym func_evaluate2val: %s\n", dlerror());
        return 1;
    }

    int failures = 0;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const double got = evaluate(cases[i].expression);
        const double want = cases[i].expected;
        const double tolerance = 1e-12 * (fabs(want) > 1.0 ? fabs(want) : 1.0);
        if (!(fabs(got - want) <= tolerance)) {
            fprintf(stderr, "func_evaluate2val(\"%s\") = %.17g, expected %.17g\n",
                    cases[i].expression, got, want);
            ++failures;
        }
    }
    if (evaluate(NULL) != 0.0) {
        fprintf(stderr, "func_evaluate2val(NULL) is not 0\n");
        ++failures;
    }
    if (dlclose(library) != 0) {
        fprintf(stderr, "dlclose: %s\n", dlerror());
        ++failures;
    }
    printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
