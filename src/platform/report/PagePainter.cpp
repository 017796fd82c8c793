#include "platform/report/PagePainter.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QSet>
#include <QTextLayout>
#include <cmath>

namespace report {

QFont twipsFont(const FontSpec& spec)
{
    QFont font(spec.name);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(spec.size * 20.0))));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikethrough);
    // Layout in twips must not depend on the screen's hinting.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

namespace {

int textFlags(const PageItem& item)
{
    int flags = 0;
    switch (item.alignment()) {
    case HorizontalAlignment::Left: flags |= Qt::AlignLeft; break;
    case HorizontalAlignment::Right: flags |= Qt::AlignRight; break;
    case HorizontalAlignment::Center: flags |= Qt::AlignHCenter; break;
    }
    switch (item.verticalAlignment()) {
    case VerticalAlignment::Top: flags |= Qt::AlignTop; break;
    case VerticalAlignment::Middle: flags |= Qt::AlignVCenter; break;
    case VerticalAlignment::Bottom: flags |= Qt::AlignBottom; break;
    }
    if (item.wordWrap())
        flags |= Qt::TextWordWrap;
    return flags;
}

// Shaping a text is most of the cost of drawing it, and a report draws the
// same dates, amounts and names over and over. A text met again with the same
// style (font and flags) and box is laid out once, as QPainter::drawText(rect)
// lays it out, and its glyphs are drawn from then on. The items of a control
// share one style: its address stands for its font and flags.
struct TextKey {
    const ItemStyle* style;
    QString text;
    double width, height, scaleX, scaleY;
    int transformType;
    bool operator==(const TextKey&) const = default;
};

size_t qHash(const TextKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.style, k.text, k.width, k.height, k.scaleX, k.scaleY, k.transformType);
}

struct LaidText {
    QList<QGlyphRun> runs; // positions from the box's top-left corner
    bool clip = false;     // the text overflows its box
    QString shown;         // the text the runs show
    // What the canvas keeps of it; a slot, not part of the layout.
    mutable std::shared_ptr<PageCanvas::Memo> memo;
};

// Characters drawText rewrites or treats apart; such texts keep its own path
// on a painter.
bool plainText(const QString& text)
{
    for (const QChar c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar(ushort(0x9c)))
            return false;
    return true;
}

// The text as drawText shows it: a carriage return is a blank, a new line
// breaks the line, and of a text with length variants the first one counts.
QString shownText(const QString& text)
{
    if (plainText(text))
        return text;
    QString shown = text.left(text.indexOf(QChar(ushort(0x9c))));
    for (QChar& c : shown) {
        if (c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
        else if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
    }
    return shown;
}

LaidText layOut(const QFont& font, const QString& rawText, int flags, const QSizeF& box, const QTransform& transform,
                Qt::LayoutDirection direction)
{
    const QString text = shownText(rawText);
    const bool wrap = flags & Qt::TextWordWrap;
    QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    QTextOption option = layout.textOption();
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const qreal lineWidth = wrap ? std::max<qreal>(0, box.width()) : qreal(0x01000000);
    layout.beginLayout();
    const qreal leading = metrics.leading();
    qreal height = -leading;
    qreal width = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
        width = std::max(width, line.naturalTextWidth());
        if (height >= box.height())
            break;
    }
    layout.endLayout();

    const bool scaleOnly = transform.type() <= QTransform::TxScale;
    qreal yoff = 0;
    if (flags & Qt::AlignBottom) {
        yoff = box.height() - height;
    } else if (flags & Qt::AlignVCenter) {
        yoff = (box.height() - height) / 2;
        if (scaleOnly && transform.m22() != 0)
            yoff = -qRound(-yoff * transform.m22()) / transform.m22();
    }
    qreal xoff = 0;
    if (flags & Qt::AlignRight) {
        xoff = box.width() - width;
    } else if (flags & Qt::AlignHCenter) {
        xoff = (box.width() - width) / 2;
        if (scaleOnly && transform.m11() != 0)
            xoff = qRound(xoff * transform.m11()) / transform.m11();
    }
    LaidText laid;
    laid.shown = text;
    laid.clip = !QRectF(QPointF(0, 0), box).contains(QRectF(xoff, yoff, width, height));
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qreal advance = line.horizontalAdvance();
        qreal x = 0;
        if (flags & Qt::AlignRight)
            x = box.width() - advance;
        else if (flags & Qt::AlignHCenter)
            x = (box.width() - advance) / 2;
        for (QGlyphRun run : line.glyphRuns()) {
            QList<QPointF> positions = run.positions();
            for (QPointF& p : positions)
                p += QPointF(x, yoff);
            run.setPositions(positions);
            laid.runs.append(run);
        }
    }
    return laid;
}

} // namespace

