#pragma once

#include "platform/report/ExportFilter.h"

namespace report {

// Real text (not pictures of text), so the PDF can be searched and read back.
// Our own writer makes the file; a report with a font it cannot embed goes
// through Qt's PDF writer instead.
class PdfExport : public ExportFilter {
public:
    void exportPages(const ReportPages& pages) override;

    // Whether every font the pages' texts ask for can be embedded by our writer.
    static bool fontsEmbeddable(const ReportPages& pages);

private:
    void writeOwn(const QString& path, const ReportPages& pages);
    void writeWithQt(const QString& path, const ReportPages& pages);
};

} // namespace report
