// Measures its own UART pace with Timer1 at the clock / 1024 (128 us a tick at 8 MHz). Prints
// "inicio", then sends 2000 'U' and reports the ticks from the second write to the last
// ("tx N": 1998 byte times, whether or not the transmitter buffers a byte); then receives 2000
// bytes, sending each back, and reports the ticks from the first read to the last ("rx N":
// 1999 byte times while the host keeps the line busy). Built at 9600 baud.
#include "uart.h"

#include <stdint.h>

static void print_ticks(const char* name, uint16_t ticks) {
    uart_print("\r\n");
    uart_print(name);
    uart_print_number(ticks);
    uart_print("\r\n");
}

int main(void) {
    uart_init();
    TCCR1B = (1 << CS12) | (1 << CS10);
    uart_print("inicio\r\n");
    for (unsigned i = 0; i < 2000; ++i) {
        uart_put('U');
        if (i == 1) TCNT1 = 0;
    }
    print_ticks("tx ", TCNT1);
    for (unsigned i = 0; i < 2000; ++i) {
        while (!(UCSRA & (1 << RXC))) {
        }
        const char c = (char)UDR;
        if (i == 0) TCNT1 = 0;
        if (i == 1999) {
            const uint16_t ticks = TCNT1;
            uart_put(c);
            print_ticks("rx ", ticks);
            break;
        }
        uart_put(c);
    }
    for (;;) {
    }
}
