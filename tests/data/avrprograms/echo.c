// Sends back every byte it receives. Between bytes it sleeps (idle mode) until the receive
// interrupt wakes it, so it stands for a program that spends its time asleep.
#include "uart.h"

#include <avr/interrupt.h>
#include <avr/sleep.h>

static volatile unsigned char received;
static volatile unsigned char pending;

ISR(USART_RXC_vect) {
    received = UDR;
    pending = 1;
}

int main(void) {
    uart_init();
    UCSRB |= (1 << RXCIE);
    set_sleep_mode(SLEEP_MODE_IDLE);
    sei();
    for (;;) {
        cli();
        if (!pending) {
            sleep_enable();
            sei();
            sleep_cpu();
            sleep_disable();
        }
        sei();
        if (pending) {
            pending = 0;
            uart_put((char)received);
        }
    }
}
