// Prints the text stored in its EEPROM (up to a zero byte or erased cell), then stops with
// interrupts off and the core asleep, as a program that has finished.
#include "uart.h"

#include <avr/eeprom.h>
#include <avr/interrupt.h>
#include <avr/sleep.h>

const char text[] EEMEM = "Dados da EEPROM";

int main(void) {
    uart_init();
    uart_put('[');
    for (unsigned a = 0; a < 64; ++a) {
        const unsigned char c = eeprom_read_byte((const uint8_t*)a);
        if (c == 0 || c == 0xFF) break;
        uart_put((char)c);
    }
    uart_print("]\r\n");
    while (!(UCSRA & (1 << TXC))) {
    }
    cli();
    sleep_enable();
    sleep_cpu();
    for (;;) {
    }
}
