#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One position of the Book window: what the book's row says, and its figures
// once valued.
struct BookPosition {
    QString id;
    std::vector<QString> inputs;  // the book's input cells as written
    double notional = 100.0;
    std::vector<double> figures;  // per figure column; NaN where none
    std::vector<double> pnl;      // per scenario; NaN where the scenario failed
    QString error;                // the row's message, or its scenarios'
    bool valued = false;
};

// The Book window's table: one row per position in file order, then the
// totals row. Columns: id, the book's inputs, the figures, one pnl per
// scenario, the error. A figure shows in six significant digits, its full
// figure in the tooltip and under sortRole; the totals weigh each row by its
// notional: every figure is averaged with the notionals as weights (the
// book's figure per 100 of face, whatever the risk columns are), the pnl and
// the notional are summed.
class BookTableModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The role of a cell's value for sorting: a double, or the text.
    static constexpr int sortRole = Qt::UserRole + 1;

    void reset(QStringList inputColumns, QStringList figureColumns, QStringList scenarios,
               std::vector<BookPosition> positions);
    // The figures of the position at file index, as its run gave them.
    void setValues(int index, std::vector<double> figures, std::vector<double> pnl, QString error,
                   double notional);
    // The rows from first to last (file indices) changed: one signal.
    void announceValues(int first, int last);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    bool isTotalsRow(int row) const { return row == static_cast<int>(positions_.size()); }
    const std::vector<BookPosition>& positions() const { return positions_; }
    const QStringList& scenarios() const { return scenarios_; }
    int inputCount() const { return static_cast<int>(inputColumns_.size()); }
    // The cell's full figure or text, as the copy gives it.
    QString fullText(int row, int column) const;
    // Each scenario's pnl summed over the positions that valued, in file order.
    std::vector<double> scenarioTotals() const;

  private:
    enum class Kind { id, input, figure, pnl, error };
    struct Column {
        Kind kind;
        int at;  // within its kind
    };
    Column columnAt(int column) const;
    // The totals row's figure for a figure column, or NaN.
    double figureTotal(int at) const;
    double pnlTotal(int at) const;
    std::optional<double> numberAt(int row, int column) const;

    QStringList inputColumns_;
    QStringList figureColumns_;
    QStringList scenarios_;
    std::vector<BookPosition> positions_;
    int notionalInput_ = -1;
};

// The positions without the totals row, sorted by any column: numbers by
// value, texts after them, empty cells last whichever the order.
class BookSortModel final : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

// The totals row alone, for the strip pinned under the positions.
class BookTotalsModel final : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
};
