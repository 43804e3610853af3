// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ui/qtdialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>

QtDialogs::QtDialogs(QWidget* parent) : m_parent(parent) {}

QtDialogs::~QtDialogs() = default;

Dialogs::Button QtDialogs::Message(const QString& title, const QString& text, Icon icon,
                                   int buttons) {
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    struct Pair {
        Button ours;
        QMessageBox::StandardButton qt;
        const char* text;
    };
    // This one table adds the requested buttons with their captions and also maps the clicked Qt
    // button back to our Button value.
    const Pair pairs[] = {{Yes, QMessageBox::Yes, "&Sim"},
                          {No, QMessageBox::No, "&Não"},
                          {Ok, QMessageBox::Ok, "OK"},
                          {Cancel, QMessageBox::Cancel, "Cancelar"}};
    for (const Pair& p : pairs)
        if (buttons & p.ours) box.addButton(p.qt)->setText(QString::fromUtf8(p.text));
    // Escape and the window's close button answer Cancel when it is offered, otherwise No. When
    // neither is offered, no escape button is set.
    if (buttons & Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons & No)
        box.setEscapeButton(QMessageBox::No);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const Pair& p : pairs)
        if (clicked == p.qt) return p.ours;
    // This is reached when the click matched no row. The answer falls back to Cancel, then No,
    // then Ok. For example, buttons Yes|No with the box closed and no button clicked gives No.
    return (buttons & Cancel) ? Cancel : (buttons & No) ? No : Ok;
}

// Example: "C files (*.c)|*.c;*.H" becomes "C files (*.c *.C *.H *.h)". The description is cut at
// its parenthesis, and each pattern gains its other-case form. An unpaired trailing description is
// dropped by the loop bound.
QStringList QtDialogs::QtFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        // File names on Linux keep their case; "*.C" should still find "prog.c".
        QStringList patterns;
        for (const QString& p : pattern.split(QLatin1Char(';'))) {
            patterns << p;
            // Only the all-lower or all-upper form is added. So "*.Cpp" gains "*.cpp" but not
            // "*.CPP".
            if (p.toLower() != p)
                patterns << p.toLower();
            else if (p.toUpper() != p)
                patterns << p.toUpper();
        }
        QString desc = parts[i];
        const int paren = desc.indexOf(QLatin1Char('('));
        // paren > 0 keeps a description that starts with '(' whole instead of cutting it to
        // nothing.
        if (paren > 0) desc = desc.left(paren).trimmed();
        out << QStringLiteral("%1 (%2)").arg(desc, patterns.join(QLatin1Char(' ')));
    }
    return out;
}

QString QtDialogs::OpenFileName(const FileSpec& spec) {
    QFileDialog dlg(m_parent, spec.Title, spec.Dir);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::AnyFile); // a typed name of a missing file is accepted
    dlg.setNameFilters(QtFilters(spec.Filter));
    // DefaultExt may list several extensions separated by '|', and only the first counts. It is
    // used only when it starts with a dot, which is dropped because Qt's suffix takes none. For
    // example, ".c|.h" gives "c".
    const QString ext = spec.DefaultExt.section(QLatin1Char('|'), 0, 0);
    if (ext.startsWith(QLatin1Char('.'))) dlg.setDefaultSuffix(ext.mid(1));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

QString QtDialogs::SaveFileName(const FileSpec& spec) {
    QFileDialog dlg(m_parent, spec.Title, spec.Dir);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setOption(QFileDialog::DontConfirmOverwrite); // an existing file is overwritten unasked
    dlg.setNameFilters(QtFilters(spec.Filter));
    const QString ext = spec.DefaultExt.section(QLatin1Char('|'), 0, 0);
    if (ext.startsWith(QLatin1Char('.'))) dlg.setDefaultSuffix(ext.mid(1));
    if (!spec.FileName.isEmpty()) dlg.selectFile(spec.FileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

bool QtDialogs::PrintDialog(const QStringList& lines) {
    // The printer is made on first use and kept, so the choices from one dialog carry over to
    // later prints and set-ups.
    if (!m_printer) m_printer = std::make_unique<QPrinter>();
    QPrintDialog dlg(m_printer.get(), m_parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    QTextDocument doc;
    QFont font(QStringLiteral("Courier New"));
    // Courier New is tried first, then Liberation Mono. The TypeWriter hint lets font matching
    // fall back to some monospaced font when neither is installed.
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(10);
    doc.setDefaultFont(font);
    // The lines are set as plain text, so no character in them is read as markup.
    doc.setPlainText(lines.join(QLatin1Char('\n')));
    doc.print(m_printer.get());
    return true;
}

namespace {
// This is a plain global because a message handler is a bare function pointer with no context in
// which to keep the previous handler.
QtMessageHandler g_previousHandler = nullptr;

// Without a system printer Qt's page set-up serves its PDF printer, and says on stderr at
// every opening that it is not a native printer. The set-up works; the line is noise.
void DropNonNativeWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QPageSetupDialog: Cannot be used")))
        return;
    if (g_previousHandler) g_previousHandler(type, context, text);
}
} // namespace

void QtDialogs::PrinterSetupDialog() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>();
    // The filter is in place only while the dialog is constructed. The previous handler is back
    // before exec, so messages during the dialog's use pass through unchanged.
    g_previousHandler = qInstallMessageHandler(DropNonNativeWarning);
    QPageSetupDialog dlg(m_printer.get(), m_parent);
    qInstallMessageHandler(g_previousHandler);
    dlg.exec();
}

// Cancel or closing the box gives nullopt. Otherwise the result is the accepted value from a
// dialog whose range was set to min..max.
std::optional<int> QtDialogs::AskNumber(const QString& title, const QString& label, int value,
                                        int min, int max) {
    QInputDialog box(m_parent);
    box.setWindowTitle(title);
    box.setLabelText(label);
    box.setInputMode(QInputDialog::IntInput);
    box.setIntRange(min, max);
    box.setIntValue(value);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Cancelar"));
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.intValue();
}
