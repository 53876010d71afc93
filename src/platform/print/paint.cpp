#include "platform/print/paint.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <map>
#include <tuple>

namespace print {

namespace {

// Room between a cell's lines and its text, on the sides the text is aligned to.
constexpr double kPadding = 10.0;
// Lines of a cell follow each other at this multiple of the character height.
constexpr double kLinePitch = 1.2;
// Width of a border line.
constexpr double kLineWidth = 2.0;

QStringList split_lines(const QString& text) {
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

QPageSize page_size(int code) {
    switch (code) {
    case PrintPageSetup::kPaperA3: return QPageSize(QPageSize::A3);
    case PrintPageSetup::kPaperA5: return QPageSize(QPageSize::A5);
    default: return QPageSize(QPageSize::A4);
    }
}

int resolution(int quality) {
    switch (quality) {
    case -1: return 150;
    case -2: return 300;
    case -3: return 600;
    case -4: return 1200;
    default: return quality > 0 ? quality : 300;
    }
}

// Edges of rows and columns, from 0 (the table's top or left edge).
std::vector<double> edges(int count, auto size_of) {
    std::vector<double> at(static_cast<size_t>(count) + 1, 0.0);
    for (int i = 1; i <= count; ++i) at[i] = at[i - 1] + size_of(i);
    return at;
}

// Rows first..last, broken where a page of `capacity` is full. A break is
// moved up to the start of a merged block it would cut, unless the block
// begins the page.
void break_by_height(const TableLayout& table, int first, int last, double capacity, std::vector<PageRows>& pages) {
    constexpr double kSlack = 1e-6;
    int start = first;
    while (start <= last) {
        double height = 0;
        int next = start;
        while (next <= last && height + table.row_height(next) <= capacity + kSlack) height += table.row_height(next++);
        int end = std::max(next - 1, start);  // a row taller than a page stands alone
        if (end < last) {
            bool moved = true;
            while (moved) {
                moved = false;
                for (const Block& b : table.merged_blocks()) {
                    if (b.row > start && b.row <= end && b.last_row() > end) {
                        end = b.row - 1;
                        moved = true;
                    }
                }
            }
        }
        pages.push_back({start, end});
        start = end + 1;
    }
}

class Painter {
public:
    Painter(const TableLayout& table, QPainter& painter)
        : table_(table),
          p_(painter),
          x_(edges(table.column_count(), [&](int c) { return table.column_width(c); })),
          y_(edges(table.row_count(), [&](int r) { return table.row_height(r); })) {}

    void paint_page(const PageRows& rows) {
        if (rows.last < rows.first) return;
        QRectF page(0, y_[rows.first - 1], x_.back(), y_[rows.last] - y_[rows.first - 1]);
        p_.save();
        p_.translate(0, -page.top());
        for (int r = rows.first; r <= rows.last; ++r) {
            for (int c = 1; c <= table_.column_count(); ++c) {
                Block b = table_.block_at(r, c);
                // A block is drawn from its first cell on the page.
                if (c != b.column || r != std::max(b.row, rows.first)) continue;
                fill_background(b, page);
                draw_text(b, page);
            }
        }
        draw_lines(rows);
        p_.restore();
    }

private:
    struct Face {
        QFont font;
        double ascent;
        double descent;
        QFontMetricsF metrics;
    };

    const Face& face(const CellFont& font) {
        auto key = std::make_tuple(font.name, font.size, font.bold);
        auto it = faces_.find(key);
        if (it == faces_.end()) {
            QFont f = cell_font(font);
            QFontMetricsF m(f);
            it = faces_.emplace(key, Face{f, m.ascent(), m.descent(), m}).first;
        }
        return it->second;
    }

    QRectF cell_rect(const Block& b) const {
        return QRectF(x_[b.column - 1], y_[b.row - 1], x_[b.last_column()] - x_[b.column - 1],
                      y_[b.last_row()] - y_[b.row - 1]);
    }

    void fill_background(const Block& b, const QRectF& page) {
        QColor colour = table_.background_colour(b.row, b.column);
        if (!colour.isValid()) return;
        p_.fillRect(cell_rect(b).intersected(page), colour);
    }

    void draw_text(const Block& b, const QRectF& page) {
        QString text = table_.text(b.row, b.column);
        if (text.isEmpty()) return;
        QRectF cell = cell_rect(b);
        const Face& f = face(table_.font(b.row, b.column));
        int code = table_.alignment(b.row, b.column);
        QStringList lines = split_lines(text);
        double pitch = f.font.pixelSize() * kLinePitch;
        double block = pitch * lines.size();
        double top = code & kAlignVCentre ? cell.top() + (cell.height() - block) / 2 : cell.top() + kPadding;
        double baseline_in_line = (pitch - f.ascent - f.descent) / 2 + f.ascent;

        QRectF visible = cell.intersected(page);
        bool clip = block + kPadding > cell.height() || cell != visible;
        double room = std::max(cell.width() - 2 * kPadding, 0.0);
        p_.save();
        if (clip) p_.setClipRect(visible, Qt::IntersectClip);
        p_.setFont(f.font);
        p_.setPen(table_.text_colour(b.row, b.column));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].isEmpty()) continue;
            double width = f.metrics.horizontalAdvance(lines[i]);
            double baseline = top + i * pitch + baseline_in_line;
            if (width > room) {
                // Too wide for its cell: narrowed to fit rather than cut, so
                // that a long number still prints whole.
                if (room <= 0) continue;
                p_.save();
                p_.translate(cell.left() + kPadding, baseline);
                p_.scale(room / width, 1.0);
                p_.drawText(QPointF(0, 0), lines[i]);
                p_.restore();
                continue;
            }
            double x = code & kAlignHCentre ? cell.left() + (cell.width() - width) / 2
                       : code & kAlignRight ? cell.right() - kPadding - width
                                            : cell.left() + kPadding;
            p_.drawText(QPointF(x, baseline), lines[i]);
        }
        p_.restore();
    }

