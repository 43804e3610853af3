// SPDX-License-Identifier: GPL-3.0-or-later
/* A reference host in plain C: the same VT1 download and the same AVR programming dialogue
 * the IDE performs, with nothing but blocking poll() and read() between the bytes. The
 * benchmarks run it against the same simulated board as the IDE's code, so the IDE's time
 * over this one's is the cost of the IDE's own machinery.
 *
 *   refhost vt1 DEVICE           downloads 256 bytes of 0x5A; prints the transfer's seconds
 *                                (from the firmware version to the last echo)
 *   refhost avr DEVICE WORDS     programs WORDS flash words (word k = k * 0x9E37); prints the
 *                                seconds from opening the port to the last acknowledgement
 *
 * Exit status 0 on success, 1 when the board misbehaved or went silent for 3 s. */
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static int g_fd = -1;

static double Now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

static void Fail(const char* what) {
    fprintf(stderr, "refhost: %s\n", what);
    exit(1);
}

static void SetRate(speed_t rate) {
    struct termios t;
    if (tcgetattr(g_fd, &t) != 0) Fail("tcgetattr");
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, rate);
    cfsetospeed(&t, rate);
    if (tcsetattr(g_fd, TCSANOW, &t) != 0) Fail("tcsetattr");
}

static void Open(const char* device, speed_t rate) {
    g_fd = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (g_fd < 0) Fail("open");
    SetRate(rate);
    tcflush(g_fd, TCIOFLUSH);
}

static void Send(const unsigned char* bytes, size_t n) {
    while (n > 0) {
        const ssize_t w = write(g_fd, bytes, n);
        if (w < 0 && errno == EAGAIN) {
            struct pollfd p = {g_fd, POLLOUT, 0};
            poll(&p, 1, 3000);
            continue;
        }
        if (w <= 0) Fail("write");
        bytes += w;
        n -= (size_t)w;
    }
}

static void SendByte(unsigned char b) {
    Send(&b, 1);
}

/* Reads exactly n bytes, sleeping in poll() until each arrives. */
static void Receive(unsigned char* bytes, size_t n) {
    while (n > 0) {
        const ssize_t r = read(g_fd, bytes, n);
        if (r > 0) {
            bytes += r;
            n -= (size_t)r;
            continue;
        }
        if (r < 0 && errno != EAGAIN) Fail("read");
        struct pollfd p = {g_fd, POLLIN, 0};
        if (poll(&p, 1, 3000) <= 0) Fail("the board went silent");
    }
}

static unsigned char ReceiveByte(void) {
    unsigned char b;
    Receive(&b, 1);
    return b;
}

/* The firmware version's leading decimal digits, read from its hexadecimal form. */
static int VersionNumber(unsigned char v) {
    char text[4];
    int n = 0;
    snprintf(text, sizeof text, "%X", v);
    for (const char* c = text; *c >= '0' && *c <= '9'; ++c)
        n = n * 10 + (*c - '0');
    return n;
}

static int Vt1(const char* device) {
    Open(device, B4800);
    /* The board announces F0 ... F0 A6 version. */
    unsigned char b;
    for (;;) {
        if (ReceiveByte() != 0xF0) continue;
        while ((b = ReceiveByte()) == 0xF0) {
        }
        if (b == 0xA6) break;
    }
    const unsigned char version = ReceiveByte();
    const double t0 = Now();
    if (VersionNumber(version) > 21) SetRate(B9600);
    SendByte(0xAA);
    for (int n = 255; n >= 0; --n) {
        SendByte(0x5A);
        if (ReceiveByte() != 0x5A) Fail("wrong echo");
    }
    const double t1 = Now();
    printf("%.6f\n", t1 - t0);
    return 0;
}

static void Acknowledged(void) {
    while (ReceiveByte() != 0x0D) {
    }
}

static void Masked(unsigned char command, unsigned char value) {
    const unsigned char bytes[2] = {command, (unsigned char)(value ^ 0xA5)};
    Send(bytes, 2);
}

static int Avr(const char* device, int words) {
    const double t0 = Now();
    Open(device, B19200);
    unsigned char id[10];
    for (;;) {
        tcflush(g_fd, TCIOFLUSH);
        SendByte(0x54);
        Receive(id, sizeof id);
        if (id[0] == 'V' && id[1] == 'T') break;
    }
    const unsigned char address[3] = {0x0E, 0xA5, 0xA5};
    tcflush(g_fd, TCIOFLUSH);
    SendByte(0x2A);
    Acknowledged();
    tcflush(g_fd, TCIOFLUSH);
    Send(address, 3);
    Acknowledged();
    int block = 0;
    for (int k = 0; k < words; ++k) {
        const unsigned word = (unsigned)(k * 0x9E37) & 0xFFFF;
        Masked(0x2C, (unsigned char)(word & 0xFF));
        Acknowledged();
        Masked(0x0C, (unsigned char)(word >> 8));
        Acknowledged();
        if (block == 31) {
            SendByte(0x22);
            Acknowledged();
        }
        SendByte(0x2E);
        Acknowledged();
        block = block == 31 ? 0 : block + 1;
    }
    SendByte(0x22);
    Acknowledged();
    const double t1 = Now();
    close(g_fd);
    printf("%.6f\n", t1 - t0);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "vt1") == 0) return Vt1(argv[2]);
    if (argc == 4 && strcmp(argv[1], "avr") == 0) return Avr(argv[2], atoi(argv[3]));
    fprintf(stderr, "uso: refhost vt1 DISPOSITIVO | refhost avr DISPOSITIVO PALAVRAS\n");
    return 2;
}
