/*
 * Holds a table's cells in flat arrays and serves them to a Qt table view. A write through a cell
 * handle goes to the model, which stores the text or state and emits dataChanged; the grid turns
 * that into cellChanged, and the view reads the value back through data() and flags(). Changes of
 * shape wrap the array work in Qt's begin and end calls. A bulk fill adds its rows first, then
 * writes texts and runs the format callback with notices silenced, so listeners hear of one
 * insertion. Writes outside the current rows and columns are dropped.
 */
#include "platform/ui/grid.h"

#include "platform/ui/choice.h"

#include <QAbstractTableModel>
#include <QHeaderView>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace controls {

// The store behind a Grid: the texts of all cells one after another in one
// buffer, each cell where its text lies, and, only for the cells that have
// them, the states a widget item would carry.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(QObject* parent) : QAbstractTableModel(parent) {}

    // Flags of a cell nobody changed: those of a new widget item.
    static constexpr Qt::ItemFlags kPlainFlags = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled |
                                                 Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled |
                                                 Qt::ItemIsDropEnabled;

    // An unset member means the cell is plain in that respect: data() then returns an empty
    // QVariant and flags() falls back to kPlainFlags.
    struct CellState {
        int column = 0;
        std::optional<QBrush> background;
        std::optional<QBrush> foreground;
        std::optional<int> alignment;
        std::optional<Qt::ItemFlags> flags;
        std::optional<QFont> font;
    };

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }

    bool inside(int row, int column) const { return row >= 0 && row < rows_ && column >= 0 && column < columns_; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || !inside(index.row(), index.column())) return {};
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole: return text(index.row(), index.column());
            default: break;
        }
        const CellState* s = state(index.row(), index.column());
        if (!s) return {};
        if (role == Qt::BackgroundRole && s->background) return *s->background;
        if (role == Qt::ForegroundRole && s->foreground) return *s->foreground;
        if (role == Qt::TextAlignmentRole && s->alignment) return *s->alignment;
        if (role == Qt::FontRole && s->font) return *s->font;
        return {};
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || !inside(index.row(), index.column())) return false;
        const int r = index.row(), c = index.column();
        switch (role) {
            case Qt::DisplayRole:
            // set_text announces the change itself, so this case returns at once; breaking out
            // would emit dataChanged twice.
            case Qt::EditRole: set_text(r, c, value.toString()); return true;
            case Qt::BackgroundRole: state_of(r, c).background = value.value<QBrush>(); break;
            case Qt::ForegroundRole: state_of(r, c).foreground = value.value<QBrush>(); break;
            case Qt::TextAlignmentRole: state_of(r, c).alignment = value.toInt(); break;
            case Qt::FontRole: state_of(r, c).font = value.value<QFont>(); break;
            default: return false;
        }
        changed(r, c);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid() || !inside(index.row(), index.column())) return Qt::NoItemFlags;
        const CellState* s = state(index.row(), index.column());
        return s && s->flags ? *s->flags : kPlainFlags;
    }

    QString text(int row, int column) const {
        if (!inside(row, column)) return {};
        const Span& s = cells_[cell(row, column)];
        return QString(reinterpret_cast<const QChar*>(text_.data() + s.offset), s.length);
    }

    void set_text(int row, int column, QStringView text) {
        if (!inside(row, column)) return;
        write(cells_[cell(row, column)], text);
        changed(row, column);
    }

    // A new cell in place of the old one: the text, every state plain.
    void replace(int row, int column, QStringView text) {
        if (!inside(row, column)) return;
        if (auto& list = states_[size_t(row)])
            std::erase_if(*list, [&](const CellState& s) { return s.column == column; });
        set_text(row, column, text);
    }

    // Scans the row's own list, at most one entry per column; a null list ends the search at once.
    // The pointer is good only until an entry is added to or removed from that row.
    const CellState* state(int row, int column) const {
        if (!inside(row, column) || !states_[size_t(row)]) return nullptr;
        for (const CellState& s : *states_[size_t(row)])
            if (s.column == column) return &s;
        return nullptr;
    }

    // The cell's states, made plain when it had none.
    CellState& state_of(int row, int column) {
        // Unlike state(), this does not check the position: callers test inside() first. The
        // reference may not outlive the next new entry in the same row, so assign through it at
        // once.
        auto& list = states_[size_t(row)];
        if (!list) list = std::make_unique<std::vector<CellState>>();
        for (CellState& s : *list)
            if (s.column == column) return s;
        list->push_back(CellState{column, {}, {}, {}, {}, {}});
        return list->back();
    }

    void changed(int row, int column) {
        // During a fill the new rows are still between beginInsertRows and endInsertRows, so the
        // view must not hear of single cells in them.
        if (quiet_) return;
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i);
    }

    void set_row_count(int rows) {
        // Rows are added and cut at the end only, so row 0, the header, survives any count of 1 or
        // more. From 5 rows to 2, rows 2 to 4 go; an equal count emits nothing.
        rows = std::max(rows, 0);
        if (rows < rows_) {
            beginRemoveRows({}, rows, rows_ - 1);
            cut_rows(rows, rows_);
            endRemoveRows();
        } else if (rows > rows_) {
            beginInsertRows({}, rows_, rows - 1);
            add_rows(rows_, rows - rows_);
            endInsertRows();
        }
    }

    void set_column_count(int columns) {
        columns = std::max(columns, 0);
        if (columns == columns_) return;
        if (columns < columns_)
            beginRemoveColumns({}, columns, columns_ - 1);
        else
            beginInsertColumns({}, columns_, columns - 1);
        // A cell's place in cells_ depends on the column count, so the spans are laid out anew:
        // from 3 columns to 5, row 2 column 1 goes from index 2*3+1 = 7 to 2*5+1 = 11. cell()
        // still uses the old count here, so columns_ may change only after the copy.
        std::vector<Span> cells(size_t(rows_) * size_t(columns));
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < std::min(columns, columns_); ++c)
                cells[size_t(r) * size_t(columns) + size_t(c)] = cells_[cell(r, c)];
        const int old = columns_;
        cells_ = std::move(cells);
        columns_ = columns;
        // A state left behind would come back on a new, supposedly plain cell if the column were
        // added again later.
        for (auto& list : states_)
            if (list) std::erase_if(*list, [&](const CellState& s) { return s.column >= columns; });
        if (columns < old)
            endRemoveColumns();
        else
            endInsertColumns();
        compact();
    }

    void insert_row(int row) {
        row = std::clamp(row, 0, rows_);
        beginInsertRows({}, row, row);
        add_rows(row, 1);
        endInsertRows();
    }

    void remove_row(int row) {
        if (row < 0 || row >= rows_) return;
        beginRemoveRows({}, row, row);
        cut_rows(row, row + 1);
        endRemoveRows();
    }

    void clear_cells() {
        beginResetModel();
        text_.clear();
        std::fill(cells_.begin(), cells_.end(), Span{});
        for (auto& list : states_) list.reset();
        garbage_ = 0;
        endResetModel();
    }

    void fill(const db::Rows& rows, const QStringList& columns, const GridCellFormat& format) {
        const int n = rows.row_count();
        if (n == 0) return;
        // Resolves each name to a result column once, not per row. -1 marks an unnamed column; the
        // loop below skips negative indexes, so such a cell stays empty unless the format writes
        // it.
        std::vector<int> source;
        for (int c = 0; c < std::min<int>(int(columns.size()), columns_); ++c)
            source.push_back(columns[c].isEmpty() ? -1 : rows.index_of(columns[c]));
        beginInsertRows({}, rows_, rows_ + n - 1);
        quiet_ = true;
        const int first = rows_;
        add_rows(first, n);
        // Room for the rows' texts and for what the format writes besides
        // (running numbers, dates, names), so that the buffer is not moved
        // while it fills; room never written costs no memory.
        text_.reserve(text_.size() + rows.text_size() + size_t(n) * size_t(columns_) * 4);
        for (const db::Row& row : rows) {
            const int r = first + row.index();
            for (int c = 0; c < int(source.size()); ++c)
                if (source[size_t(c)] >= 0) write(cells_[cell(r, c)], row.text_view(source[size_t(c)]));
            // Runs after all texts of the row are in place, so the format may read or replace any
            // cell of this row.
            if (format)
                for (int c = 0; c < int(columns.size()); ++c) format(row, c, GridCell(this, r, c));
        }
        quiet_ = false;
        endInsertRows();
    }

