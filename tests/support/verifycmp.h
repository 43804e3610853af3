// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtTest>

// QVERIFY for an ordering between two numbers; a failure shows both values.
#define VERIFY_CMP(a, op, b)                                                                       \
    QVERIFY2((a)op(b),                                                                             \
             qPrintable(QStringLiteral(#a " " #op " " #b ": %1 against %2").arg(a).arg(b)))
