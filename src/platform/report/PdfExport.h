#pragma once

#include "platform/report/ExportFilter.h"

#include <memory>

namespace report {

// Real text (not pictures of text), so the PDF can be searched and read back.
// Our own writer makes the file; a report with a font it cannot embed goes
// through Qt's PDF writer instead.
class PdfExport : public ExportFilter {
public:
    PdfExport();
    ~PdfExport() override;

    void exportPages(const ReportPages& pages) override;
    // Writes the file into memory while the report runs, on several threads.
    PageSink* pagesAhead() override;

    // Whether every font the pages' texts ask for can be embedded by our writer.
    static bool fontsEmbeddable(const ReportPages& pages);

private:
    class Ahead;
    std::unique_ptr<Ahead> m_ahead;

    void writeOwn(const QString& path, const ReportPages& pages);
    void writeWithQt(const QString& path, const ReportPages& pages);
};

} // namespace report