struct PaintCache::Data {
    // What the items of one style draw their texts with. The style is kept
    // alive while its address is a key.
    struct Style {
        std::shared_ptr<const ItemStyle> style;
        QFont font;
        int flags = 0;
    };
    QHash<FontSpec, QFont> fonts;
    QHash<const ItemStyle*, Style> styles;
    // The texts laid out lately, in two generations: a text found in the
    // older one moves to the newer, and the older goes when the newer is
    // full. A report of many texts met once keeps only the recent ones.
    QHash<TextKey, LaidText> laid;
    QHash<TextKey, LaidText> older;
    QSet<TextKey> seen;
    static constexpr qsizetype kGeneration = 4096;

    const Style& style(const PageItem& item)
    {
        auto it = styles.constFind(item.style.get());
        if (it == styles.constEnd()) {
            auto font = fonts.constFind(item.font());
            if (font == fonts.constEnd())
                font = fonts.insert(item.font(), twipsFont(item.font()));
            it = styles.insert(item.style.get(), Style{item.style, *font, textFlags(item)});
        }
        return *it;
    }

    const LaidText* find(const TextKey& key)
    {
        auto it = laid.constFind(key);
        if (it != laid.constEnd())
            return &*it;
        auto old = older.find(key);
        if (old == older.end())
            return nullptr;
        LaidText moved = std::move(*old);
        older.erase(old);
        return &keep(key, std::move(moved));
    }

    const LaidText& keep(const TextKey& key, LaidText text)
    {
        if (laid.size() >= kGeneration) {
            older = std::move(laid);
            laid = {};
        }
        return *laid.insert(key, std::move(text));
    }
};

PaintCache::PaintCache() : m_data(std::make_unique<Data>()) {}
PaintCache::~PaintCache() = default;

namespace {

QColor textColor(const PageItem& item)
{
    return item.foreColor().isValid() ? item.foreColor() : QColor(Qt::black);
}

PageCanvas::Stroke lineStroke(const PageItem& item)
{
    return {item.lineColor().isValid() ? item.lineColor() : QColor(Qt::black), std::max(0.0, item.lineWeight()) * 20.0};
}

void drawLaid(PageCanvas& canvas, const PageItem& item, const LaidText& laid, const QColor& color, bool cached)
{
    canvas.drawGlyphRuns(item.rect.topLeft(), laid.runs, color, laid.clip ? &item.rect : nullptr, laid.shown,
                         cached ? &laid.memo : nullptr);
}

void drawItemText(PageCanvas& canvas, const PageItem& item, PaintCache::Data* cache)
{
    const PaintCache::Data::Style* style = cache ? &cache->style(item) : nullptr;
    std::optional<QFont> own; // a QFont made empty asks the application for its font, under a lock
    const QFont& font = style ? style->font : own.emplace(twipsFont(item.font()));
    const int flags = style ? style->flags : textFlags(item);
    const QColor color = textColor(item);
    const FontSpec& spec = item.font();
    const bool special = spec.underline || spec.strikethrough || !plainText(item.text)
                         || canvas.layoutDirection() == Qt::RightToLeft || item.text.isRightToLeft();
    if ((!cache || special) && canvas.drawText(item.rect, font, flags, item.text, color))
        return;
    const QTransform transform = canvas.transform();
    if (!cache) {
        drawLaid(canvas, item, layOut(font, item.text, flags, item.rect.size(), transform, canvas.layoutDirection()),
                 color, false);
        return;
    }
    TextKey key{item.style.get(), item.text, item.rect.width(), item.rect.height(), transform.m11(), transform.m22(),
                int(transform.type())};
    const LaidText* laid = cache->find(key);
    if (!laid) {
        // A text seen once (a document number) on a canvas that draws text
        // itself is drawn as it is: keeping its layout for the cache would
        // cost more than it saves. A canvas that draws laid-out glyphs only
        // needs the layout anyway.
        if (!cache->seen.contains(key)) {
            if (canvas.drawText(item.rect, font, flags, item.text, color)) {
                cache->seen.insert(key);
                return;
            }
        }
        laid = &cache->keep(key, layOut(font, item.text, flags, item.rect.size(), transform, canvas.layoutDirection()));
    }
    drawLaid(canvas, item, *laid, color, true);
}

void drawItemImage(PageCanvas& canvas, const PageItem& item)
{
    QRectF target = item.rect;
    QRectF source(QPointF(0, 0), QSizeF(item.image().size()));
    if (item.sizeMode() == PictureSizeMode::Zoom) {
        QSizeF fitted = source.size();
        fitted.scale(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.topLeft(), fitted);
    } else if (item.sizeMode() == PictureSizeMode::Clip) {
        // Natural size at 96 dots per inch, cut at the box.
        const double twipsPerPixel = 1440.0 / 96.0;
        const QSizeF natural(source.width() * twipsPerPixel, source.height() * twipsPerPixel);
        const QSizeF shown(std::min(natural.width(), target.width()), std::min(natural.height(), target.height()));
        source.setSize(QSizeF(shown.width() / twipsPerPixel, shown.height() / twipsPerPixel));
        target.setSize(shown);
    }
    canvas.drawImage(target, item.image(), source);
}

// The preview's, the printer's and the clipboard's canvas.
class PainterCanvas final : public PageCanvas {
public:
    explicit PainterCanvas(QPainter& painter) : m_painter(painter)
    {
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing, true);
        m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    }
    ~PainterCanvas() override { m_painter.restore(); }
    PainterCanvas(const PainterCanvas&) = delete;
    PainterCanvas& operator=(const PainterCanvas&) = delete;