    bool inside_block(int r1, int c1, int r2, int c2) const {
        if (r1 < 1 || c1 < 1 || r2 > table_.row_count() || c2 > table_.column_count()) return false;
        Block a = table_.block_at(r1, c1);
        return (a.rows > 1 || a.columns > 1) && a.contains(r2, c2);
    }

    // The line above row `r` across column `c` on a page of `rows`: at the
    // page's top and bottom only the lines its own rows set, so that a cell
    // without a top line does not take the line closing the one above it on
    // the page before.
    bool line_across(int r, int c, const PageRows& rows) const {
        if (r == rows.first) return table_.top_line(r, c);
        if (r == rows.last + 1) return table_.bottom_line(r - 1, c);
        return table_.horizontal_line(r, c);
    }

    // Lines are drawn in runs along each row or column edge.
    void draw_lines(const PageRows& rows) {
        QPen pen(Qt::black, kLineWidth, Qt::SolidLine, Qt::SquareCap);
        p_.setPen(pen);
        int columns = table_.column_count();
        for (int r = rows.first; r <= rows.last + 1; ++r) {
            int run = 0;  // first column of the current run, 0: none
            for (int c = 1; c <= columns + 1; ++c) {
                bool on = c <= columns && line_across(r, c, rows) && !inside_block(r - 1, c, r, c);
                if (on && !run) run = c;
                if (!on && run) {
                    p_.drawLine(QPointF(x_[run - 1], y_[r - 1]), QPointF(x_[c - 1], y_[r - 1]));
                    run = 0;
                }
            }
        }
        for (int c = 1; c <= columns + 1; ++c) {
            int run = 0;
            for (int r = rows.first; r <= rows.last + 1; ++r) {
                bool on = r <= rows.last && table_.vertical_line(r, c) && !inside_block(r, c - 1, r, c);
                if (on && !run) run = r;
                if (!on && run) {
                    p_.drawLine(QPointF(x_[c - 1], y_[run - 1]), QPointF(x_[c - 1], y_[r - 1]));
                    run = 0;
                }
            }
        }
    }

    const TableLayout& table_;
    QPainter& p_;
    std::vector<double> x_;
    std::vector<double> y_;
    std::map<std::tuple<QString, int, bool>, Face> faces_;
};

}  // namespace

