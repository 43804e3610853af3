// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolchain/errordisplay.h"

#include <QWidget>

class ColorMemo;

// The error window "Erros": one read-only text with the compilers' reports. Each time it
// goes from hidden to visible its first two lines are emptied and the first "ERRO" line is
// selected.
class frmErro : public QWidget, public ErrorWindow {
    Q_OBJECT
public:
    explicit frmErro(QWidget* parent = nullptr);

    void BringUp() override;
    void SetText(const QString& text) override;
    QString Text() const override;
    bool IsVisible() const override { return isVisible(); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The client area's width and height beyond the text's.
    static constexpr int kMarginRight = 2;
    static constexpr int kMarginBottom = 13;

    ColorMemo* m_memo; // Memo1
};
