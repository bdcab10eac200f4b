/*
 * Presents a book of positions as a Qt table with a computed totals row, and supplies the filters
 * and ordering for the views on it. reset fixes the columns and positions; setValues then stores
 * results silently, and announceValues must follow for views to repaint. columnAt turns a flat
 * column number into a kind and an offset, which the text, number and header lookups share.
 * numberAt decides whether a cell holds a number, and data and fullText fall back to text where it
 * does not. The proxies depend on the totals row being the last source row.
 */
#include "pricer/charts/book_table_model.hpp"

#include <QFont>
#include <algorithm>
#include <cmath>
#include <limits>

#include "number_text/display_number.hpp"
#include "number_text/field_number.hpp"

namespace {

// Marks a missing figure inside plain doubles. It has to be tested with isnan, since NaN compares
// unequal even to itself.
constexpr double none = std::numeric_limits<double>::quiet_NaN();

QString numberText(double value) {
    return QString::fromStdString(number_text::displayNumberText(value));
}

QString fullNumberText(double value) {
    return QString::fromStdString(number_text::fieldNumberText(value));
}

}  // namespace

void BookTableModel::reset(QStringList inputColumns, QStringList figureColumns,
                           QStringList scenarios, std::vector<BookPosition> positions) {
    beginResetModel();
    inputColumns_ = std::move(inputColumns);
    figureColumns_ = std::move(figureColumns);
    scenarios_ = std::move(scenarios);
    positions_ = std::move(positions);
    // Looked up in the member because the parameter has been moved from. Without such a column
    // indexOf gives -1, which no offset from columnAt equals, so no notional total is shown.
    notionalInput_ = static_cast<int>(inputColumns_.indexOf(QStringLiteral("notional")));
    endResetModel();
}

void BookTableModel::setValues(int index, std::vector<double> figures, std::vector<double> pnl,
                               QString error, double notional) {
    // index is a position in file order and is not checked; the totals row has no entry here.
    BookPosition& position = positions_[static_cast<std::size_t>(index)];
    position.figures = std::move(figures);
    position.pnl = std::move(pnl);
    position.error = std::move(error);
    position.notional = notional;
    // Until this is set, the totals and numberAt pass over the position; only reset clears it, by
    // replacing the positions.
    position.valued = true;
}

void BookTableModel::announceValues(int first, int last) {
    Q_EMIT dataChanged(this->index(first, 0), this->index(last, columnCount() - 1));
    // The totals are computed from the positions on demand, so a change in any of them makes the
    // last row stale as well.
    const int totals = static_cast<int>(positions_.size());
    Q_EMIT dataChanged(this->index(totals, 0), this->index(totals, columnCount() - 1));
}

int BookTableModel::rowCount(const QModelIndex& parent) const {
    // A table has no children, so a valid parent has no rows; the extra row is the totals.
    return parent.isValid() ? 0 : static_cast<int>(positions_.size()) + 1;
}

int BookTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0
                            : static_cast<int>(1 + inputColumns_.size() + figureColumns_.size() +
                                               scenarios_.size() + 1);
}

BookTableModel::Column BookTableModel::columnAt(int column) const {
    // Each block's width is subtracted in turn until the rest falls inside one. With 2 inputs and
    // 3 figures, column 4 becomes 3 after the id and 1 after the inputs, which is the second
    // figure. The blocks must keep the order that columnCount adds up.
    int at = column;
    if (at == 0) {
        return {Kind::id, 0};
    }
    at -= 1;
    const auto inputs = static_cast<int>(inputColumns_.size());
    if (at < inputs) {
        return {Kind::input, at};
    }
    at -= inputs;
    const auto figures = static_cast<int>(figureColumns_.size());
    if (at < figures) {
        return {Kind::figure, at};
    }
    at -= figures;
    const auto scenarios = static_cast<int>(scenarios_.size());
    if (at < scenarios) {
        return {Kind::pnl, at};
    }
    return {Kind::error, 0};
}

