#pragma once

#include "platform/core/Variant.h"
#include "platform/report/ReportTypes.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace report {

// How the items of one control look and where they come from: the same for
// all of them over a run (while no handler changes the control), so the
// items share one.
struct ItemStyle {
    FontSpec font;
    QColor foreColor;
    QColor backColor;
    QColor lineColor;
    double lineWeight = 1; // points
    HorizontalAlignment alignment = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    bool wordWrap = true;
    QString outputFormat;
    QImage image;
    PictureSizeMode sizeMode = PictureSizeMode::Zoom;
    QString controlName;
    QString sectionName;
    SectionKind sectionKind = SectionKind::Detail;
    // The control shows the same wherever it prints (a caption, a rule, a
    // box, a picture, a band's background): a file may store its drawing once.
    bool fixed = false;
};

// The style of an item nobody styled: black text, thin black lines.
const std::shared_ptr<const ItemStyle>& defaultItemStyle();

// One thing drawn on a page, in twips from the page's top-left corner. The
// paginator makes them; the preview, the printer and every export draw them.
// An item holds what is its own (place, text, value) and shares its style.
struct PageItem {
    enum class Type : std::uint8_t { Text, Line, Rectangle, Ellipse, RoundRectangle, Image };
    Type type = Type::Text;
    bool opaque = false; // the box is filled with backColor()
    // The box; a line runs from its top-left to its bottom-right corner (a
    // box of negative height gives a rising line).
    QRectF rect;
    QString text;
    // The value behind a text (a number stays a number in a spreadsheet).
    core::Variant value;
    std::shared_ptr<const ItemStyle> style = defaultItemStyle(); // never null

    QLineF line() const { return QLineF(rect.topLeft(), rect.bottomRight()); }
    const FontSpec& font() const { return style->font; }
    const QColor& foreColor() const { return style->foreColor; }
    const QColor& backColor() const { return style->backColor; }
    const QColor& lineColor() const { return style->lineColor; }
    double lineWeight() const { return style->lineWeight; }
    HorizontalAlignment alignment() const { return style->alignment; }
    VerticalAlignment verticalAlignment() const { return style->verticalAlignment; }
    bool wordWrap() const { return style->wordWrap; }
    const QString& outputFormat() const { return style->outputFormat; }
    const QImage& image() const { return style->image; }
    PictureSizeMode sizeMode() const { return style->sizeMode; }
    const QString& controlName() const { return style->controlName; }
    const QString& sectionName() const { return style->sectionName; }
    SectionKind sectionKind() const { return style->sectionKind; }
};

struct ReportPage {
    double width = 0;  // twips
    double height = 0; // twips
    std::vector<PageItem> items;
};

// The paginated output of a run: the one source of the preview, the printer
// and the exports.
struct ReportPages {
    QString title; // the print document name
    // A deque: a page keeps its address while later ones are added, so a
    // page handed to a PageSink can be read while the run goes on.
    std::deque<ReportPage> pages;
    // The data rows the run delivered (0: the report had no data, only its fixed bands).
    int rowCount = 0;
    int count() const { return static_cast<int>(pages.size()); }
    const ReportPage& page(int index) const { return pages.at(index); }
    bool isEmpty() const { return pages.empty(); }
};

} // namespace report
