// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/dialogs.h"

#include <QList>
#include <QStringList>
#include <functional>

// Dialogs for tests: answers and chosen file names are queued beforehand, and every box's
// title and text is recorded. An unscripted question takes its default answer.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString Title;
        QString Text;
        int Buttons = 0;
    };

    QList<Button> Answers;
    QStringList OpenNames;
    QStringList SaveNames;
    bool PrintAnswer = false;

    QList<Shown> Messages;
    QList<FileSpec> OpenSpecs;
    QList<FileSpec> SaveSpecs;
    int PrintCount = 0;
    QStringList PrintedLines; // what the last confirmed print dialog printed
    int PrinterSetupCount = 0;
    // Runs as each box is shown, for a test that looks at the windows at that moment.
    std::function<void()> OnMessage;
    // Answers to number questions; an unscripted one is cancelled. The labels asked are kept.
    QList<int> Numbers;
    QStringList NumberLabels;

    Button Message(const QString& title, const QString& text, Icon, int buttons) override {
        Messages.append({title, text, buttons});
        if (OnMessage) OnMessage();
        if (!Answers.isEmpty()) return Answers.takeFirst();
        if (buttons & Yes) return Yes;
        return (buttons & Ok) ? Ok : Cancel;
    }
    QString OpenFileName(const FileSpec& spec) override {
        OpenSpecs.append(spec);
        return OpenNames.isEmpty() ? QString() : OpenNames.takeFirst();
    }
    QString SaveFileName(const FileSpec& spec) override {
        SaveSpecs.append(spec);
        return SaveNames.isEmpty() ? QString() : SaveNames.takeFirst();
    }
    bool PrintDialog(const QStringList& lines) override {
        ++PrintCount;
        if (PrintAnswer) PrintedLines = lines;
        return PrintAnswer;
    }
    void PrinterSetupDialog() override { ++PrinterSetupCount; }
    std::optional<int> AskNumber(const QString&, const QString& label, int, int, int) override {
        NumberLabels << label;
        if (Numbers.isEmpty()) return std::nullopt;
        return Numbers.takeFirst();
    }

    QStringList Texts() const {
        QStringList t;
        for (const Shown& s : Messages)
            t << s.Text;
        return t;
    }
};
