/* A library that takes the print system's name (libcups.so.2) but holds only the first function
 * the program looks up: a print must find it unusable as a whole and offer the PDF, and never
 * call what it did find. */
#include <stdlib.h>

void* cupsGetNamedDest(void* http, const char* name, const char* instance) {
    (void)http;
    (void)name;
    (void)instance;
    abort();
}
