#include "platform/report/ControlItems.h"

#include "platform/report/PagePainter.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportSection.h"

#include <algorithm>

namespace report {

const std::shared_ptr<const ItemStyle>& defaultItemStyle()
{
    static const std::shared_ptr<const ItemStyle> style = std::make_shared<const ItemStyle>();
    return style;
}

namespace {

QString formatOf(const ReportControl& c)
{
    return c.kind == ControlKind::Field ? c.outputFormat : QString();
}

// A control whose items draw the same wherever the band prints: no data, no
// summary, no page number behind them.
bool fixedOf(const ReportControl& c)
{
    return c.kind != ControlKind::Field || (c.dataField.isEmpty() && c.summaryType == SummaryType::None);
}

QImage imageOf(const ReportControl& c, const QImage& picture)
{
    if (c.kind != ControlKind::Picture)
        return {};
    return c.picture.isNull() ? picture : c.picture;
}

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
    s.outputFormat = formatOf(c);
    s.image = imageOf(c, picture);
    s.sizeMode = c.sizeMode;
    s.controlName = c.name;
    s.sectionName = sectionName;
    s.sectionKind = sectionKind;
    s.fixed = fixedOf(c);
    return s;
}

// Texts a style copied from its control share their characters with it:
// comparing the pointers settles most comparisons without reading them.
bool same(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

bool sameFont(const FontSpec& a, const FontSpec& b)
{
    return a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline
           && a.strikethrough == b.strikethrough && same(a.name, b.name);
}

// Whether a style still shows the control as it is now; an image only by
// identity (comparing pixels would cost more than a new style).
bool showsControl(const ItemStyle& s, const ReportControl& c, const QString& sectionName, SectionKind sectionKind,
                  const QImage& picture)
{
    const bool sameFormat = c.kind == ControlKind::Field ? same(s.outputFormat, c.outputFormat) : s.outputFormat.isEmpty();
    const qint64 image = c.kind != ControlKind::Picture ? 0 : c.picture.isNull() ? picture.cacheKey() : c.picture.cacheKey();
    return sameFont(s.font, c.font) && s.foreColor == c.foreColor && s.backColor == c.backColor
           && s.lineColor == c.lineColor && s.lineWeight == c.lineWeight && s.alignment == c.alignment
           && s.verticalAlignment == c.verticalAlignment && s.wordWrap == c.wordWrap && sameFormat
           && s.image.cacheKey() == image && s.sizeMode == c.sizeMode && same(s.controlName, c.name)
           && same(s.sectionName, sectionName) && s.sectionKind == sectionKind && s.fixed == fixedOf(c);
}

} // namespace

std::shared_ptr<const ItemStyle> ItemStyles::control(const ReportControl& c, const QString& sectionName,
                                                     SectionKind sectionKind, const QImage& picture)
{
    Known& known = m_controls[&c];
    if (known.style && m_toldChanges && known.checked == m_changes)
        return known.style;
    if (!known.style || !showsControl(*known.style, c, sectionName, sectionKind, picture))
        known.style = std::make_shared<const ItemStyle>(styleOf(c, sectionName, sectionKind, picture));
    known.checked = m_changes;
    return known.style;
}

std::shared_ptr<const ItemStyle> ItemStyles::background(const ReportSection& section)
{
    auto& known = m_styles[&section];
    if (!known || known->backColor != section.backColor || !same(known->sectionName, section.name)
        || known->sectionKind != section.kind) {
        ItemStyle style;
        style.backColor = section.backColor;
        style.lineWeight = 0;
        style.fixed = true;
        style.sectionName = section.name;
        style.sectionKind = section.kind;
        known = std::make_shared<const ItemStyle>(std::move(style));
    }
    return known;
}

void ItemStyles::adopt(ItemStyles& from, const ReportLayout& fromLayout, const ReportLayout& layout, const QImage& picture)
{
    const std::size_t sections = std::min(fromLayout.sections.size(), layout.sections.size());
    for (std::size_t i = 0; i < sections; ++i) {
        const ReportSection& theirs = fromLayout.sections[i];
        const ReportSection& mine = layout.sections[i];
        m_styles[&mine] = from.background(theirs);
        const std::size_t controls = std::min(theirs.controls.size(), mine.controls.size());
        for (std::size_t j = 0; j < controls; ++j)
            m_controls[&mine.controls[j]] = Known{from.control(theirs.controls[j], theirs.name, theirs.kind, picture), 0};
    }
    // Each style is still compared with its control at its first call here.
    ++m_changes;
}

double ItemStyles::textHeight(const FontSpec& font, double width, int flags, const QString& text)
{
    HeightKey key{font, width, flags, text};
    const auto known = m_heights.constFind(key);
    if (known != m_heights.constEnd())
        return *known;
    auto metrics = m_metrics.constFind(font);
    if (metrics == m_metrics.constEnd())
        metrics = m_metrics.insert(font, QFontMetricsF(twipsFont(font)));
    const double height = metrics->boundingRect(QRectF(0, 0, width, 1e7), flags, text).height();
    // Unbounded texts (one per row) would only fill the memory.
    if (m_heights.size() >= 100000)
        m_heights.clear();
    m_heights.insert(std::move(key), height);
    return height;
}

int appendControlItems(std::vector<PageItem>& items, const ReportControl& c, const QString& sectionName,
                       SectionKind sectionKind, const QString& text, const core::Variant& value,
                       const QImage& reportPicture, bool grow, ItemStyles& styles)
{
    // Made with its style: a default one first would cost two reference counts per item.
    PageItem item{.type = PageItem::Type::Text,
                  .opaque = c.backStyle == BackStyle::Opaque,
                  .rect = QRectF(c.left, c.top, c.width, c.height),
                  .text = {},
                  .value = {},
                  .style = styles.control(c, sectionName, sectionKind, reportPicture)};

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
            const int flags = c.wordWrap ? Qt::TextWordWrap : 0;
            const double needed = styles.textHeight(c.font, std::max(1.0, item.rect.width()), flags, item.text);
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
