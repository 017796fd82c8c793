#include "platform/report/PdfExport.h"

#include "platform/report/PageBuffers.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PdfWriter.h"
#include "platform/report/ReportError.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QSaveFile>
#include <QSet>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace report {

namespace {

QPageSize pageSizeOf(const ReportPage& page)
{
    return QPageSize(QSizeF(page.width / 20.0, page.height / 20.0), QPageSize::Point, QString(),
                     QPageSize::ExactMatch);
}

// Whether our writer can embed the fonts of the pages' texts, page by page.
class FontCheck {
public:
    bool embeddable(const ReportPage& page)
    {
        for (const PageItem& item : page.items) {
            if (item.type != PageItem::Type::Text || item.text.isEmpty())
                continue;
            // The items of a control share their style: a few hundred styles
            // stand for a million items.
            const auto known = m_styles.size();
            m_styles.insert(item.style.get());
            if (m_styles.size() == known)
                continue;
            const FontSpec& font = item.font();
            if (m_checked.contains(font))
                continue;
            m_checked.insert(font);
            if (!PdfWriter::canEmbed(QRawFont::fromFont(twipsFont(font)), font.bold, font.italic))
                return false;
        }
        return true;
    }

private:
    QSet<FontSpec> m_checked;
    QSet<const ItemStyle*> m_styles;
};

} // namespace

// The file written into memory as the run hands its pages over, on a thread
// of its own: the run's thread only queues the pages. When a font cannot be
// embedded, or anything fails, it gives up, and exportPages() writes the
// file the usual way (and meets the failure there, to tell it).
class PdfExport::Ahead final : public PageSink {
public:
    explicit Ahead(PdfExport& filter) : m_filter(filter) { start(); }
    ~Ahead() override { stop(); }
    Ahead(const Ahead&) = delete;
    Ahead& operator=(const Ahead&) = delete;

    void pageDone(const ReportPage& page) override
    {
        bool wake = false;
        {
            const std::lock_guard lock(m_mutex);
            m_queue.push_back(&page);
            ++m_queued;
            // A wake-up per page would cost the run more than the page, and
            // one per 16 pages still some 2% of a year's layout; the first
            // goes at once (it names the fonts the painters use).
            wake = m_queued == 1 || m_queue.size() >= kBatch;
        }
        if (wake)
            m_work.notify_one();
    }

    void runEnded(const ReportPages& pages) override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_title = pages.title;
            m_ended = true;
        }
        m_work.notify_one();
        // The window keeps painting, and its Annulla is heard, while the last
        // pages are drawn.
        try {
            for (;;) {
                std::unique_lock lock(m_mutex);
                const int added = m_added;
                lock.unlock();
                m_filter.pageProgress(added, pages.count());
                lock.lock();
                if (m_done.wait_for(lock, std::chrono::milliseconds(50), [&] { return m_finished; }))
                    break;
            }
        } catch (...) {
            stop();
            throw;
        }
        m_thread.join();
        m_count = pages.count();
        m_first = pages.isEmpty() ? nullptr : &pages.page(0);
    }

    void runFailed() noexcept override { stop(); }

    // The file of exactly these pages, when written.
    const QByteArray* fileOf(const ReportPages& pages) const
    {
        const bool same = !m_file.isEmpty() && pages.count() == m_count
                          && (pages.isEmpty() ? nullptr : &pages.page(0)) == m_first;
        return same ? &m_file : nullptr;
    }

    // Ready for a run.
    void start()
    {
        stop();
        m_queue.clear();
        m_queued = 0;
        m_ended = m_stopped = m_finished = false;
        m_added = 0;
        m_file.clear();
        m_count = 0;
        m_first = nullptr;
        m_thread = std::thread([this] { write(); });
    }