private:
    struct Span {
        qsizetype offset = 0;
        qsizetype length = 0;
    };

    size_t cell(int row, int column) const { return size_t(row) * size_t(columns_) + size_t(column); }

    // A text that is the last in the buffer is written over in place (a
    // fill's format replacing the text it was just given); any other text
    // becomes garbage, which compact() gives back once it outweighs the rest.
    void write(Span& s, QStringView text) {
        // With 13 units in the buffer, a cell at offset 10 with length 3 is the last: the buffer
        // shrinks to 10, and a new text of 2 units ends it at 12.
        if (s.length > 0 && s.offset + s.length == qsizetype(text_.size()))
            text_.resize(size_t(s.offset));
        else
            garbage_ += s.length;
        s.offset = qsizetype(text_.size());
        s.length = text.size();
        // The text must not point into text_: the insert may move that storage while it is read.
        const auto* p = reinterpret_cast<const char16_t*>(text.utf16());
        text_.insert(text_.end(), p, p + text.size());
        // Compaction copies all live text, so it waits until garbage passes both 4096 units and
        // half the buffer: 5000 of 9000 triggers it, 5000 of 12000 does not. A fill skips the
        // test.
        if (!quiet_ && garbage_ > 4096 && garbage_ > qsizetype(text_.size()) / 2) compact();
    }

    void compact() {
        if (garbage_ == 0) return;
        std::vector<char16_t> text;
        text.reserve(text_.size() - size_t(garbage_));
        for (Span& s : cells_) {
            const qsizetype offset = qsizetype(text.size());
            text.insert(text.end(), text_.begin() + s.offset, text_.begin() + s.offset + s.length);
            s.offset = offset;
        }
        text_ = std::move(text);
        garbage_ = 0;
    }

    void add_rows(int at, int count) {
        // cell(at, 0) is the index of the row's first span: with 3 columns, 2 rows added at row 1
        // put 6 spans at index 3. The caller makes the begin and end calls.
        cells_.insert(cells_.begin() + qsizetype(cell(at, 0)), size_t(count) * size_t(columns_), Span{});
        if (at == rows_) {
            states_.resize(states_.size() + size_t(count));
        } else {
            std::vector<std::unique_ptr<std::vector<CellState>>> plain(static_cast<size_t>(count));
            states_.insert(states_.begin() + at, std::make_move_iterator(plain.begin()),
                           std::make_move_iterator(plain.end()));
        }
        rows_ += count;
    }

    void cut_rows(int first, int end) {
        // The lengths must be counted while the spans still exist; after the erase nothing says
        // which text was dropped.
        for (int r = first; r < end; ++r)
            for (int c = 0; c < columns_; ++c) garbage_ += cells_[cell(r, c)].length;
        cells_.erase(cells_.begin() + qsizetype(cell(first, 0)), cells_.begin() + qsizetype(cell(end, 0)));
        states_.erase(states_.begin() + first, states_.begin() + end);
        rows_ -= end - first;
        if (rows_ == 0) {
            text_.clear();
            garbage_ = 0;
        } else if (garbage_ > qsizetype(text_.size()) / 2) {
            compact();
        }
    }

    std::vector<char16_t> text_;
    std::vector<Span> cells_;  // row after row
    std::vector<std::unique_ptr<std::vector<CellState>>> states_;  // per row; null while its cells are plain
    int rows_ = 0;
    int columns_ = 0;
    // Units of text_ given up by rewritten cells and cut rows.
    qsizetype garbage_ = 0;
    bool quiet_ = false;
};

