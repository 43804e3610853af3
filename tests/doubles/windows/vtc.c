// SPDX-License-Identifier: GPL-3.0-or-later
/* Windows console stand-in for the C compiler front end ("VTC.EXE -c"), run through Wine by
   the tests. It copies temp.c to temp.s90 for the assembler and linker stand-ins and prints
   the success text in text mode, which the C runtime turns into CR LF line ends. */
#include <stdio.h>

int main(void) {
    FILE* in = fopen("temp.c", "rb");
    if (!in) {
        printf("\nArquivo temp.c nao encontrado\n");
        return 1;
    }
    FILE* out = fopen("temp.s90", "wb");
    if (!out) return 1;
    int c;
    while ((c = fgetc(in)) != EOF) fputc(c, out);
    fclose(in);
    fclose(out);
    printf("\nSem erros\n");
    return 0;
}
