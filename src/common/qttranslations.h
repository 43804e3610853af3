// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

// The program speaks Portuguese whatever the desktop's language: Qt's own texts (the file,
// print and message dialogs, the editor's context menu) come from Qt's Brazilian Portuguese
// translations, installed with Qt (Debian: qt6-translations-l10n). Returns false when they
// are not installed; the texts then stay in English.
bool InstallQtTranslations();

// The dates and numbers Qt shows on its own (the file dialogs' dates and sizes) follow the
// system locale, which Qt reads from the environment once, as the application object is made.
// Made before the application object, this makes that reading Brazilian Portuguese; Done(),
// called once the application object exists, gives the environment and the C library's
// locale back, so the tools the program starts and the C library's number formats are as the
// user had them.
class PortugueseSystemLocale {
public:
    PortugueseSystemLocale();
    void Done();

private:
    QList<std::pair<const char*, QByteArray>> m_saved; // each variable with its old value
    QList<const char*> m_unset;                        // the variables that were not set
    bool m_done = false;
};