// A handle keeps a row and column, not the cell itself: after a row is inserted above, the same
// handle reads whatever now stands at its position.
GridCell::GridCell(const Grid* grid, int row, int column) : GridCell(grid->store(), row, column) {}
GridCell::GridCell(GridModel* model, int row, int column) : model_(model), row_(row), column_(column) {}

GridCell::operator bool() const { return model_->inside(row_, column_); }

QString GridCell::text() const { return model_->text(row_, column_); }
void GridCell::setText(const QString& text) const { model_->set_text(row_, column_, text); }

// Outside the grid index() gives an invalid index, so a read yields an empty QVariant, which the
// getters turn into a default brush, a default font or 0, and a write does nothing.
QVariant GridCell::value(int role) const { return model_->data(model_->index(row_, column_), role); }
void GridCell::set(int role, const QVariant& value) const { model_->setData(model_->index(row_, column_), value, role); }

QBrush GridCell::background() const { return value(Qt::BackgroundRole).value<QBrush>(); }
void GridCell::setBackground(const QBrush& brush) const { set(Qt::BackgroundRole, brush); }
QBrush GridCell::foreground() const { return value(Qt::ForegroundRole).value<QBrush>(); }
void GridCell::setForeground(const QBrush& brush) const { set(Qt::ForegroundRole, brush); }
int GridCell::textAlignment() const { return value(Qt::TextAlignmentRole).toInt(); }
void GridCell::setTextAlignment(int alignment) const { set(Qt::TextAlignmentRole, alignment); }
QFont GridCell::font() const { return value(Qt::FontRole).value<QFont>(); }
void GridCell::setFont(const QFont& font) const { set(Qt::FontRole, font); }

