// SPDX-License-Identifier: GPL-3.0-or-later
/* Windows console stand-in for the VT1 compiler, run through Wine by the tests. Like the
   real compiler it reads code.vt1 from its current directory and leaves code.obj (256
   bytes; the first tells how many are used) and the listing code.prn. */
#include <stdio.h>

int main(void) {
    FILE* src = fopen("code.vt1", "rb");
    if (!src) return 1;
    fclose(src);
    FILE* obj = fopen("code.obj", "wb");
    if (!obj) return 1;
    fputc(0x80, obj);
    for (int i = 1; i < 256; ++i) fputc(0, obj);
    fclose(obj);
    FILE* prn = fopen("code.prn", "w");
    if (prn) {
        fputs("listagem\n", prn);
        fclose(prn);
    }
    return 0;
}