    void fillRect(const QRectF& rect, const QColor& color) override { m_painter.fillRect(rect, color); }
    void drawLine(const QLineF& line, const Stroke& stroke) override
    {
        m_painter.setPen(pen(stroke));
        m_painter.drawLine(line);
    }
    void drawShape(Shape shape, const QRectF& rect, const std::optional<Stroke>& stroke,
                   const std::optional<QColor>& fill) override
    {
        m_painter.setPen(stroke ? pen(*stroke) : QPen(Qt::NoPen));
        m_painter.setBrush(fill ? QBrush(*fill) : QBrush(Qt::NoBrush));
        switch (shape) {
        case Shape::Rectangle: m_painter.drawRect(rect); break;
        case Shape::Ellipse: m_painter.drawEllipse(rect); break;
        case Shape::RoundedRectangle: m_painter.drawRoundedRect(rect, 15, 15, Qt::RelativeSize); break;
        }
        m_painter.setBrush(Qt::NoBrush);
    }
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source) override
    {
        m_painter.drawImage(target, image, source);
    }
    void drawGlyphRuns(const QPointF& origin, const QList<QGlyphRun>& runs, const QColor& color, const QRectF* clip,
                       const QString&, std::shared_ptr<Memo>*) override
    {
        m_painter.setPen(color);
        if (clip) {
            m_painter.save();
            m_painter.setClipRect(*clip, Qt::IntersectClip);
        }
        for (const QGlyphRun& run : runs)
            m_painter.drawGlyphRun(origin, run);
        if (clip)
            m_painter.restore();
    }
    bool drawText(const QRectF& rect, const QFont& font, int flags, const QString& text, const QColor& color) override
    {
        m_painter.setFont(font);
        m_painter.setPen(color);
        m_painter.drawText(rect, flags, text);
        return true;
    }
    QTransform transform() const override { return m_painter.transform(); }
    Qt::LayoutDirection layoutDirection() const override { return m_painter.layoutDirection(); }

private:
    static QPen pen(const Stroke& stroke)
    {
        QPen pen(stroke.color);
        pen.setWidthF(stroke.width);
        return pen;
    }

    QPainter& m_painter;
};

} // namespace

void paintItem(PageCanvas& canvas, const PageItem& item, PaintCache* cache)
{
    switch (item.type) {
    case PageItem::Type::Text:
        if (item.opaque)
            canvas.fillRect(item.rect, item.backColor());
        if (item.text.isEmpty())
            break;
        drawItemText(canvas, item, cache ? &cache->data() : nullptr);
        break;
    case PageItem::Type::Line:
        if (item.lineWeight() <= 0)
            break;
        canvas.drawLine(item.line(), lineStroke(item));
        break;
    case PageItem::Type::Rectangle:
    case PageItem::Type::Ellipse:
    case PageItem::Type::RoundRectangle: {
        const PageCanvas::Shape shape = item.type == PageItem::Type::Rectangle ? PageCanvas::Shape::Rectangle
                                        : item.type == PageItem::Type::Ellipse ? PageCanvas::Shape::Ellipse
                                                                                : PageCanvas::Shape::RoundedRectangle;
        canvas.drawShape(shape, item.rect,
                         item.lineWeight() > 0 ? std::optional(lineStroke(item)) : std::nullopt,
                         item.opaque ? std::optional(item.backColor()) : std::nullopt);
        break;
    }
    case PageItem::Type::Image:
        if (!item.image().isNull())
            drawItemImage(canvas, item);
        break;
    }
}

void paintPage(PageCanvas& canvas, const ReportPage& page, PaintCache* cache)
{
    for (const auto& item : page.items)
        paintItem(canvas, item, cache);
}

void paintPage(QPainter& painter, const ReportPage& page, PaintCache* cache)
{
    PainterCanvas canvas(painter);
    paintPage(canvas, page, cache);
}

} // namespace report