private:
    static constexpr std::size_t kBatch = 64;

    void stop() noexcept
    {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_work.notify_one();
        m_thread.join();
        m_file.clear();
    }

    // The writer's thread.
    void write() noexcept
    {
        QByteArray file;
        try {
            QBuffer buffer(&file);
            buffer.open(QIODevice::WriteOnly);
            PdfWriter writer(buffer);
            writer.setCreator(QStringLiteral("Corvessa"));
            FontCheck fonts;
            std::vector<const ReportPage*> pages;
            for (;;) {
                bool ended = false;
                {
                    std::unique_lock lock(m_mutex);
                    m_work.wait(lock, [&] {
                        return m_stopped || m_ended || m_queue.size() >= kBatch || (m_queued == 1 && !m_queue.empty());
                    });
                    if (m_stopped)
                        throw Cancelled();
                    pages.swap(m_queue);
                    ended = m_ended && pages.empty();
                    if (ended)
                        writer.setTitle(m_title);
                }
                if (ended)
                    break;
                for (const ReportPage* page : pages) {
                    if (!fonts.embeddable(*page))
                        throw PdfWriter::FontNotEmbeddable();
                    writer.offerPage(*page);
                }
                pages.clear();
                const std::lock_guard lock(m_mutex);
                m_added = writer.pageCount();
            }
            writer.addOfferedPages([&](int index) {
                const std::lock_guard lock(m_mutex);
                if (m_stopped)
                    throw Cancelled();
                m_added = index;
            });
            writer.finish(); // into memory: cannot fail
        } catch (...) {
            file.clear(); // given up: exportPages() writes the file afresh
        }
        const std::lock_guard lock(m_mutex);
        m_file = std::move(file);
        m_finished = true;
        m_done.notify_one();
    }

    PdfExport& m_filter;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_work; // pages to write, the end, or stop
    std::condition_variable m_done; // the file is written or given up
    std::vector<const ReportPage*> m_queue;
    std::size_t m_queued = 0; // pages handed over in all
    QString m_title;
    bool m_ended = false, m_stopped = false, m_finished = false;
    int m_added = 0; // pages added to the file so far: the progress of the last ones
    QByteArray m_file;
    int m_count = 0;
    const ReportPage* m_first = nullptr;
};

PdfExport::PdfExport() = default;
PdfExport::~PdfExport() = default;

PageSink* PdfExport::pagesAhead()
{
    if (m_ahead)
        m_ahead->start();
    else
        m_ahead = std::make_unique<Ahead>(*this);
    return m_ahead.get();
}

bool PdfExport::fontsEmbeddable(const ReportPages& pages)
{
    FontCheck check;
    for (const ReportPage& page : pages.pages)
        if (!check.embeddable(page))
            return false;
    return true;
}

void PdfExport::exportPages(const ReportPages& pages)
{
    const QString path = requireFileName();
    if (const QByteArray* ready = m_ahead ? m_ahead->fileOf(pages) : nullptr) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(*ready) != ready->size() || !file.commit())
            raiseNotWritable(path);
        return;
    }
    if (fontsEmbeddable(pages)) {
        try {
            writeOwn(path, pages);
            return;
        } catch (const PdfWriter::FontNotEmbeddable&) {
            // A fallback font met on the way: the whole file goes through Qt's writer.
        }
    }
    writeWithQt(path, pages);
}

void PdfExport::writeOwn(const QString& path, const ReportPages& pages)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        raiseNotWritable(path);
    PdfWriter writer(file);
    writer.setTitle(pages.title);
    writer.setCreator(QStringLiteral("Corvessa"));
    // A stopped export ends at a page: the save file is dropped uncommitted.
    writer.addPages(pages, [&](int index) { pageProgress(index, pages.count()); });
    if (!writer.finish() || !file.commit())
        raiseNotWritable(path);
}

void PdfExport::writeWithQt(const QString& path, const ReportPages& pages)
{
    QSaveFile file(path);
    const PageBuffersKept buffers;
    if (!file.open(QIODevice::WriteOnly))
        raiseNotWritable(path);
    {
        QPdfWriter writer(&file);
        writer.setTitle(pages.title);
        writer.setCreator(QStringLiteral("Corvessa"));
        writer.setResolution(1440 / 2); // device units of two twips
        const double scale = writer.resolution() / 1440.0;
        if (!pages.isEmpty())
            writer.setPageLayout(QPageLayout(pageSizeOf(pages.page(0)), QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        PaintCache cache;
        if (!painter.begin(&writer))
            raiseError(ErrorNumber::ExportFailed, QStringLiteral("Impossibile creare il file PDF '%1'").arg(path));
        for (int i = 0; i < pages.count(); ++i) {
            pageProgress(i, pages.count());
            if (i > 0) {
                writer.setPageLayout(QPageLayout(pageSizeOf(pages.page(i)), QPageLayout::Portrait, QMarginsF()));
                writer.newPage();
            }
            painter.save();
            painter.scale(scale, scale);
            paintPage(painter, pages.page(i), &cache);
            painter.restore();
        }
        painter.end();
    }
    if (!file.commit())
        raiseNotWritable(path);
}

} // namespace report
