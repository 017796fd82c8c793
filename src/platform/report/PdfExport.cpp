#include "platform/report/PdfExport.h"

#include "platform/report/PageBuffers.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PdfWriter.h"
#include "platform/report/ReportError.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QSaveFile>
#include <QSet>

namespace report {

namespace {

QPageSize pageSizeOf(const ReportPage& page)
{
    return QPageSize(QSizeF(page.width / 20.0, page.height / 20.0), QPageSize::Point, QString(),
                     QPageSize::ExactMatch);
}

} // namespace

bool PdfExport::fontsEmbeddable(const ReportPages& pages)
{
    QSet<FontSpec> checked;
    // The items of a control share their style: a few hundred styles stand
    // for a million items.
    QSet<const ItemStyle*> styles;
    for (const ReportPage& page : pages.pages)
        for (const PageItem& item : page.items) {
            if (item.type != PageItem::Type::Text || item.text.isEmpty())
                continue;
            const auto known = styles.size();
            styles.insert(item.style.get());
            if (styles.size() == known)
                continue;
            const FontSpec& font = item.font();
            if (checked.contains(font))
                continue;
            checked.insert(font);
            if (!PdfWriter::canEmbed(QRawFont::fromFont(twipsFont(font)), font.bold, font.italic))
                return false;
        }
    return true;
}

void PdfExport::exportPages(const ReportPages& pages)
{
    const QString path = requireFileName();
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
        raiseError(ErrorNumber::FileNotWritable, QStringLiteral("Impossibile scrivere il file '%1'").arg(path));
    PdfWriter writer(file);
    writer.setTitle(pages.title);
    writer.setCreator(QStringLiteral("Corvessa"));
    // A stopped export ends at a page: the save file is dropped uncommitted.
    writer.addPages(pages, [&](int index) { pageProgress(index, pages.count()); });
    if (!writer.finish() || !file.commit())
        raiseError(ErrorNumber::FileNotWritable, QStringLiteral("Impossibile scrivere il file '%1'").arg(path));
}

void PdfExport::writeWithQt(const QString& path, const ReportPages& pages)
{
    QSaveFile file(path);
    const PageBuffersKept buffers;
    if (!file.open(QIODevice::WriteOnly))
        raiseError(ErrorNumber::FileNotWritable, QStringLiteral("Impossibile scrivere il file '%1'").arg(path));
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
        raiseError(ErrorNumber::FileNotWritable, QStringLiteral("Impossibile scrivere il file '%1'").arg(path));
}

} // namespace report
