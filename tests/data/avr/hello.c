/* Prints a greeting on the UART at 19200 baud (8 MHz clock) once a second. */
#include <avr/io.h>
#include <avr/pgmspace.h>
#include <util/delay.h>

static const char greeting[] PROGMEM = "Ola do Vortan!\r\n";

static void put(char c) {
    while (!(UCSRA & _BV(UDRE)))
        ;
    UDR = c;
}

int main(void) {
    UBRRH = 0;
    UBRRL = F_CPU / 16 / 19200 - 1;
    UCSRB = _BV(TXEN) | _BV(RXEN);
    UCSRC = _BV(URSEL) | _BV(UCSZ1) | _BV(UCSZ0);
    for (;;) {
        for (const char* p = greeting; pgm_read_byte(p); ++p)
            put(pgm_read_byte(p));
        _delay_ms(1000);
    }
}
