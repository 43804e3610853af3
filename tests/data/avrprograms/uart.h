// The UART helpers the test programs share: 8N1 at BAUD, transmitter and receiver on.
#pragma once

#include <avr/io.h>

#ifndef BAUD
#define BAUD 19200UL
#endif

static inline void uart_init(void) {
    // Integer division truncates: with F_CPU at 8 MHz and 19200 baud, 8000000 / 307200 is 26, so
    // UBRR is 25; at 9600 baud it is 51.
    const unsigned ubrr = (unsigned)(F_CPU / (16UL * BAUD) - 1);
    UBRRH = (unsigned char)(ubrr >> 8);
    UBRRL = (unsigned char)ubrr;
    UCSRB = (1 << RXEN) | (1 << TXEN);
    // URSEL set makes this write reach UCSRC rather than UBRRH; UCSZ1 and UCSZ0 select 8 data
    // bits.
    UCSRC = (1 << URSEL) | (1 << UCSZ1) | (1 << UCSZ0);
}

static inline void uart_put(char c) {
    while (!(UCSRA & (1 << UDRE))) {
    }
    UDR = (unsigned char)c;
}

static inline void uart_print(const char* s) {
    while (*s)
        uart_put(*s++);
}

static inline void uart_print_number(unsigned v) {
    char digits[6];
    int i = sizeof digits;
    digits[--i] = 0;
    do {
        digits[--i] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    uart_print(digits + i);
}
