#pragma once

#include "platform/report/PagePainter.h"

#include <QRawFont>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;

namespace report {

// Writes a PDF 1.4 document page by page: compressed content streams, text
// as glyph runs of embedded TrueType subsets (searchable through their
// Unicode maps), each distinct image stored once, and a band's fixed parts
// (captions, rules, boxes) stored once as forms the pages draw. Pages come
// as a report's pages, drawn as the preview draws them.
class PdfWriter {
public:
    explicit PdfWriter(QIODevice& device);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // Thrown while drawing a glyph run whose font cannot be embedded (check
    // the fonts with canEmbed() before writing to avoid it).
    struct FontNotEmbeddable {};

    // Before the first page.
    void setTitle(const QString& title);
    void setCreator(const QString& creator);

    // Draws the pages and adds them: the same file however many threads draw
    // them (`threads`; 0: as many as the machine has to spare).
    // `before` is called on this thread before each page is added, and may
    // throw to stop.
    void addPages(const ReportPages& pages, const std::function<void(int index)>& before, int threads = 0);
    // Pages handed over one at a time while their maker goes on (a report
    // that is still running): they are drawn ahead on other threads and added
    // in their turn, the file the same as addPages() writes. Each page stays
    // in place, unchanged, until addOfferedPages() returns or the writer goes.
    void offerPage(const ReportPage& page);
    // Adds the pages offered and not added yet, waiting for each; `before`
    // as for addPages().
    void addOfferedPages(const std::function<void(int index)>& before);
    // The pages added to the file so far.
    int pageCount() const;
    // Writes the fonts, the page tree and the cross-reference table. False
    // when the device refused a write on the way.
    bool finish();

    // Whether the writer can embed this font drawn with this style.
    static bool canEmbed(const QRawFont& font, bool bold, bool italic);

    struct Private;

private:
    // Painters beside a running report's own threads, and once it has ended.
    static constexpr int kMaxPainters = 6;
    static constexpr int kMaxPaintersAfterRun = 8;
    static constexpr int kParallelPages = 8; // fewer are drawn on this thread alone

    // A blank page of the given size in twips.
    void addEmptyPage(double width, double height);

    struct Offered;
    Offered& offered(int threads);
    void offer(Offered& offered, const ReportPage& page);
    // Adds the pages offered, in order: while they are drawn already, or
    // (wait) all of them.
    void addOffered(Offered& offered, bool wait, const std::function<void(int index)>& before);
    void drawHere(Offered& offered, const ReportPage& page);

    std::unique_ptr<Private> d;
    std::unique_ptr<Offered> m_offered; // goes first: its painters use d
};

} // namespace report
