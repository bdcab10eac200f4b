#pragma once

#include <QProgressBar>

namespace toolkit {

// The dialog's progress indicator: positions 0 to 100, no text shown,
// vertical bars filling from the bottom. A command moves it thousands of
// times a second; its text, which the bar works out at every position, is
// formed here without asking the locale.
class PositionBar final : public QProgressBar {
    Q_OBJECT
  public:
    PositionBar(Qt::Orientation orientation, QWidget* parent);

    QString text() const override;
};

}  // namespace toolkit
