// Toggles PB0 (an LED on the board) every 100 ms in a busy delay loop: the core never sleeps.
#include <avr/io.h>
#include <util/delay.h>

int main(void) {
    DDRB = 1 << PB0;
    for (;;) {
        PORTB ^= 1 << PB0;
        _delay_ms(100);
    }
}
