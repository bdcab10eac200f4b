#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace toolkit {

// A small balloon under an input field saying what is wrong with it. It never
// takes the focus and never interrupts typing; it hides itself after a few
// seconds, or when the field next reads well.
class FieldTip final : public QLabel {
    Q_OBJECT
  public:
    explicit FieldTip(QWidget* dialog);

    void showFor(QWidget* field, const QString& message);
    void hideFor(const QWidget* field);
    QWidget* field() const { return field_; }

  private:
    QPointer<QWidget> field_;
    QTimer hideTimer_;
};

}  // namespace toolkit
