/* Stands in for libdvdcss, which libdvdread loads by name to decrypt a disc: it
   says so on standard output when it is loaded. */
#include <stdio.h>

__attribute__((constructor)) static void loaded(void) {
    fputs("libdvdcss loaded\n", stdout);
    fflush(stdout);
}
