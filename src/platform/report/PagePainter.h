#pragma once

#include "platform/report/ReportPage.h"
#include "platform/report/ReportTypes.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QTransform>
#include <memory>
#include <optional>

class QPainter;

namespace report {

// What one export or print job keeps between pages: its fonts and the texts
// it has laid out. A job that draws a whole report to a file or a printer
// makes one and hands it to every paintPage.
class PaintCache {
public:
    PaintCache();
    ~PaintCache();
    PaintCache(const PaintCache&) = delete;
    PaintCache& operator=(const PaintCache&) = delete;

    struct Data;
    Data& data() { return *m_data; }

private:
    std::unique_ptr<Data> m_data;
};

// The font of a control in twips space: the pixel size is the point size in
// twips, so one painter transform (device units per twip) scales text and
// shapes alike on every device.
QFont twipsFont(const FontSpec& font);

// What a page is drawn on, in twips from the page's top-left corner. The
// page painter reads the items and hands a canvas only these primitives, so
// a surface that is not a QPainter (the PDF writer) draws exactly what the
// preview shows.
class PageCanvas {
public:
    virtual ~PageCanvas() = default;

    struct Stroke {
        QColor color;
        double width = 0; // twips
    };
    enum class Shape { Rectangle, Ellipse, RoundedRectangle };

    virtual void fillRect(const QRectF& rect, const QColor& color) = 0;
    virtual void drawLine(const QLineF& line, const Stroke& stroke) = 0;
    // Filled first, then stroked along the outline; either may be missing.
    virtual void drawShape(Shape shape, const QRectF& rect, const std::optional<Stroke>& stroke,
                           const std::optional<QColor>& fill) = 0;
    // The part `source` (in image pixels) of the image stretched over `target`.
    virtual void drawImage(const QRectF& target, const QImage& image, const QRectF& source) = 0;
    // What a canvas keeps with a text of the paint cache, to draw it again for less.
    struct Memo {
        virtual ~Memo() = default;
    };
    // Glyph runs positioned from `origin`, cut at `clip` when there is one;
    // `text` is what the runs show (for a surface that keeps text searchable).
    // `memo` is the slot of a text the paint cache holds, null for one drawn once.
    virtual void drawGlyphRuns(const QPointF& origin, const QList<QGlyphRun>& runs, const QColor& color,
                               const QRectF* clip, const QString& text, std::shared_ptr<Memo>* memo) = 0;
    // A text the canvas lays out by its own means, as QPainter::drawText does;
    // false when it draws laid-out glyphs only.
    virtual bool drawText(const QRectF&, const QFont&, int /*flags*/, const QString&, const QColor&) { return false; }
    // Device units per twip, so text is centred on whole device units as the device would.
    virtual QTransform transform() const = 0;
    virtual Qt::LayoutDirection layoutDirection() const { return Qt::LeftToRight; }
};

// Draws one page. The one drawing routine of the preview, the printer and
// the PDF export. With a cache, a text drawn again is drawn from the glyphs
// laid out the first time (same output, no shaping).
void paintPage(PageCanvas& canvas, const ReportPage& page, PaintCache* cache = nullptr);
// One item of a page, as paintPage draws it.
void paintItem(PageCanvas& canvas, const PageItem& item, PaintCache* cache = nullptr);
// The same with the painter's coordinates in twips (the caller scales the
// painter by device units per twip).
void paintPage(QPainter& painter, const ReportPage& page, PaintCache* cache = nullptr);

} // namespace report
