#include "platform/report/Paginator.h"

#include "platform/core/Chunks.h"
#include "platform/report/ControlItems.h"
#include "platform/report/Report.h"
#include "platform/report/ValueFormat.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace report {

namespace {

// An empty text is a missing value, as Null is.
bool missing(const core::Variant& v)
{
    return v.isEmptyOrNull() || (v.isString() && v.toString().isEmpty());
}

bool sameKey(const core::Variant& a, const core::Variant& b)
{
    if (missing(a) || missing(b))
        return missing(a) && missing(b);
    return a == b || a.sameValue(b);
}

bool isExactNumber(const core::Variant& v)
{
    switch (v.type()) {
    case core::VarType::Currency:
    case core::VarType::Integer:
    case core::VarType::Long:
    case core::VarType::Byte:
    case core::VarType::Boolean:
        return true;
    default:
        return false;
    }
}

bool hasFlag(NewPage value, NewPage flag)
{
    return value == flag || value == NewPage::BeforeAfter;
}

// A text box with nothing in it and no background draws nothing: a page
// keeps no item for it. A page number's box stays, to be filled once the
// pages are counted.
bool keepsNoItem(const QString& text, bool opaque, bool pageToken)
{
    return text.isEmpty() && !opaque && !pageToken;
}

// Enough for the row being placed, the one fetched ahead and some slack.
constexpr std::size_t kWindow = 4;

// Whether a band shows figures of the page it lands on (page totals).
bool showsPageFigures(const ReportSection& section)
{
    for (const auto& c : section.controls)
        if (c.visible && c.kind == ControlKind::Field && c.summaryType == SummaryType::PageTotal)
            return true;
    return false;
}

} // namespace

Paginator::Paginator(Report& report, PageSink* sink) : m_report(report), m_sink(sink)
{
    const auto& layout = *report.m_active;
    m_levels = layout.groupCount();
    for (int g = 0; g < m_levels; ++g) {
        m_headerIndex.push_back(layout.groupHeaderIndex(g));
        m_footerIndex.push_back(layout.groupFooterIndex(g));
    }
    for (int i = 0; i < static_cast<int>(layout.sections.size()); ++i) {
        switch (layout.sections[i].kind) {
        case SectionKind::Detail: m_detail = i; break;
        case SectionKind::PageHeader: m_pageHeader = i; break;
        case SectionKind::PageFooter: m_pageFooter = i; break;
        case SectionKind::ReportHeader: m_reportHeader = i; break;
        case SectionKind::ReportFooter: m_reportFooter = i; break;
        default: break;
        }
        m_handlerKey.push_back(layout.sections[i].name.toLower());
    }
    // Only handlers change controls during a run: a control's style is
    // compared with the control again only after one has run.
    m_styles.tellChanges();
}

ReportPages Paginator::paginate()
{
    m_instanceRows.assign(m_levels, {});
    m_instancePages.assign(m_levels, {});
    m_latestInstance.assign(m_levels, -1);
    for (const auto& section : m_report.m_active->sections)
        for (const auto& c : section.controls)
            if (c.summaryType != SummaryType::None && c.summaryType != SummaryType::PageCount && !c.dataField.isEmpty())
                m_summedNames.push_back(c.dataField);

    const std::vector<int> starts = rangeStarts();
    if (starts.size() > 1)
        layOutSideBySide(starts);
    else
        layOut();
    m_out.rowCount = m_rowCount;
    return std::move(m_out);
}

void Paginator::layOut()
{
    // Rows are fetched one ahead of the layout: a row's header and detail are
    // formatted right after its fetch (so what the fetch handler set shows in
    // them), and a group ends when the next row's values differ.
    bool more = fetchNext();
    startPage(more ? 0 : -1, 0);
    std::vector<int> instance(m_levels);
    for (int r = 0; r < m_rowCount; ++r) {
        instance = rowAt(r)->instance;
        for (int g = 0; g < m_levels; ++g)
            if (m_instanceRows[g][instance[g]].first == r && m_headerIndex[g] >= 0)
                placeBody(m_headerIndex[g], r, g);
        if (m_detail >= 0)
            placeBody(m_detail, r, m_levels);
        more = more && fetchNext();
        for (int g = m_levels - 1; g >= 0; --g) {
            const bool ends = !more || rowAt(r + 1)->instance[g] != instance[g];
            if (ends && m_footerIndex[g] >= 0)
                placeBody(m_footerIndex[g], r, g + 1);
        }
    }
    if (m_reportFooter >= 0)
        placeBody(m_reportFooter, m_rowCount - 1, 0);
    endPage();
    handOver(true);
}

