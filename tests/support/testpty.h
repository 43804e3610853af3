// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// A pseudo-terminal whose slave side stands in for a serial device, so that tests never
// open the machine's real ports (another test, or a person, may hold them).
struct TestPty {
    int master = -1;
    QString slave;
    TestPty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
            slave = QString::fromLocal8Bit(ptsname(master));
    }
    ~TestPty() {
        if (master >= 0) ::close(master);
    }
    TestPty(const TestPty&) = delete;
    TestPty& operator=(const TestPty&) = delete;
};
