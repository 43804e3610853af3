// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolchain/ui/frmerro.h"

#include "editor/rulesets.h"
#include "editor/ui/colormemo.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QShowEvent>

frmErro::frmErro(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmErro"));
    setWindowTitle(QStringLiteral("Erros"));
    // Outer size 475 x 258 with the system's frame; the client area holds the 465 x 217 text.
    resize(467, 230);
    move(293, 209);
    m_memo = new ColorMemo(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setGeometry(0, 0, 465, 217);
    m_memo->setReadOnly(true);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->SetFixedFont(13);
    m_memo->SetWantTabs(true);
    m_memo->SetColorRules(RuleSets::OutputRules());
}

void frmErro::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The text keeps the margins it was designed with and follows the window's size.
    m_memo->resize(width() - kMarginRight, height() - kMarginBottom);
}

void frmErro::BringUp() {
    show();
    raise();
    activateWindow();
}

void frmErro::SetText(const QString& text) {
    m_memo->SetLines(SplitTextLines(text));
}

QString frmErro::Text() const {
    return m_memo->Lines().join(QStringLiteral("\r\n"));
}

void frmErro::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return; // restored from minimised: not a hidden-to-visible step
    QStringList lines = m_memo->Lines();
    const std::optional<TextSelection> sel = ErrorShowStep(lines);
    m_memo->SetLines(lines);
    if (sel) {
        m_memo->setFocus();
        m_memo->SetSelection(sel->Start, sel->Length);
    }
}

void frmErro::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window, as it closes a dialog; the texts in it leave Escape alone.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
