#pragma once

#include <QObject>
#include <QtTest>

// A control of a window found by its object name; the test fails at once when it is missing.
template <typename T> T* Part(const QObject& window, const char* name) {
    T* part = window.findChild<T*>(QLatin1String(name));
    if (!part) qFatal("no control named %s", name);
    return part;
}
