/* Fills most of an ATmega8's flash: a 7,000-byte table whose bytes all differ from their
 * neighbours, sent out on PORTB one after the other. */
#include <avr/io.h>
#include <avr/pgmspace.h>

#define B(x) (unsigned char)(((x) * 37UL + ((x) >> 8) + 11) & 0xFF)
#define R2(x) B(x), B((x) + 1)
#define R4(x) R2(x), R2((x) + 2)
#define R8(x) R4(x), R4((x) + 4)
#define R16(x) R8(x), R8((x) + 8)
#define R32(x) R16(x), R16((x) + 16)
#define R64(x) R32(x), R32((x) + 32)
#define R128(x) R64(x), R64((x) + 64)
#define R256(x) R128(x), R128((x) + 128)
#define R512(x) R256(x), R256((x) + 256)
#define R1024(x) R512(x), R512((x) + 512)
#define R2048(x) R1024(x), R1024((x) + 1024)
#define R4096(x) R2048(x), R2048((x) + 2048)

static const unsigned char table[7000] PROGMEM = {
    R4096(0), R2048(4096), R512(6144), R256(6656), R64(6912), R16(6976), R8(6992)};

int main(void) {
    DDRB = 0xFF;
    for (;;)
        for (unsigned i = 0; i < sizeof table; ++i)
            PORTB = pgm_read_byte(&table[i]);
}
