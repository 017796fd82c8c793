#pragma once

#include "platform/core/Variant.h"
#include "platform/report/ControlItems.h"
#include "platform/report/PageSink.h"
#include "platform/report/ReportPage.h"

#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace report {

class Report;
struct ReportControl;
struct ReportField;
struct ReportSection;

// Lays a report out into pages: fetches the rows one ahead of the layout,
// places the bands page by page, and fills page numbers and counts in once
// the last page is known. Sums cover the rows fetched so far, so a group's
// sum belongs in its footer and a grand total in the report footer.
// The report's progress handler is told of every row and every page; when it
// says stop, paginate() throws Cancelled.
// A sink, when given, takes each page once nothing on it can change: once the
// page has ended and its page numbers are known. A number within a group is
// known once the group has ended, a count of the whole report's pages only
// at the end.
// A report that gives access to its rows (Report::RowAccess) may be laid out
// in ranges of whole top groups side by side; this thread lays out the first
// and hands each range's pages to the sink once it and those before it are
// done.
class Paginator {
public:
    explicit Paginator(Report& report, PageSink* sink = nullptr);
    ReportPages paginate();

private:
    struct Row {
        std::vector<core::Variant> values; // by field position
        std::vector<core::Variant> keys;   // by group level
        std::vector<int> instance;         // by group level
    };
    struct PageToken {
        int page;
        std::size_t item;
        bool pageCount; // else the page number
        int level;      // -1: the whole report
        int instance;
    };
    // One row of a summed field: its own value and the running figures from
    // the column's first row on.
    struct Cell {
        bool present = false;
        double value = 0;
        int count = 0;
        double sum = 0;
        std::int64_t raw = 0;
        double low = 0, high = 0; // over the present values so far (count > 0)
    };
    // A summed field's cells, from the oldest row a sum can still start at.
    // Rows before `origin` (fetched before the field was known) count as empty.
    struct Column {
        bool exact = true; // every value money or integer: sums in Currency
        int origin = 0;
        int first = 0; // row of cells.front()
        std::deque<Cell> cells;
    };
    struct Band {
        std::vector<PageItem> items;
        std::vector<std::pair<std::size_t, PageToken>> tokens;
        double height = 0;
    };

    struct Beside; // what the ranges laid out beside the run's own tell it
    std::vector<int> rangeStarts() const;
    bool rangesStandAlone() const;
    void layOut();
    void layOutSideBySide(const std::vector<int>& starts);
    void tell();

    bool fetchNext();
    void fetched(); // a fetch handler is about to run
    void snapshotRow();
    const Row* rowAt(int row) const;
    void restoreRow(int row);
    void addToColumns(const Row& row, int index);
    static void appendCell(Column& column, const Row& row, int position);
    void trimColumns();
    void runHandler(int sectionIndex);

    void startPage(int row, int repeatLevels);
    void endPage();
    void placeBody(int sectionIndex, int row, int repeatLevels, bool isRepeat = false);
    Band buildBand(int sectionIndex, int row);
    void addControl(Band& band, const ReportSection& section, const ReportControl& control, int row, int sectionIndex);
    void commitBand(Band& band, double y, int row);
    QString controlText(const ReportControl& control, int row, int sectionIndex, core::Variant& value,
                        std::optional<PageToken>& token);
    core::Variant aggregate(const QString& field, int func, int from, int to);
    Column& columnFor(int fieldIndex);
    QString formatted(const core::Variant& value, const QString& pattern);
    const ReportField* fieldOf(const ReportControl& control);
    bool resolvable(const PageToken& token) const;
    void resolve(const PageToken& token);
    void handOver(bool all);

    Report& m_report;
    int m_levels = 0;
    std::vector<int> m_headerIndex; // by level
    std::vector<int> m_footerIndex; // by level
    int m_detail = -1, m_pageHeader = -1, m_pageFooter = -1, m_reportHeader = -1, m_reportFooter = -1;

    // The layout only ever goes back to the row it is placing, the one
    // fetched ahead and the last row placed (the page footer's): the run keeps
    // those, not every row it reads.
    std::deque<Row> m_window; // the rows fetched last, oldest first
    Row m_pinned;             // the last row placed, once it has left the window
    int m_pinnedRow = -1;
    int m_rowCount = 0;       // rows fetched so far
    int m_rowLimit = -1;      // the rows of this run's range (-1: all there are)
    const Beside* m_beside = nullptr;
    int m_fieldsHold = -1;    // the row the report's fields hold untouched (-1: none known)
    std::vector<std::vector<std::pair<int, int>>> m_instanceRows;  // [level][instance] first, last row
    std::vector<std::vector<std::pair<int, int>>> m_instancePages; // [level][instance] first, last page
    std::vector<QString> m_summedNames;    // data fields of the layout's summaries
    QHash<int, Column> m_columns;          // by field position
    bool m_opened = false;
    std::vector<int> m_fieldOfColumn;

    ReportPages m_out;
    double m_y = 0;
    double m_bodyBottom = 0;
    double m_left = 0;
    bool m_pageHasBody = false;
    bool m_breakPending = false;
    int m_pageFirstDetail = -1;
    int m_lastRow = -1;
    std::vector<PageToken> m_tokens; // in page order
    std::size_t m_resolved = 0;      // the tokens before it are filled in
    PageSink* m_sink = nullptr;
    int m_handed = 0;                  // pages handed to the sink
    std::vector<int> m_latestInstance; // [level] the instance of the latest row placed on a page
    std::vector<QString> m_handlerKey; // by section: its name in lower case
    struct FormatKey {
        QString pattern;
        int type;
        std::uint64_t bits;
        bool operator==(const FormatKey&) const = default;
    };
    friend size_t qHash(const FormatKey& k, size_t seed) { return qHashMulti(seed, k.pattern, k.type, k.bits); }
    QHash<FormatKey, QString> m_formatted;
    QHash<const ReportControl*, std::pair<QString, int>> m_fieldOfControl; // data field name, position (-1: none)
    ItemStyles m_styles;
};

} // namespace report
