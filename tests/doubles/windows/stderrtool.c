// SPDX-License-Identifier: GPL-3.0-or-later
/* Windows console tool that writes a line to standard output and one to standard error,
   for checking that a tool's text holds both and nothing from Wine. */
#include <stdio.h>

int main(void) {
    printf("saida\n");
    fflush(stdout);
    fprintf(stderr, "aviso\n");
    return 0;
}
