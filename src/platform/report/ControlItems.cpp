#include "platform/report/ControlItems.h"

#include "platform/report/PagePainter.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportSection.h"

#include <QFontMetricsF>
#include <algorithm>

namespace report {

const std::shared_ptr<const ItemStyle>& defaultItemStyle()
{
    static const std::shared_ptr<const ItemStyle> style = std::make_shared<const ItemStyle>();
    return style;
}

namespace {

ItemStyle styleOf(const ReportControl& c, const QString& sectionName, SectionKind sectionKind, const QImage& picture)
{
    ItemStyle s;
    s.font = c.font;
    s.foreColor = c.foreColor;
    s.backColor = c.backColor;
    s.lineColor = c.lineColor;
    s.lineWeight = c.lineWeight;
    s.alignment = c.alignment;
    s.verticalAlignment = c.verticalAlignment;
    s.wordWrap = c.wordWrap;
    if (c.kind == ControlKind::Field)
        s.outputFormat = c.outputFormat;
    if (c.kind == ControlKind::Picture)
        s.image = c.picture.isNull() ? picture : c.picture;
    s.sizeMode = c.sizeMode;
    s.controlName = c.name;
    s.sectionName = sectionName;
    s.sectionKind = sectionKind;
    return s;
}

// The same look; an image only by identity (comparing pixels would cost more than a new style).
bool sameStyle(const ItemStyle& a, const ItemStyle& b)
{
    return a.font == b.font && a.foreColor == b.foreColor && a.backColor == b.backColor && a.lineColor == b.lineColor
           && a.lineWeight == b.lineWeight && a.alignment == b.alignment && a.verticalAlignment == b.verticalAlignment
           && a.wordWrap == b.wordWrap && a.outputFormat == b.outputFormat && a.image.cacheKey() == b.image.cacheKey()
           && a.sizeMode == b.sizeMode && a.controlName == b.controlName && a.sectionName == b.sectionName
           && a.sectionKind == b.sectionKind;
}

} // namespace

std::shared_ptr<const ItemStyle> ItemStyles::control(const ReportControl& c, const QString& sectionName,
                                                     SectionKind sectionKind, const QImage& picture)
{
    ItemStyle wanted = styleOf(c, sectionName, sectionKind, picture);
    auto& known = m_styles[&c];
    if (!known || !sameStyle(*known, wanted))
        known = std::make_shared<const ItemStyle>(std::move(wanted));
    return known;
}

std::shared_ptr<const ItemStyle> ItemStyles::background(const ReportSection& section)
{
    ItemStyle wanted;
    wanted.backColor = section.backColor;
    wanted.lineWeight = 0;
    wanted.sectionName = section.name;
    wanted.sectionKind = section.kind;
    auto& known = m_styles[&section];
    if (!known || !sameStyle(*known, wanted))
        known = std::make_shared<const ItemStyle>(std::move(wanted));
    return known;
}

int appendControlItems(std::vector<PageItem>& items, const ReportControl& c, const QString& sectionName,
                       SectionKind sectionKind, const QString& text, const core::Variant& value,
                       const QImage& reportPicture, bool grow, ItemStyles& styles)
{
    PageItem item;
    item.rect = QRectF(c.left, c.top, c.width, c.height);
    item.opaque = c.backStyle == BackStyle::Opaque;
    item.style = styles.control(c, sectionName, sectionKind, reportPicture);

    switch (c.kind) {
    case ControlKind::Label:
    case ControlKind::Field:
    case ControlKind::Checkbox: {
        item.type = PageItem::Type::Text;
        item.text = text;
        item.value = value;
        if (c.kind == ControlKind::Checkbox) {
            const double box = std::min(c.height, c.font.size * 20.0);
            PageItem square = item;
            square.type = PageItem::Type::Rectangle;
            square.rect = QRectF(c.left, c.top, box, box);
            square.opaque = false;
            items.push_back(square);
            if (c.checked) {
                PageItem cross = square;
                cross.type = PageItem::Type::Line;
                items.push_back(cross);
                cross.rect = QRectF(square.rect.bottomLeft(), QSizeF(box, -box));
                items.push_back(cross);
            }
            item.rect.adjust(box + 60, 0, 0, 0);
        }
        if (grow && c.canGrow && !item.text.isEmpty()) {
            const QFontMetricsF metrics(twipsFont(c.font));
            const int flags = c.wordWrap ? Qt::TextWordWrap : 0;
            const double needed =
                metrics.boundingRect(QRectF(0, 0, std::max(1.0, item.rect.width()), 1e7), flags, item.text).height();
            if (needed > item.rect.height())
                item.rect.setHeight(needed);
        }
        items.push_back(std::move(item));
        return static_cast<int>(items.size()) - 1;
    }
    case ControlKind::Line:
        item.type = PageItem::Type::Line;
        items.push_back(std::move(item));
        break;
    case ControlKind::Shape:
        item.type = c.shapeStyle == ShapeStyle::Ellipse          ? PageItem::Type::Ellipse
                    : c.shapeStyle == ShapeStyle::RoundRectangle ? PageItem::Type::RoundRectangle
                                                                 : PageItem::Type::Rectangle;
        items.push_back(std::move(item));
        break;
    case ControlKind::Picture:
        item.type = PageItem::Type::Image;
        if (!item.image().isNull())
            items.push_back(std::move(item));
        break;
    }
    return -1;
}

} // namespace report
