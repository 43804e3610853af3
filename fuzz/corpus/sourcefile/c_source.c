#include <io.h>
#define LED 0x1F
int main(void) {
    unsigned char i = 0xff; // count 5
    for (i = 0; i < 10; i++) { delayms(100); }
    /* block
       comment 12 */ return 0;
}
#asm
  nop
#endasm
/* unclosed comment 77
while (1) {}