// --- Ranges side by side ------------------------------------------------

namespace {

// Below this a range is not worth a thread and a copy of the report.
constexpr int kRowsPerRange = 1000;
// Ranges smaller than a thread's share let the sink start on the first ones
// while the later ones are laid out.
constexpr std::size_t kRangesPerProcessor = 4;

} // namespace

struct Paginator::Beside {
    explicit Beside(std::size_t ranges) : rows(ranges), pages(ranges) {}
    std::vector<std::atomic<int>> rows;  // by range: read so far
    std::vector<std::atomic<int>> pages; // by range: begun so far
    std::atomic<bool> stop{false};       // the run failed or was stopped: ranges stop
    std::mutex mutex;
    std::condition_variable changed; // a range is done
};

namespace {

// Whether a range's error is only its stop, because another one failed.
bool isStop(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// Whether a range of whole top groups lays out as it does after the groups
// before it: every top group starts a page, and nothing on a page depends on
// the rows or pages of other top groups.
bool Paginator::rangesStandAlone() const
{
    const Report& r = m_report;
    const auto& layout = *r.m_active;
    if (r.m_dataControl.isBound() || !r.m_sectionHandlers.isEmpty() || r.m_fetchScope != Report::FetchScope::FieldsOnly)
        return false;
    if (m_levels < 1 || m_headerIndex[0] < 0)
        return false;
    const auto& top = layout.sections[m_headerIndex[0]];
    if (!top.visible || !hasFlag(top.newPage, NewPage::Before) || top.groupDataField.isEmpty())
        return false;
    // The report header stands on the run's first page only, the footer
    // after its last row.
    for (const int index : {m_reportHeader, m_reportFooter})
        if (index >= 0 && layout.sections[index].visible)
            return false;
    // Figures of the whole report. Without handlers, what is hidden stays so.
    for (const auto& section : layout.sections) {
        if (!section.visible)
            continue;
        for (const auto& c : section.controls) {
            if (!c.visible)
                continue;
            const bool ownGroup = !c.summaryGroup.isEmpty() && layout.groupOfHeader(c.summaryGroup) >= 0;
            switch (c.summaryType) {
            case SummaryType::None:
            case SummaryType::PageTotal:
                break;
            case SummaryType::GrandTotal:
                return false;
            case SummaryType::SubTotal:
                if (c.summaryRunning == SummaryRunning::All || (!c.summaryGroup.isEmpty() && !ownGroup))
                    return false;
                break;
            case SummaryType::PageCount:
                if (!ownGroup || c.summaryRunning == SummaryRunning::All)
                    return false;
                break;
            }
        }
    }
    return true;
}

// Where the ranges laid out side by side start: about as many rows each, cut
// where a top group ends. One range, {0}, when the run goes in turn.
std::vector<int> Paginator::rangeStarts() const
{
    const auto& access = m_report.m_rowAccess;
    const int rows = access.count;
    std::size_t ranges = access.ranges > 0 ? static_cast<std::size_t>(access.ranges) : kRangesPerProcessor * core::processors();
    ranges = std::min<std::size_t>(ranges, static_cast<std::size_t>(std::max(rows, 0) / kRowsPerRange));
    if (ranges < 2 || !access.value || !access.from || !rangesStandAlone())
        return {0};
    const QString& field = m_report.m_active->sections[m_headerIndex[0]].groupDataField;
    std::vector<int> starts{0};
    for (std::size_t k = 1; k < ranges; ++k) {
        int row = std::max(static_cast<int>(static_cast<std::int64_t>(rows) * k / ranges), starts.back() + 1);
        std::optional<core::Variant> before = access.value(row - 1, field);
        while (before && row < rows) {
            std::optional<core::Variant> value = access.value(row, field);
            if (!value)
                return {0};
            if (!sameKey(*value, *before))
                break;
            before = std::move(value);
            ++row;
        }
        if (!before)
            return {0};
        if (row >= rows)
            break;
        starts.push_back(row);
    }
    return starts;
}

void Paginator::layOutSideBySide(const std::vector<int>& starts)
{
    const auto& access = m_report.m_rowAccess;
    const std::size_t n = starts.size();
    Beside beside(n);
    // Each range after the first lays out on a copy of the report of its own,
    // fed from its first row on and heard only through `beside`. They are
    // made here, where the styles are handed out: every range draws with
    // this run's styles.
    std::vector<Report> copies;
    copies.reserve(n - 1);
    std::vector<std::unique_ptr<Paginator>> ranges(n);
    for (std::size_t k = 1; k < n; ++k) {
        Report& copy = copies.emplace_back(m_report);
        copy.m_fetch = access.from(copy, starts[k]);
        copy.m_rowAccess = {};
        copy.m_progress = [&beside, k](const Progress& p) {
            beside.rows[k].store(p.rows, std::memory_order_relaxed);
            beside.pages[k].store(p.page, std::memory_order_relaxed);
            return !beside.stop.load(std::memory_order_relaxed);
        };
        auto& range = ranges[k] = std::make_unique<Paginator>(copy);
        range->m_rowLimit = (k + 1 < n ? starts[k + 1] : access.count) - starts[k];
        range->m_styles.adopt(m_styles, *m_report.m_active, *copy.m_active, m_report.m_picture);
    }

    // Threads take the ranges in order; this one lays out the first and then
    // hands each range's pages on as soon as the ranges before it are done,
    // so the sink goes on while the last ones are laid out.
    std::vector<ReportPages> laid(n);
    std::vector<std::exception_ptr> failed(n);
    std::vector<char> done(n, 0);
    std::atomic<std::size_t> next{1};
    auto work = [&] {
        for (std::size_t k = next++; k < n; k = next++) {
            try {
                if (beside.stop)
                    throw Cancelled();
                laid[k] = ranges[k]->paginate();
            } catch (...) {
                failed[k] = std::current_exception();
                beside.stop = true;
            }
            {
                const std::lock_guard lock(beside.mutex);
                done[k] = 1;
            }
            beside.changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    struct Join {
        Beside& beside;
        std::vector<std::thread>& threads;
        Paginator* p;
        ~Join()
        {
            beside.stop = true;
            for (auto& t : threads)
                t.join();
            p->m_beside = nullptr;
        }
    } join{beside, threads, this};
    const std::size_t helpers = std::min(n - 1, core::processors());
    for (std::size_t t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break; // no thread to be had: this one lays the rest out
        }
    }
    m_rowLimit = starts[1];
    m_beside = &beside;
    layOut();
    for (std::size_t k = 1; k < n; ++k) {
        if (threads.empty()) {
            work();
        } else {
            std::unique_lock lock(beside.mutex);
            while (!beside.changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return done[k] != 0; })) {
                lock.unlock();
                tell();
                lock.lock();
            }
        }
        if (failed[k]) {
            // The first range in order that failed of itself: the others
            // stopped because it did.
            beside.stop = true;
            for (auto& t : threads)
                t.join();
            threads.clear();
            for (std::size_t j = k; j < n; ++j)
                if (failed[j] && !isStop(failed[j]))
                    std::rethrow_exception(failed[j]);
            std::rethrow_exception(failed[k]);
        }
        m_rowCount += laid[k].rowCount;
        for (ReportPage& page : laid[k].pages)
            m_out.pages.push_back(std::move(page));
        laid[k] = {};
        beside.rows[k] = 0; // counted here now
        beside.pages[k] = 0;
        m_report.m_pageNumber = m_out.count();
        handOver(true);
    }
    // The fields end as the last row left them, as in a run in turn.
    const ReportFields& last = copies.back().m_fields;
    for (int i = 0; i < std::min(last.count(), m_report.m_fields.count()); ++i)
        m_report.m_fields.at(i).value = last.at(i).value;
}

void Paginator::tell()
{
    Progress p{Progress::Stage::Paginating, m_rowCount, m_out.count(), 0};
    if (m_beside) {
        for (std::size_t k = 1; k < m_beside->rows.size(); ++k) {
            p.rows += m_beside->rows[k].load(std::memory_order_relaxed);
            p.page += m_beside->pages[k].load(std::memory_order_relaxed);
        }
    }
    reportProgress(m_report.m_progress, p);
}

// --- Rows ---------------------------------------------------------------

bool Paginator::fetchNext()
{
    Report& r = m_report;
    if (m_rowLimit >= 0 && m_rowCount >= m_rowLimit)
        return false;
    auto& dc = r.m_dataControl;
    if (dc.isBound()) {
        if (!m_opened) {
            dc.open(r.m_progress);
            m_opened = true;
            for (int c = 0; c < dc.columnCount(); ++c) {
                const QString name = dc.columnName(c);
                r.m_fields.add(name);
                m_fieldOfColumn.push_back(static_cast<int>(&r.m_fields.item(name) - &r.m_fields.at(0)));
            }
        } else {
            dc.moveNext();
        }
        if (dc.eof())
            return false;
        for (int c = 0; c < static_cast<int>(m_fieldOfColumn.size()); ++c)
            r.m_fields.at(m_fieldOfColumn[c]).value = dc.value(c);
        if (r.m_fetch) {
            bool eof = false;
            fetched();
            r.m_fetch(r, eof);
            if (eof)
                return false;
        }
    } else {
        if (!r.m_fetch)
            return false;
        bool eof = true;
        fetched();
        r.m_fetch(r, eof);
        if (eof)
            return false;
    }
    snapshotRow();
    tell();
    return true;
}

void Paginator::fetched()
{
    if (m_report.m_fetchScope != Report::FetchScope::FieldsOnly)
        m_styles.controlsMayHaveChanged();
}

void Paginator::snapshotRow()
{
    const Report& r = m_report;
    const int n = m_rowCount;
    // The row leaving the window lends its buffers to the new one, unless the
    // page footer may still need it.
    Row row;
    if (m_window.size() >= kWindow) {
        if (n - static_cast<int>(m_window.size()) == m_lastRow) {
            m_pinned = std::move(m_window.front());
            m_pinnedRow = m_lastRow;
        } else {
            row = std::move(m_window.front());
        }
        m_window.pop_front();
    }
    // Values are assigned over the lent ones: most keep their type, and
    // assigning a text over a text costs less than destroying and copying.
    row.keys.clear();
    row.instance.clear();
    row.values.resize(r.m_fields.count());
    for (int i = 0; i < r.m_fields.count(); ++i)
        row.values[i] = r.m_fields.at(i).value;
    const auto& layout = *r.m_active;
    for (int g = 0; g < m_levels; ++g) {
        const auto& header = layout.sections[m_headerIndex[g]];
        if (header.groupDataField.isEmpty()) {
            row.keys.push_back(r.groupValue(header.name));
        } else {
            const auto* field = r.m_fields.find(header.groupDataField);
            row.keys.push_back(field ? field->value : core::Variant());
        }
    }

    // The row's group instances: a change at one level starts new groups at
    // that level and every level inside it.
    const Row* previous = m_window.empty() ? nullptr : &m_window.back();
    bool changed = previous == nullptr;
    for (int g = 0; g < m_levels; ++g) {
        if (!changed && !sameKey(row.keys[g], previous->keys[g]))
            changed = true;
        if (changed) {
            m_instanceRows[g].push_back({n, n});
            m_instancePages[g].push_back({std::numeric_limits<int>::max(), -1});
        } else {
            m_instanceRows[g].back().second = n;
        }
        row.instance.push_back(static_cast<int>(m_instanceRows[g].size()) - 1);
    }
    addToColumns(row, n);
    m_window.push_back(std::move(row));
    ++m_rowCount;
    m_fieldsHold = n;
    trimColumns();
}

const Paginator::Row* Paginator::rowAt(int row) const
{
    const int first = m_rowCount - static_cast<int>(m_window.size());
    if (row >= first && row < m_rowCount)
        return &m_window[row - first];
    if (row >= 0 && row == m_pinnedRow)
        return &m_pinned;
    return nullptr;
}

void Paginator::restoreRow(int row)
{
    // Nothing has touched the fields since they were this row's.
    if (row == m_fieldsHold)
        return;
    const Row* held = rowAt(row);
    if (!held)
        return;
    auto& fields = m_report.m_fields;
    const auto& values = held->values;
    const int n = std::min<int>(fields.count(), static_cast<int>(values.size()));
    for (int i = 0; i < n; ++i)
        fields.at(i).value = values[i];
    m_fieldsHold = row;
}

void Paginator::runHandler(int sectionIndex)
{
    const auto it = m_report.m_sectionHandlers.constFind(m_handlerKey[sectionIndex]);
    if (it != m_report.m_sectionHandlers.constEnd() && *it) {
        m_fieldsHold = -1;
        m_styles.controlsMayHaveChanged();
        (*it)(m_report);
    }
}

// --- Pages --------------------------------------------------------------

void Paginator::startPage(int row, int repeatLevels)
{
    const auto& layout = *m_report.m_active;
    const auto& page = layout.page;
    // The pages so far have ended: those whose figures are known can go.
    handOver(false);
    ReportPage p;
    p.width = page.pageWidth();
    p.height = page.pageHeight();
    if (!m_out.pages.empty())
        p.items.reserve(m_out.pages.back().items.size());
    m_out.pages.push_back(std::move(p));
    m_report.m_pageNumber = m_out.count();
    tell();
    m_left = page.margins.left;
    m_y = page.margins.top;
    m_pageHasBody = false;
    m_pageFirstDetail = -1;
    m_bodyBottom = page.pageHeight() - page.margins.bottom;
    if (m_pageFooter >= 0 && layout.sections[m_pageFooter].visible)
        m_bodyBottom -= layout.sections[m_pageFooter].height;

    if (m_out.count() == 1 && m_reportHeader >= 0) {
        placeBody(m_reportHeader, row, 0);
        // A report header that asks for a page of its own ends the first page.
        if (m_breakPending && m_out.count() == 1) {
            m_breakPending = false;
            endPage();
            startPage(row, repeatLevels);
            return;
        }
    }
    if (m_pageHeader >= 0) {
        restoreRow(row);
        runHandler(m_pageHeader);
        const auto& header = m_report.m_active->sections[m_pageHeader];
        if (header.visible) {
            Band band = buildBand(m_pageHeader, row);
            commitBand(band, m_y, row);
            m_y += band.height;
        }
    }
    // Groups that run on from the previous page show their header again.
    if (row >= 0) {
        for (int g = 0; g < repeatLevels && g < m_levels; ++g) {
            const auto& header = m_report.m_active->sections[m_headerIndex[g]];
            if (header.repeatOnEveryPage)
                placeBody(m_headerIndex[g], row, g, true);
        }
    }
    m_pageHasBody = false;
}

void Paginator::endPage()
{
    if (m_pageFooter < 0)
        return;
    const int row = m_lastRow;
    restoreRow(row);
    runHandler(m_pageFooter);
    const auto& layout = *m_report.m_active;
    const auto& footer = layout.sections[m_pageFooter];
    if (!footer.visible)
        return;
    Band band = buildBand(m_pageFooter, row);
    commitBand(band, layout.page.pageHeight() - layout.page.margins.bottom - footer.height, row);
}

void Paginator::placeBody(int sectionIndex, int row, int repeatLevels, bool isRepeat)
{
    restoreRow(row);
    runHandler(sectionIndex);
    const auto& section = m_report.m_active->sections[sectionIndex];
    if (!section.visible)
        return;
    const bool breakBefore = !isRepeat && (m_breakPending || hasFlag(section.newPage, NewPage::Before));
    m_breakPending = false;
    if (breakBefore && m_pageHasBody) {
        endPage();
        startPage(row, repeatLevels);
        restoreRow(row);
    }
    Band band = buildBand(sectionIndex, row);
    // A band that moves to a new page or opens its details is built again
    // when it shows the page's figures, or when a handler may have changed
    // its controls while the page began.
    const bool pageBound = showsPageFigures(section) || !m_report.m_sectionHandlers.isEmpty();
    if (m_y + band.height > m_bodyBottom + 0.5 && m_pageHasBody && !isRepeat) {
        endPage();
        startPage(row, repeatLevels);
        restoreRow(row);
        if (pageBound)
            band = buildBand(sectionIndex, row);
    }
    if (section.kind == SectionKind::Detail && m_pageFirstDetail < 0) {
        m_pageFirstDetail = row;
        if (pageBound)
            band = buildBand(sectionIndex, row);
    }
    commitBand(band, m_y, row);
    m_y += band.height;
    m_pageHasBody = true;
    if (row >= 0)
        m_lastRow = row;
    if (!isRepeat && hasFlag(section.newPage, NewPage::After))
        m_breakPending = true;
}

void Paginator::commitBand(Band& band, double y, int row)
{
    auto& page = m_out.pages.back();
    const int pageIndex = m_out.count() - 1;
    // Labels and check boxes with no caption meet keepsNoItem here. Tokens
    // come in the order of their items.
    std::size_t next = 0;
    for (std::size_t i = 0; i < band.items.size(); ++i) {
        PageItem& item = band.items[i];
        const bool token = next < band.tokens.size() && band.tokens[next].first == i;
        if (item.type == PageItem::Type::Text && keepsNoItem(item.text, item.opaque, token))
            continue;
        if (token) {
            PageToken t = band.tokens[next++].second;
            t.page = pageIndex;
            t.item = page.items.size();
            m_tokens.push_back(t);
        }
        item.rect.translate(m_left, y);
        page.items.push_back(std::move(item));
    }
    if (const Row* held = rowAt(row)) {
        for (int g = 0; g < m_levels; ++g) {
            auto& range = m_instancePages[g][held->instance[g]];
            range.first = std::min(range.first, pageIndex);
            range.second = std::max(range.second, pageIndex);
            m_latestInstance[g] = std::max(m_latestInstance[g], held->instance[g]);
        }
    }
}

// --- Bands and controls -------------------------------------------------

Paginator::Band Paginator::buildBand(int sectionIndex, int row)
{
    const auto& layout = *m_report.m_active;
    const auto& section = layout.sections[sectionIndex];
    Band band;
    band.items.reserve(section.controls.size() + 1);
    band.height = section.height;
    if (section.backStyle == BackStyle::Opaque) {
        PageItem back;
        back.type = PageItem::Type::Rectangle;
        back.rect = QRectF(0, 0, layout.effectivePrintWidth(), section.height);
        back.opaque = true;
        back.style = m_styles.background(section);
        band.items.push_back(std::move(back));
    }
    for (const auto& control : section.controls)
        if (control.visible)
            addControl(band, section, control, row, sectionIndex);
    if (!section.canGrow)
        band.height = section.height;
    else if (section.backStyle == BackStyle::Opaque)
        band.items.front().rect.setHeight(band.height);
    return band;
}

void Paginator::addControl(Band& band, const ReportSection& section, const ReportControl& c, int row, int sectionIndex)
{
    std::optional<PageToken> token;
    core::Variant value;
    QString text;
    if (c.kind == ControlKind::Field) {
        text = controlText(c, row, sectionIndex, value, token);
        // A field that keeps no item is not built at all: only its box counts
        // for the band's height.
        // Such boxes make a third of the items a year's documents would
        // build, most of them in their closings.
        if (keepsNoItem(text, c.backStyle == BackStyle::Opaque, token.has_value())) {
            band.height = std::max(band.height, c.top + c.height);
            return;
        }
    } else if (c.kind == ControlKind::Label || c.kind == ControlKind::Checkbox) {
        text = c.caption;
        value = c.caption;
    }
    const int textItem = appendControlItems(band.items, c, section.name, section.kind, text, value, m_report.m_picture, true,
                                             m_styles);
    if (textItem < 0)
        return;
    if (token)
        band.tokens.push_back({static_cast<std::size_t>(textItem), *token});
    band.height = std::max(band.height, band.items[textItem].rect.bottom());
}

QString Paginator::controlText(const ReportControl& c, int row, int sectionIndex, core::Variant& value,
                               std::optional<PageToken>& token)
{
    const auto& layout = *m_report.m_active;
    const int rowCount = m_rowCount;
    const Row* held = rowAt(row);
    auto groupLevel = [&]() {
        if (!c.summaryGroup.isEmpty())
            return layout.groupOfHeader(c.summaryGroup);
        const int own = layout.groupOfSection(sectionIndex);
        return own >= 0 ? own : m_levels - 1;
    };

    switch (c.summaryType) {
    case SummaryType::None:
        if (c.dataField.isEmpty()) {
            value = c.caption;
            return c.caption;
        }
        if (const auto* field = fieldOf(c)) {
            value = field->value;
            return formatted(value, c.outputFormat);
        }
        value = core::Variant();
        return {};
    case SummaryType::PageCount: {
        PageToken t{};
        t.pageCount = c.summaryRunning == SummaryRunning::None;
        t.level = -1;
        if (!c.summaryGroup.isEmpty() && c.summaryRunning != SummaryRunning::All) {
            t.level = layout.groupOfHeader(c.summaryGroup);
            t.instance = t.level >= 0 && held ? held->instance[t.level] : -1;
            if (t.instance < 0)
                t.level = -1;
        }
        token = t;
        value = core::Variant();
        return {};
    }
    case SummaryType::GrandTotal: {
        const int to = c.summaryRunning == SummaryRunning::None ? rowCount - 1 : row;
        value = aggregate(c.dataField, static_cast<int>(c.summaryFunc), 0, to);
        break;
    }
    case SummaryType::SubTotal: {
        const int g = groupLevel();
        int from = 0;
        int to = rowCount - 1;
        if (g >= 0 && held) {
            const auto range = m_instanceRows[g][held->instance[g]];
            from = range.first;
            to = range.second;
        }
        if (c.summaryRunning == SummaryRunning::Group)
            to = row;
        else if (c.summaryRunning == SummaryRunning::All) {
            from = 0;
            to = row;
        }
        value = aggregate(c.dataField, static_cast<int>(c.summaryFunc), from, to);
        break;
    }
    case SummaryType::PageTotal:
        value = m_pageFirstDetail < 0 ? aggregate(c.dataField, static_cast<int>(c.summaryFunc), 0, -1)
                                      : aggregate(c.dataField, static_cast<int>(c.summaryFunc), m_pageFirstDetail, row);
        break;
    }
    return formatted(value, c.outputFormat);
}

const ReportField* Paginator::fieldOf(const ReportControl& c)
{
    // A detail control asks for its field once per row: remember where it is.
    // Fields are only ever added during a run, so a position stays good.
    auto& known = m_fieldOfControl[&c];
    if (known.second >= 0 && known.first == c.dataField)
        return &m_report.m_fields.at(known.second);
    const ReportField* field = m_report.m_fields.find(c.dataField);
    known = {c.dataField, field ? static_cast<int>(field - &m_report.m_fields.at(0)) : -1};
    return field;
}

QString Paginator::formatted(const core::Variant& value, const QString& pattern)
{
    // The same amounts and dates come back row after row: a number or a date
    // is formatted once per pattern. Text, Null and Empty are cheap as they are.
    FormatKey key{pattern, static_cast<int>(value.type()), 0};
    double d = 0;
    switch (value.type()) {
    case core::VarType::Currency: key.bits = static_cast<std::uint64_t>(value.toCurrency().raw()); break;
    case core::VarType::Integer:
    case core::VarType::Long:
    case core::VarType::Byte: key.bits = static_cast<std::uint64_t>(value.toInt64()); break;
    case core::VarType::Boolean: key.bits = value.toBool() ? 1 : 0; break;
    case core::VarType::Single:
    case core::VarType::Double: d = value.toDouble(); std::memcpy(&key.bits, &d, sizeof d); break;
    case core::VarType::Date: d = value.toDateSerial(); std::memcpy(&key.bits, &d, sizeof d); break;
    default: return formatValue(value, pattern);
    }
    const auto it = m_formatted.constFind(key);
    if (it != m_formatted.constEnd())
        return *it;
    if (m_formatted.size() >= 100000)
        m_formatted.clear();
    QString text = formatValue(value, pattern);
    m_formatted.insert(key, text);
    return text;
}

void Paginator::addToColumns(const Row& row, int index)
{
    // A summed field known from this row on starts its column here.
    for (auto name = m_summedNames.begin(); name != m_summedNames.end();) {
        if (const auto* field = m_report.m_fields.find(*name)) {
            const int position = static_cast<int>(field - &m_report.m_fields.at(0));
            if (!m_columns.contains(position))
                m_columns.insert(position, Column{true, index, index, {}});
            name = m_summedNames.erase(name);
        } else {
            ++name;
        }
    }
    for (auto it = m_columns.begin(); it != m_columns.end(); ++it)
        appendCell(it.value(), row, it.key());
}

void Paginator::appendCell(Column& column, const Row& row, int position)
{
    const core::Variant v = position < static_cast<int>(row.values.size()) ? row.values[position] : core::Variant();
    Cell cell;
    if (!column.cells.empty())
        cell = column.cells.back();
    cell.present = !v.isEmptyOrNull();
    cell.value = 0;
    if (cell.present) {
        if (!isExactNumber(v))
            column.exact = false;
        cell.value = v.toDouble();
        cell.low = cell.count == 0 || cell.value < cell.low ? cell.value : cell.low;
        cell.high = cell.count == 0 || cell.value > cell.high ? cell.value : cell.high;
        ++cell.count;
        cell.sum += cell.value;
        if (column.exact)
            cell.raw += v.toCurrency().raw();
    }
    column.cells.push_back(cell);
}

void Paginator::trimColumns()
{
    // A sum starts at the first row of a group a held row belongs to (the
    // outermost starts first), at the page's first detail, or at the first row
    // of all (which the running figures answer): older cells can go.
    if (m_columns.isEmpty())
        return;
    int anchor = m_pageFirstDetail >= 0 ? std::min(m_pageFirstDetail, m_rowCount - 1) : m_rowCount - 1;
    auto keep = [&](const Row& row, int index) {
        anchor = std::min(anchor, m_levels > 0 ? m_instanceRows[0][row.instance[0]].first : index);
    };
    const int first = m_rowCount - static_cast<int>(m_window.size());
    for (int i = 0; i < static_cast<int>(m_window.size()); ++i)
        keep(m_window[i], first + i);
    if (m_pinnedRow >= 0 && m_pinnedRow < first)
        keep(m_pinned, m_pinnedRow);
    for (Column& column : m_columns) {
        while (column.first < anchor - 1 && column.cells.size() > 1) {
            column.cells.pop_front();
            ++column.first;
        }
    }
}

Paginator::Column& Paginator::columnFor(int fieldIndex)
{
    auto it = m_columns.find(fieldIndex);
    if (it != m_columns.end())
        return *it;
    // A handler pointed a summary at another field during the run: it sums
    // the rows still held from there on.
    const int first = m_rowCount - static_cast<int>(m_window.size());
    Column& column = *m_columns.insert(fieldIndex, Column{true, first, first, {}});
    for (const Row& row : m_window)
        appendCell(column, row, fieldIndex);
    return column;
}

core::Variant Paginator::aggregate(const QString& fieldName, int func, int from, int to)
{
    const auto* field = m_report.m_fields.find(fieldName);
    const auto f = static_cast<SummaryFunc>(func);
    from = std::max(from, 0);
    to = std::min(to, m_rowCount - 1);
    if (!field || to < from)
        return (f == SummaryFunc::Sum || f == SummaryFunc::Count) ? core::Variant(0) : core::Variant::null();
    const int index = static_cast<int>(field - &m_report.m_fields.at(0));
    const Column& column = columnFor(index);
    // Running figures up to a row; before the column's first row nothing counts.
    static const Cell none;
    auto upTo = [&](int row) -> const Cell& {
        if (row < column.origin)
            return none;
        return column.cells.at(static_cast<std::size_t>(row - column.first)); // a trimmed row throws
    };
    const Cell& end = upTo(to);
    const Cell& before = upTo(from - 1);
    const int count = end.count - before.count;
    switch (f) {
    case SummaryFunc::Count:
        return core::Variant(static_cast<std::int32_t>(count));
    case SummaryFunc::Sum:
        if (column.exact)
            return core::Variant(core::Currency::fromRaw(end.raw - before.raw));
        return core::Variant(end.sum - before.sum);
    case SummaryFunc::Avg:
        if (count == 0)
            return core::Variant::null();
        return core::Variant((end.sum - before.sum) / count);
    case SummaryFunc::Min:
    case SummaryFunc::Max: {
        const bool min = f == SummaryFunc::Min;
        if (from <= column.origin)
            return end.count > 0 ? core::Variant(min ? end.low : end.high) : core::Variant::null();
        std::optional<double> best;
        for (int r = from; r <= to; ++r) {
            const Cell& cell = upTo(r);
            if (cell.present && (!best || (min ? cell.value < *best : cell.value > *best)))
                best = cell.value;
        }
        return best ? core::Variant(*best) : core::Variant::null();
    }
    }
    return {};
}

// Rows are placed in order, so once a row of a later group is on a page, no
// page can join an earlier group any more: its first and last pages are known.
bool Paginator::resolvable(const PageToken& t) const
{
    if (t.level >= 0 && t.instance >= 0) {
        if (t.instance >= m_latestInstance[t.level])
            return false;
        if (m_instancePages[t.level][t.instance].second >= 0)
            return true;
    }
    return !t.pageCount; // the report's page count is known only at the end
}

void Paginator::resolve(const PageToken& t)
{
    int number = t.page + 1;
    int count = m_out.count();
    if (t.level >= 0 && t.instance >= 0) {
        const auto range = m_instancePages[t.level][t.instance];
        if (range.second >= 0) {
            number = t.page - range.first + 1;
            count = range.second - range.first + 1;
        }
    }
    auto& item = m_out.pages[t.page].items[t.item];
    item.value = core::Variant(static_cast<std::int32_t>(t.pageCount ? count : number));
    item.text = formatValue(item.value, item.outputFormat());
}

// Fills in the page figures in page order as far as they are known (all:
// the run has ended and all are) and hands the sink the ended pages before
// the first one still waiting for a figure. Without a sink the figures wait
// for the end.
void Paginator::handOver(bool all)
{
    if (!m_sink && !all)
        return;
    for (; m_resolved < m_tokens.size(); ++m_resolved) {
        const PageToken& t = m_tokens[m_resolved];
        if (!all && !resolvable(t))
            break;
        resolve(t);
    }
    if (!m_sink)
        return;
    const int waiting = m_resolved < m_tokens.size() ? m_tokens[m_resolved].page : m_out.count();
    for (; m_handed < waiting; ++m_handed)
        m_sink->pageDone(m_out.pages[static_cast<std::size_t>(m_handed)]);
}

} // namespace report
