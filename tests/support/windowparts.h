// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QObject>
#include <QWidget>
#include <QtTest>

// A control of a window found by its object name; the test fails at once when it is missing.
template <typename T> T* Part(const QObject& window, const char* name) {
    T* part = window.findChild<T*>(QLatin1String(name));
    if (!part) qFatal("no control named %s", name);
    return part;
}

// A window without an owner (not a child of the main window) found by its object name among
// the application's top-level windows; null while it does not exist.
template <typename T> T* TopLevelPart(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->objectName() == QLatin1String(name)) return t;
    return nullptr;
}
