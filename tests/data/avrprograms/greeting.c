// Prints a greeting, then a numbered line every 50 ms: after a reset the output starts over
// with the greeting. Built at 19200 baud (greeting.hex) and at 9600 (greeting9600.hex).
#include "uart.h"

#include <util/delay.h>

int main(void) {
    uart_init();
    uart_print("Ola do AVR!\r\n");
    for (unsigned n = 1;; ++n) {
        char line[8];
        int i = sizeof line;
        line[--i] = 0;
        line[--i] = '\n';
        line[--i] = '\r';
        unsigned v = n;
        do {
            line[--i] = (char)('0' + v % 10);
            v /= 10;
        } while (v && i > 0);
        uart_print(line + i);
        _delay_ms(50);
    }
}
