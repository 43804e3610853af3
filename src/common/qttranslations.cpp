// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>

bool InstallQtTranslations() {
    const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
    // Dates, numbers and the dialogs' own formatting follow the same language.
    QLocale::setDefault(ptBr);
    // "qt" gathers the translations of every Qt module (qtbase, ...); the application owns
    // the translator so it lives as long as the texts are asked for.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(ptBr, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

namespace {
// The variables Qt reads the system locale from, in their order of precedence; LC_ALL is
// cleared so that the categories below take effect.
const char* const kLocaleCategories[] = {"LC_TIME", "LC_NUMERIC", "LC_MONETARY", "LC_MEASUREMENT"};
const char* const kPortuguese = "pt_BR.UTF-8";
} // namespace

PortugueseSystemLocale::PortugueseSystemLocale() {
    QList<const char*> names{"LC_ALL"};
    for (const char* name : kLocaleCategories)
        names << name;
    for (const char* name : std::as_const(names)) {
        if (qEnvironmentVariableIsSet(name))
            m_saved.append({name, qgetenv(name)});
        else
            m_unset.append(name);
    }
    // LC_ALL would override every category; what it named stays the language of messages
    // and characters.
    if (qEnvironmentVariableIsSet("LC_ALL")) {
        const QByteArray all = qgetenv("LC_ALL");
        qunsetenv("LC_ALL");
        if (!qEnvironmentVariableIsSet("LC_CTYPE")) {
            m_unset.append("LC_CTYPE");
            qputenv("LC_CTYPE", all);
        }
        if (!qEnvironmentVariableIsSet("LC_MESSAGES")) {
            m_unset.append("LC_MESSAGES");
            qputenv("LC_MESSAGES", all);
        }
    }
    for (const char* name : kLocaleCategories)
        qputenv(name, kPortuguese);
}

void PortugueseSystemLocale::Done() {
    if (m_done) return;
    m_done = true;
    // Qt reads the environment the first time the system locale is asked for: now, while it
    // is still the Portuguese one.
    QLocale::system();
    for (const char* name : std::as_const(m_unset))
        qunsetenv(name);
    for (const auto& [name, value] : std::as_const(m_saved))
        qputenv(name, value);
    // The C library took its locale from the changed environment (and, where the Portuguese
    // locale is not installed, fell back to "C" for every category): it takes the user's again.
    std::setlocale(LC_ALL, "");
}
