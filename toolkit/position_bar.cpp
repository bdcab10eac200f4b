#include "toolkit/position_bar.hpp"

namespace toolkit {

PositionBar::PositionBar(Qt::Orientation orientation, QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
    setOrientation(orientation);
    setInvertedAppearance(false);
}

QString PositionBar::text() const {
    const qint64 steps = qint64(maximum()) - minimum();
    if (value() < minimum() || steps == 0 || format() != QStringLiteral("%p%")) {
        return QProgressBar::text();
    }
    // As the base class forms "%p%": the whole part of the fraction done.
    const auto percent = static_cast<int>(static_cast<double>(qint64(value()) - minimum()) * 100.0 /
                                          static_cast<double>(steps));
    return QString::number(percent) + u'%';
}

}  // namespace toolkit