double BookTableModel::figureTotal(int at) const {
    double sum = 0.0;
    double weights = 0.0;
    bool any = false;
    for (const BookPosition& position : positions_) {
        // A position's figures are either empty or hold one entry per figure column; the index is
        // not checked further.
        const double value = position.figures.empty() ? none : position.figures[at];
        if (!position.valued || std::isnan(value)) {
            continue;
        }
        any = true;
        sum = sum + position.notional * value;
        // The weight is added only with a figure that counts, so a missing figure does not pull
        // the mean towards zero. Notionals 100 and 300 with figures 98 and 102 give 40400 / 400 =
        // 101.
        weights = weights + position.notional;
    }
    return any ? sum / weights : none;
}

double BookTableModel::pnlTotal(int at) const {
    double sum = 0.0;
    bool any = false;
    for (const BookPosition& position : positions_) {
        if (position.valued && !position.pnl.empty() && !std::isnan(position.pnl[at])) {
            sum = sum + position.pnl[at];
            any = true;
        }
    }
    // With nothing to add the result is NaN, not 0, so the cell stays empty rather than showing a
    // zero result.
    return any ? sum : none;
}

std::vector<double> BookTableModel::scenarioTotals() const {
    std::vector<double> totals;
    for (int at = 0; at < static_cast<int>(scenarios_.size()); ++at) {
        const double total = pnlTotal(at);
        // Callers get one plain number per scenario, so a scenario without any result counts as 0
        // here, unlike in the totals row.
        totals.push_back(std::isnan(total) ? 0.0 : total);
    }
    return totals;
}

std::optional<double> BookTableModel::numberAt(int row, int column) const {
    const Column kind = columnAt(column);
    const auto at = static_cast<std::size_t>(kind.at);
    double value = none;
    if (isTotalsRow(row)) {
        if (kind.kind == Kind::input && kind.at == notionalInput_) {
            // The sum starts from 0 rather than NaN, so this total shows 0 before any position is
            // valued.
            value = 0.0;
            for (const BookPosition& position : positions_) {
                value = value + (position.valued ? position.notional : 0.0);
            }
        } else if (kind.kind == Kind::figure) {
            value = figureTotal(kind.at);
        } else if (kind.kind == Kind::pnl) {
            value = pnlTotal(kind.at);
        }
    } else {
        const BookPosition& position = positions_[static_cast<std::size_t>(row)];
        // Input cells yield no number even when they look like one, so they are shown exactly as
        // the book wrote them.
        if (kind.kind == Kind::figure && position.valued && !position.figures.empty()) {
            value = position.figures[at];
        } else if (kind.kind == Kind::pnl && position.valued && !position.pnl.empty()) {
            value = position.pnl[at];
        }
    }
    if (std::isnan(value)) {
        return std::nullopt;
    }
    return value;
}

QString BookTableModel::fullText(int row, int column) const {
    if (const std::optional<double> value = numberAt(row, column)) {
        return fullNumberText(*value);
    }
    if (isTotalsRow(row)) {
        return column == 0 ? QStringLiteral("Totals") : QString();
    }
    const BookPosition& position = positions_[static_cast<std::size_t>(row)];
    const Column kind = columnAt(column);
    switch (kind.kind) {
        case Kind::id:
            return position.id;
        case Kind::input:
            return position.inputs[static_cast<std::size_t>(kind.at)];
        case Kind::error:
            return position.error;
        // Reached only when numberAt found no number, so the cell is empty.
        case Kind::figure:
        case Kind::pnl:
            break;
    }
    return {};
}

