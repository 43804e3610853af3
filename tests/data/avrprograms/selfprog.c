// Programs its own flash: the page at byte 0x1000 holds 0x1234 in its first word once this
// has run. Prints "flash vazia" while the word holds anything else (and writes the page),
// "flash 1234" once it holds the value, then stops with the core asleep. A board that keeps
// what a program writes into its flash shows "flash vazia" only at the first start.
#include "uart.h"

#include <avr/boot.h>
#include <avr/interrupt.h>
#include <avr/pgmspace.h>
#include <avr/sleep.h>

#define PAGE 0x1000

// SPM works only from the boot loader's section, where this is linked.
__attribute__((section(".bootloader"), noinline)) static void write_page(void) {
    boot_page_erase_safe(PAGE);
    boot_page_fill_safe(PAGE, 0x1234);
    boot_page_write_safe(PAGE);
    boot_spm_busy_wait();
    boot_rww_enable_safe();
}

int main(void) {
    uart_init();
    if (pgm_read_word(PAGE) != 0x1234) {
        write_page();
        uart_print("flash vazia\r\n");
    } else {
        uart_print("flash 1234\r\n");
    }
    while (!(UCSRA & (1 << TXC))) {
    }
    cli();
    sleep_enable();
    sleep_cpu();
    for (;;) {
    }
}
