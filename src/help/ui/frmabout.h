// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QLabel>
#include <QUrl>
#include <functional>

class QPushButton;

// A text that opens its target with the desktop's default program when clicked: a web
// address as it is, a mail address as a "mailto:" link.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& target, bool mail, QWidget* parent = nullptr);
    QUrl Target() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_target;
    bool m_mail = false;
};

// "Sobre o Vortan": product name, logo, picture and version. Also the start-up splash. Once
// shown it stays at least two seconds: a close asked earlier takes effect when they are over.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    // programFile: the executable whose version the box shows.
    explicit frmAbout(const QString& programFile, QWidget* parent = nullptr);

    // Milliseconds until a close may happen (0: at once).
    int CloseDelay() const;
    // Replaces the millisecond clock (tests).
    void SetClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // Shows the box, paints it, then closes it when its two seconds are over; returns then.
    void ShowSplash();
    // The two halves of ShowSplash, so that start-up builds the main window in between:
    // shows and paints the box at once...
    void BeginSplash();
    // ...then closes it once its two seconds are over, and returns when it is gone.
    void EndSplash();

    void done(int result) override;

    // The box with its frame as designed: centred on a 1024 x 768 screen it stands at 334, 217.
    static constexpr QSize kDesignOuterSize{356, 334};

protected:
    void showEvent(QShowEvent* event) override;

private:
    // In the middle of its screen, at every scale factor.
    void CentreOnScreen();

    QLabel* m_product = nullptr;     // lblProduto
    QLabel* m_version = nullptr;     // lblVersao
    LinkLabel* m_webLink = nullptr;  // lblInternet
    LinkLabel* m_mailLink = nullptr; // lblEmail
    QPushButton* m_ok = nullptr;     // cmdOK
    std::function<qint64()> m_clock;
    qint64 m_shownAt = 0;
    bool m_closePending = false;
};