QVariant BookTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const int row = index.row();
    const Column kind = columnAt(index.column());
    const bool numeric = kind.kind == Kind::figure || kind.kind == Kind::pnl;
    switch (role) {
        case Qt::TextAlignmentRole:
            return numeric || kind.kind == Kind::input ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::FontRole:
            if (isTotalsRow(row)) {
                QFont font;
                font.setBold(true);
                return font;
            }
            return {};
        case Qt::DisplayRole:
            if (const std::optional<double> value = numberAt(row, index.column())) {
                return numberText(*value);
            }
            return fullText(row, index.column());
        case Qt::ToolTipRole: {
            // A position's message takes precedence over the cell's own text in every column of
            // its row.
            if (!isTotalsRow(row) && !positions_[static_cast<std::size_t>(row)].error.isEmpty()) {
                return positions_[static_cast<std::size_t>(row)].error;
            }
            const QString full = fullText(row, index.column());
            if (isTotalsRow(row) && kind.kind == Kind::figure && !full.isEmpty()) {
                // Passing both texts to one arg call replaces them in a single pass, so a percent
                // sign in a column name is not taken for a placeholder.
                return QStringLiteral("Mean of %1 weighted by notional: %2")
                    .arg(figureColumns_[kind.at], full);
            }
            return full.isEmpty() ? QVariant() : QVariant(full);
        }
        case sortRole: {
            if (const std::optional<double> value = numberAt(row, index.column())) {
                return *value;
            }
            const QString full = fullText(row, index.column());
            if (kind.kind == Kind::input) {
                // Input cells are stored as text; parsing them here sorts 9 before 10, where text
                // order would put 10 first.
                if (const auto value = number_text::parseFieldNumber(full.toStdString())) {
                    return *value;
                }
            }
            // An invalid variant stands for an empty cell, which lessThan recognises by isValid.
            return full.isEmpty() ? QVariant() : QVariant(full);
        }
        default:
            return {};
    }
}

QVariant BookTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return isTotalsRow(section) ? QVariant(QStringLiteral("Σ")) : QVariant(section + 1);
    }
    const Column kind = columnAt(section);
    switch (kind.kind) {
        case Kind::id:
            return QStringLiteral("id");
        case Kind::input:
            return inputColumns_[kind.at];
        case Kind::figure:
            return figureColumns_[kind.at];
        case Kind::pnl:
            return QStringLiteral("pnl %1").arg(scenarios_[kind.at]);
        case Kind::error:
            return QStringLiteral("error");
    }
    return {};
}

bool BookSortModel::filterAcceptsRow(int row, const QModelIndex&) const {
    // The cast is unchecked: the source must be the BookTableModel itself, not another proxy.
    return !static_cast<const BookTableModel*>(sourceModel())->isTotalsRow(row);
}

bool BookTotalsModel::filterAcceptsRow(int row, const QModelIndex&) const {
    return static_cast<const BookTableModel*>(sourceModel())->isTotalsRow(row);
}

bool BookSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // Qt sorts descending by swapping the arguments of this comparison. A fixed answer for empty
    // cells would move them to the top, so their answer is flipped with the order.
    const bool ascending = sortOrder() == Qt::AscendingOrder;
    const QVariant a = left.data(BookTableModel::sortRole);
    const QVariant b = right.data(BookTableModel::sortRole);
    const bool aNumber = a.typeId() == QMetaType::Double && !std::isnan(a.toDouble());
    const bool bNumber = b.typeId() == QMetaType::Double && !std::isnan(b.toDouble());
    if (aNumber && bNumber) {
        return a.toDouble() < b.toDouble();
    }
    // Numbers before texts, and empty cells last whichever the order.
    if (aNumber != bNumber) {
        const bool aEmpty = !a.isValid();
        const bool bEmpty = !b.isValid();
        if (aEmpty || bEmpty) {
            // For an empty left cell and a number on the right this is false when ascending and
            // true when descending; both place the empty cell last.
            return bEmpty ? ascending : !ascending;
        }
        return aNumber;
    }
    if (!a.isValid() || !b.isValid()) {
        if (a.isValid() == b.isValid()) {
            // Two empty cells are ordered by source row, which keeps the comparison strict and the
            // result definite.
            return left.row() < right.row();
        }
        // Here one cell is empty and the other is text; the same flip applies.
        return !b.isValid() ? ascending : !ascending;
    }
    return a.toString() < b.toString();
}
