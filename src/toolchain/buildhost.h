#pragma once

#include "common/target.h"
#include "toolchain/errordisplay.h"

#include <QString>
#include <QStringList>

class Dialogs;

// What a build pipeline reads from and reports to: the main window, the command-line front
// end and the tests each implement it. Pipelines never touch widgets.
class BuildHost {
public:
    virtual ~BuildHost() = default;

    // The source editor's lines.
    virtual QStringList EditorLines() const = 0;
    virtual Board TargetBoard() const = 0;
    virtual bool LanguageIsBasic() const = 0;

    virtual bool Compilado() const = 0;
    virtual void SetCompilado(bool built) = 0;

    // The left status panel (line indicator and memory use).
    virtual void ShowStatus(const QString& text) = 0;

    // The error window "Erros".
    virtual ErrorWindow& ErrorText() = 0;

    // The output pane under the editor: its lines, and whether it is open.
    virtual void ShowOutput(const QStringList& lines) = 0;
    virtual void ShowOutputPane(bool shown) = 0;
    // Gives the output pane the input focus and shows its first line.
    virtual void FocusOutput() {}

    // Selects the n-th non-empty source line (MarcaLinha).
    virtual void MarcaLinha(int n) = 0;

    // The "Assembler" tab's text.
    virtual void ShowAssembler(const QString& text) = 0;

    virtual Dialogs& Dialog() = 0;
};
