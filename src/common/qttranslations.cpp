#include "common/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
