// Counts its starts in EEPROM byte 0 (an erased cell counts as 0): stores the count plus one,
// then prints "boot N" with the count before this start and stops with the core asleep. A
// board that keeps its EEPROM shows boot 0, boot 1, ... at its successive starts.
#include "uart.h"

#include <avr/eeprom.h>
#include <avr/interrupt.h>
#include <avr/sleep.h>

int main(void) {
    uart_init();
    unsigned char n = eeprom_read_byte((const uint8_t*)0);
    if (n == 0xFF) n = 0;
    eeprom_write_byte((uint8_t*)0, (unsigned char)(n + 1));
    eeprom_busy_wait();
    uart_print("boot ");
    uart_print_number(n);
    uart_print("\r\n");
    while (!(UCSRA & (1 << TXC))) {
    }
    cli();
    sleep_enable();
    sleep_cpu();
    for (;;) {
    }
}
