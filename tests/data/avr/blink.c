/* Blinks an LED on PB0 twice a second. */
#include <avr/io.h>
#include <util/delay.h>

int main(void) {
    DDRB |= _BV(PB0);
    for (;;) {
        PORTB ^= _BV(PB0);
        _delay_ms(250);
    }
}
