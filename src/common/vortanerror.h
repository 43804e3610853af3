// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

// A failure that ends the command in progress. The window's general failure handler
// (and the command-line front end) shows its text to the user unchanged.
class VortanError : public std::runtime_error {
public:
    explicit VortanError(const QString& text)
        : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& Text() const { return m_text; }

private:
    QString m_text;
};
