#pragma once

#include <QWidget>

// The status line's progress bar (Panel3). This first form only reserves its place.
class GradProgress : public QWidget {
    Q_OBJECT
public:
    explicit GradProgress(QWidget* parent = nullptr) : QWidget(parent) {}
};
