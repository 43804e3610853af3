/* Counts its start-ups in one EEPROM byte (at EEPROM address 0) and shows the count on PORTB. */
#include <avr/eeprom.h>
#include <avr/io.h>

static uint8_t EEMEM starts = 0x5A;

int main(void) {
    uint8_t n = eeprom_read_byte(&starts) + 1;
    eeprom_write_byte(&starts, n);
    DDRB = 0xFF;
    PORTB = n;
    for (;;)
        ;
}
