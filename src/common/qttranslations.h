#pragma once

// The program speaks Portuguese whatever the desktop's language: Qt's own texts (the file,
// print and message dialogs, the editor's context menu) come from Qt's Brazilian Portuguese
// translations, installed with Qt (Debian: qt6-translations-l10n). Returns false when they
// are not installed; the texts then stay in English.
bool InstallQtTranslations();