QString installed_font_family(const QString& name) {
    if (name.isEmpty()) return installed_font_family(TableLayout::kDefaultFontName);
    if (name == QStringLiteral("黑体")) return QStringLiteral("Noto Sans CJK SC");
    if (name == QStringLiteral("宋体")) return QStringLiteral("Noto Serif CJK SC");
    return name;
}

QFont cell_font(const CellFont& font) {
    QFont f(installed_font_family(font.name));
    f.setPixelSize(std::max(font.size > 0 ? font.size : TableLayout::kDefaultFontSize, 1));
    f.setBold(font.bold);
    // Scalable metrics, so that what is measured is what lands on paper at
    // any scale.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Latin text is drawn with the glyphs the font maps its characters to:
    // OpenType shaping swaps digits after Latin letters for alternate glyphs
    // of the CJK fonts, which Qt's PDF writer leaves out of the text layer,
    // so "P1" would read back as "P". Chinese, Latin and digits need no
    // shaping, so the page looks the same.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::PreferNoShaping));
    return f;
}

Pagination paginate(const TableLayout& table, QSizeF printable) {
    Pagination result;
    const PrintPageSetup& setup = table.page_setup();
    double width = 0;
    for (int c = 1; c <= table.column_count(); ++c) width += table.column_width(c);
    if (width > printable.width() && width > 0) result.scale = printable.width() / width;

    int rows = table.row_count();
    if (rows == 0) {
        result.pages.push_back({1, 0});
        return result;
    }
    int per_page = setup[PrintPageSetup::kRowsPerPage];
    std::vector<PageRows> chunks;
    for (int first = 1; first <= rows; first += per_page > 0 ? per_page : rows)
        chunks.push_back({first, per_page > 0 ? std::min(first + per_page - 1, rows) : rows});

    if (per_page > 0 && setup[PrintPageSetup::kFitting] == PrintPageSetup::kFitPage) {
        double tallest = 0;
        for (const PageRows& chunk : chunks) {
            double h = 0;
            for (int r = chunk.first; r <= chunk.last; ++r) h += table.row_height(r);
            tallest = std::max(tallest, h);
        }
        if (tallest * result.scale > printable.height() && tallest > 0)
            result.scale = printable.height() / tallest;
    }
    double capacity = printable.height() / result.scale;
    for (const PageRows& chunk : chunks) break_by_height(table, chunk.first, chunk.last, capacity, result.pages);

    if (setup[PrintPageSetup::kPlacement] == PrintPageSetup::kCentred)
        result.x_offset = std::max(0.0, (printable.width() - width * result.scale) / 2);
    return result;
}

void configure_printer(QPrinter& printer, const PrintPageSetup& setup) {
    auto mm = [&](int field) { return std::max(setup[field], 0) / 10.0; };
    QMarginsF margins(mm(PrintPageSetup::kMarginLeft), mm(PrintPageSetup::kMarginTop),
                      mm(PrintPageSetup::kMarginRight), mm(PrintPageSetup::kMarginBottom));
    QPageLayout::Orientation orientation =
        setup[PrintPageSetup::kOrientation] == PrintPageSetup::kLandscape ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait;
    QPageSize size = page_size(setup[PrintPageSetup::kPaper]);
    printer.setResolution(resolution(setup[PrintPageSetup::kQuality]));
    if (!printer.setPageLayout(QPageLayout(size, orientation, margins, QPageLayout::Millimeter))) {
        // The printer cannot print that close to the edge: keep its own margins.
        printer.setPageSize(size);
        printer.setPageOrientation(orientation);
    }
    printer.setFullPage(false);
}

int paint_table(const TableLayout& table, QPrinter& printer) {
    QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    Pagination pagination = paginate(table, area.size() * 10.0);
    QPainter painter;
    if (!painter.begin(&printer)) return 0;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // From here on one unit is a tenth of a millimetre of the table.
    painter.scale(printer.logicalDpiX() / 254.0, printer.logicalDpiY() / 254.0);
    painter.translate(pagination.x_offset, 0);
    painter.scale(pagination.scale, pagination.scale);
    Painter drawer(table, painter);
    bool first = true;
    for (const PageRows& page : pagination.pages) {
        if (!first) printer.newPage();
        first = false;
        drawer.paint_page(page);
    }
    painter.end();
    return static_cast<int>(pagination.pages.size());
}

}  // namespace print