Qt::ItemFlags GridCell::flags() const {
    if (!*this) return Qt::NoItemFlags;
    const auto* s = model_->state(row_, column_);
    return s && s->flags ? *s->flags : GridModel::kPlainFlags;
}
// Flags have no model role, so they bypass setData and need their own position check and notice.
void GridCell::setFlags(Qt::ItemFlags flags) const {
    if (!*this) return;
    model_->state_of(row_, column_).flags = flags;
    model_->changed(row_, column_);
}

Grid::Grid(QWidget* parent) : QTableView(parent), model_(new GridModel(this)) {
    setModel(model_);
    // setModel must come first, because it creates the selection model connected here. With no
    // current cell the row and column sent are -1.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                emit currentCellChanged(now.row(), now.column(), before.row(), before.column());
            });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { emit cellClicked(i.row(), i.column()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { emit cellDoubleClicked(i.row(), i.column()); });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        for (int r = from.row(); r <= to.row(); ++r)
            for (int c = from.column(); c <= to.column(); ++c) emit cellChanged(r, c);
    });
}

int Grid::rowCount() const { return model_->rowCount(); }
void Grid::setRowCount(int rows) { model_->set_row_count(rows); }
int Grid::columnCount() const { return model_->columnCount(); }
void Grid::setColumnCount(int columns) { model_->set_column_count(columns); }
void Grid::clear() { model_->clear_cells(); }
void Grid::insertRow(int row) { model_->insert_row(row); }
void Grid::removeRow(int row) { model_->remove_row(row); }
int Grid::currentRow() const { return currentIndex().row(); }
int Grid::currentColumn() const { return currentIndex().column(); }
void Grid::setCurrentCell(int row, int column) { setCurrentIndex(model_->index(row, column)); }

void fill_grid(Grid* grid, const db::Rows& rows, const QStringList& columns, const GridCellFormat& format) {
    // Before the rows go: Qt would move a current cell in them to row 0.
    clear_choice(grid);
    grid->setRowCount(1);
    // Widens but never narrows, so a header wider than the list keeps its extra columns, left
    // empty in the new rows.
    if (grid->columnCount() < columns.size()) grid->setColumnCount(int(columns.size()));
    grid->store()->fill(rows, columns, format);
}

void set_grid_header(Grid* grid, const QStringList& captions) {
    // Row 0 and the columns must exist before the loop, since replace() ignores cells outside the
    // grid. Replacing also drops old states, so header locks and colours have to be set
    // afterwards.
    if (grid->rowCount() < 1) grid->setRowCount(1);
    grid->setColumnCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) grid->store()->replace(0, c, captions[c]);
}

}  // namespace controls
