#include "platform/report/PdfWriter.h"

#include "platform/report/PdfFont.h"

#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QPainterPath>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <zlib.h>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace report {

namespace {

// Content streams are written often and read once: the fastest compression
// keeps most of the gain at a fraction of the time.
constexpr int kContentLevel = 1;
constexpr int kDataLevel = 6;
constexpr qsizetype kFlushSize = 1 << 20;

// Compresses into zlib streams, as FlateDecode reads them. A page painter
// keeps one for its pages: its stream keeps its working memory from page to
// page (a fresh one per page would allocate and clear it every time).
class Deflater {
public:
    explicit Deflater(int level = kContentLevel)
    {
        if (deflateInit(&m_stream, level) != Z_OK)
            throw std::bad_alloc();
    }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    QByteArray pack(const QByteArray& content)
    {
        deflateReset(&m_stream);
        QByteArray packed(qsizetype(deflateBound(&m_stream, uLong(content.size()))), Qt::Uninitialized);
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.constData()));
        m_stream.avail_in = uInt(content.size());
        m_stream.next_out = reinterpret_cast<Bytef*>(packed.data());
        m_stream.avail_out = uInt(packed.size());
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END) // the bound leaves room: cannot happen
            throw std::bad_alloc();
        packed.resize(qsizetype(m_stream.total_out));
        return packed;
    }

private:
    z_stream m_stream{};
};

QByteArray deflated(const QByteArray& data, int level)
{
    return Deflater(level).pack(data);
}

// A number with up to `decimals` (2 or 3) decimals and a blank after it;
// returns its length.
int formatNumber(char* buffer, double value, int decimals)
{
    const long long scale = decimals == 3 ? 1000 : 100;
    long long n = std::llround(value * scale);
    char* p = buffer;
    if (n < 0) {
        *p++ = '-';
        n = -n;
    }
    p = std::to_chars(p, buffer + 24, n / scale).ptr;
    if (long long fraction = n % scale) {
        *p++ = '.';
        for (long long unit = scale / 10; unit > 0 && fraction > 0; unit /= 10) {
            *p++ = static_cast<char>('0' + fraction / unit);
            fraction %= unit;
        }
    }
    *p++ = ' ';
    return static_cast<int>(p - buffer);
}

void number(QByteArray& out, double value, int decimals = 2)
{
    char buffer[32];
    out.append(buffer, formatNumber(buffer, value, decimals));
}

// A page's content stream while it is drawn: thousands of appends of a few
// bytes each, which QByteArray's general insertion makes several times dearer.
class Content {
public:
    Content() { m_bytes.resize(16 * 1024); }

    void append(const char* bytes, qsizetype size)
    {
        std::memcpy(room(size), bytes, size);
        m_size += size;
    }
    void append(const char* text) { append(text, qsizetype(std::strlen(text))); }
    void append(const QByteArray& bytes) { append(bytes.constData(), bytes.size()); }
    void number(double value, int decimals = 2) { m_size += formatNumber(room(32), value, decimals); }

    QByteArray take()
    {
        m_bytes.resize(m_size);
        m_size = 0;
        return std::move(m_bytes);
    }

private:
    char* room(qsizetype size)
    {
        if (m_size + size > m_bytes.size())
            m_bytes.resize(std::max(m_bytes.size() * 2, m_size + size));
        return m_bytes.data() + m_size;
    }

    QByteArray m_bytes;
    qsizetype m_size = 0;
};

void glyphHex(QByteArray& out, quint32 glyph)
{
    static const char digits[] = "0123456789ABCDEF";
    const char b[4] = {digits[(glyph >> 12) & 0xf], digits[(glyph >> 8) & 0xf], digits[(glyph >> 4) & 0xf],
                       digits[glyph & 0xf]};
    out.append(b, 4);
}

// A text string of the document information (UTF-16 with its byte order mark).
QByteArray textString(const QString& text)
{
    QByteArray out = "<FEFF";
    for (const QChar c : text)
        out.append(QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper());
    return out + '>';
}

QByteArray ref(int object)
{
    return QByteArray::number(object) + " 0 R";
}

class Resources;
class FormRegistry;

} // namespace

struct PdfWriter::Private {
    struct Font {
        pdf::EmbeddedFace face;
        int object;
        QByteArray name;
        QRawFont raw; // the face as this thread first met it
    };
    struct Image {
        int object;
        QByteArray name;
    };

    explicit Private(QIODevice& device) : device(device), serial(nextSerial())
    {
        buffer.reserve(kFlushSize + 64 * 1024);
    }

    static quint64 nextSerial()
    {
        static std::atomic<quint64> last{0};
        return ++last;
    }

    QIODevice& device;
    const quint64 serial;
    QByteArray buffer;
    qint64 position = 0;
    bool ok = true;
    std::vector<qint64> offsets{0}; // by object number; object 0 is the free list's head
    std::vector<int> pages;
    QString title;
    QString creator;
    QHash<QRawFont, Font*> fontsByEngine;
    // The painting threads look fonts and pictures up while this thread adds them.
    std::mutex registry;
    QHash<QByteArray, Font*> fontsByFace;
    std::vector<std::unique_ptr<Font>> fonts;
    QHash<qint64, Image> images;
    std::unique_ptr<FormRegistry> forms;
    QByteArray formEntries; // the forms written, as the resources name them
    std::unique_ptr<Resources> resources; // what the pages drawn on this thread use
    Deflater packer; // an empty page's contents

    static constexpr int kCatalog = 1, kPages = 2, kResources = 3, kInfo = 4;

    void write(const QByteArray& bytes)
    {
        buffer.append(bytes);
        position += bytes.size();
        if (buffer.size() >= kFlushSize)
            flush();
    }
    void write(const char* bytes) { write(QByteArray::fromRawData(bytes, qstrlen(bytes))); }
    void flush()
    {
        if (!buffer.isEmpty() && device.write(buffer) != buffer.size())
            ok = false;
        buffer.resize(0); // keeps its memory for the next pages
    }
    int reserve()
    {
        offsets.push_back(-1);
        return static_cast<int>(offsets.size() - 1);
    }
    void begin(int object)
    {
        offsets[object] = position;
        write(QByteArray::number(object) + " 0 obj\n");
    }
    void object(int object, const QByteArray& body)
    {
        begin(object);
        write(body);
        write("\nendobj\n");
    }
    void stream(int object, const QByteArray& dictionary, const QByteArray& data, int level,
                const QByteArray& extra = {})
    {
        packedStream(object, dictionary, deflated(data, level), extra);
    }
    void packedStream(int object, const QByteArray& dictionary, const QByteArray& packed, const QByteArray& extra = {})
    {
        begin(object);
        write("<< " + dictionary + " /Filter /FlateDecode /Length " + QByteArray::number(packed.size()) + extra
              + " >>\nstream\n");
        write(packed);
        write("\nendstream\nendobj\n");
    }

    // Every size of a face shares one subset.
    static QByteArray faceKey(const QRawFont& raw)
    {
        return raw.fontTable("head") + raw.familyName().toUtf8() + '/' + raw.styleName().toUtf8();
    }

    // The embedded face of a run's font; null when it cannot be embedded.
    Font* font(const QRawFont& raw)
    {
        if (Font* known = fontsByEngine.value(raw))
            return known;
        if (!pdf::embeddingProblem(raw, false, false).isEmpty())
            return nullptr;
        const QByteArray key = faceKey(raw);
        Font* font = fontsByFace.value(key);
        if (!font) {
            auto made = std::make_unique<Font>(Font{pdf::EmbeddedFace(raw), reserve(),
                                                    "F" + QByteArray::number(fonts.size() + 1), raw});
            if (!made->face.isValid())
                return nullptr;
            font = made.get();
            const std::lock_guard lock(registry);
            fonts.push_back(std::move(made));
            fontsByFace.insert(key, font);
        }
        fontsByEngine.insert(raw, font);
        return font;
    }

    // The text of a run's glyphs, learnt from the first run that shows them.
    static void learn(Font& font, const QRawFont& raw, const QList<quint32>& glyphs, const QString& text)
    {
        for (const quint32 g : glyphs) {
            if (!font.face.knowsText(g)) {
                font.face.learnText(raw, glyphs, text);
                break;
            }
        }
    }

    const Image& image(const QImage& source)
    {
        auto it = images.constFind(source.cacheKey());
        if (it != images.constEnd())
            return *it;
        const Image entry{reserve(), "Im" + QByteArray::number(images.size() + 1)};
        const QImage rgba = source.convertToFormat(QImage::Format_RGBA8888);
        const int w = rgba.width(), h = rgba.height();
        QByteArray rgb(qsizetype(w) * h * 3, Qt::Uninitialized);
        QByteArray alpha(qsizetype(w) * h, Qt::Uninitialized);
        bool opaque = true;
        char* c = rgb.data();
        char* a = alpha.data();
        for (int y = 0; y < h; ++y) {
            const uchar* line = rgba.constScanLine(y);
            for (int x = 0; x < w; ++x, line += 4) {
                *c++ = static_cast<char>(line[0]);
                *c++ = static_cast<char>(line[1]);
                *c++ = static_cast<char>(line[2]);
                *a++ = static_cast<char>(line[3]);
                opaque = opaque && line[3] == 255;
            }
        }
        const QByteArray size = "/Width " + QByteArray::number(w) + " /Height " + QByteArray::number(h);
        QByteArray mask;
        if (!opaque) {
            const int maskObject = reserve();
            stream(maskObject, "/Type /XObject /Subtype /Image " + size + " /ColorSpace /DeviceGray /BitsPerComponent 8",
                   alpha, kDataLevel);
            mask = " /SMask " + ref(maskObject);
        }
        stream(entry.object, "/Type /XObject /Subtype /Image " + size + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
               rgb, kDataLevel, mask);
        const std::lock_guard lock(registry);
        return *images.insert(source.cacheKey(), entry);
    }

    // Writes a page whose contents are drawn and compressed.
    void addPage(const QByteArray& packed, const QByteArray& box)
    {
        const int contents = reserve(), page = reserve();
        pages.push_back(page);
        packedStream(contents, "", packed);
        object(page, "<< /Type /Page /Parent " + ref(kPages) + " /MediaBox [0 0 " + box + "] /Resources "
                         + ref(kResources) + " /Contents " + ref(contents) + " >>");
    }

    void writeFont(Font& font)
    {
        const pdf::EmbeddedFace& face = font.face;
        const QByteArray name = '/' + face.subsetName();
        const int file = reserve(), descriptor = reserve(), cid = reserve(), toUnicode = reserve();
        const QByteArray subset = face.subsetFile();
        stream(file, "", subset, kDataLevel, " /Length1 " + QByteArray::number(subset.size()));
        object(descriptor, "<< /Type /FontDescriptor /FontName " + name + ' ' + face.descriptorEntries()
                               + " /FontFile2 " + ref(file) + " >>");
        object(cid, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name
                        + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                        + " /FontDescriptor " + ref(descriptor) + " /DW 0 /W " + face.widthsArray()
                        + " /CIDToGIDMap /Identity >>");
        stream(toUnicode, "", face.toUnicodeCMap(), kDataLevel);
        object(font.object, "<< /Type /Font /Subtype /Type0 /BaseFont " + name + " /Encoding /Identity-H"
                                + " /DescendantFonts [" + ref(cid) + "] /ToUnicode " + ref(toUnicode) + " >>");
    }
};

namespace {

using Font = PdfWriter::Private::Font;

struct Form;

// What a page teaches the document once it is added, in drawing order: a run
// its canvas encoded afresh (for its face to learn the text of its glyphs),
// or a form it shows (written, and its own runs taught, the first time).
struct Learned {
    Font* font = nullptr;
    QList<quint32> glyphs;
    QString text;
    Form* form = nullptr;
};

// A run of a band's fixed items (captions, rules, boxes) drawn once, from
// the first item's corner: every page that shows the same run again draws
// the form there. A year of documents repeats them on every page.
struct Form {
    quint64 hash = 0;
    QByteArray name;
    std::vector<PageItem> parts; // boxes from the form's corner
    // Set before other threads see the form, then read by the writer's thread only.
    QByteArray packed;
    std::vector<Learned> learned;
    int object = -1; // once written
};

// What a page's canvas asks of the document: the fonts and pictures it names,
// and what the fonts learn from the runs it encodes.
class Resources {
public:
    explicit Resources(quint64 writer) : writer(writer) {}
    virtual ~Resources() = default;

    // The embedded face that draws a run's font.
    virtual Font& font(const QRawFont& raw) = 0;
    // The name a picture is drawn by.
    virtual QByteArray imageName(const QImage& image) = 0;
    // A run encoded afresh: the face keeps its glyphs, and learns their text
    // from the list this canvas teaches.
    virtual void encoded(Font& font, const QRawFont& raw, const QList<quint32>& glyphs, const QString& text) = 0;

    // Where what is drawn from now on goes to be taught; returns where it went.
    std::vector<Learned>* teachInto(std::vector<Learned>* list) { return std::exchange(m_learned, list); }
    void formShown(Form& form)
    {
        if (m_learned) {
            Learned shown;
            shown.form = &form;
            m_learned->push_back(std::move(shown));
        }
    }

    const quint64 writer; // the writer whose fonts and pictures the names stand for

    // The path of an ellipse or a rounded rectangle: a report draws the same
    // boxes on every page.
    const QByteArray& outline(PageCanvas::Shape shape, const QRectF& rect)
    {
        const OutlineKey key{shape, rect.x(), rect.y(), rect.width(), rect.height()};
        auto it = m_outlines.constFind(key);
        if (it != m_outlines.constEnd())
            return *it;
        QPainterPath path;
        if (shape == PageCanvas::Shape::Ellipse)
            path.addEllipse(rect);
        else
            path.addRoundedRect(rect, 15, 15, Qt::RelativeSize);
        if (m_outlines.size() >= 1024)
            m_outlines.clear();
        return *m_outlines.insert(key, pathOperators(path));
    }

private:
    struct OutlineKey {
        PageCanvas::Shape shape;
        double x, y, width, height;
        bool operator==(const OutlineKey&) const = default;
    };
    friend size_t qHash(const OutlineKey& k, size_t seed)
    {
        return qHashMulti(seed, int(k.shape), k.x, k.y, k.width, k.height);
    }

    static QByteArray pathOperators(const QPainterPath& path)
    {
        QByteArray out;
        auto point = [&](const QPointF& p) {
            number(out, p.x());
            number(out, p.y());
        };
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            switch (e.type) {
            case QPainterPath::MoveToElement:
                if (i > 0)
                    out.append("h ");
                point(e);
                out.append("m ");
                break;
            case QPainterPath::LineToElement:
                point(e);
                out.append("l ");
                break;
            case QPainterPath::CurveToElement:
                point(e);
                point(path.elementAt(i + 1));
                point(path.elementAt(i + 2));
                out.append("c ");
                i += 2;
                break;
            case QPainterPath::CurveToDataElement: break;
            }
        }
        out.append("h ");
        return out;
    }

    QHash<OutlineKey, QByteArray> m_outlines;

protected:
    void learnt(Font& font, const QList<quint32>& glyphs, const QString& text)
    {
        if (m_learned)
            m_learned->push_back({&font, glyphs, text, nullptr});
    }

private:
    std::vector<Learned>* m_learned = nullptr;
};

struct EncodedRun {
    QByteArray head; // up to the first glyph's position
    QPointF first;   // that position, from the text's origin
    QByteArray body; // from there to the end of the run
    const pdf::EmbeddedFace* face = nullptr;
    bool decorated = false;
};

struct RunsMemo final : PageCanvas::Memo {
    quint64 writer = 0; // the writer whose fonts the runs name
    std::vector<EncodedRun> runs;
};

// One page's content stream, in twips with y growing downwards (the page
// begins by scaling to points and turning the y axis over).
class PdfCanvas final : public PageCanvas {
public:
    PdfCanvas(Resources& resources, double height) : m_resources(resources), m_page(true)
    {
        m_out.append("q 0.05 0 0 -0.05 0 ");
        m_out.number(height / 20.0, 3);
        m_out.append("cm 2 J 2 j\n");
    }
    // A form's content: drawn in the space of the page that shows it, in
    // whatever colours that page last set.
    explicit PdfCanvas(Resources& resources) : m_resources(resources), m_page(false)
    {
        m_state.fill = m_state.stroke = qRgba(0, 0, 0, 0); // no colour a control has
        m_state.width = -1;
    }

    QByteArray finish()
    {
        if (m_page)
            m_out.append("Q\n");
        return m_out.take();
    }

    // The page's own state is the same after the form (the form is drawn
    // inside a saved state).
    void drawForm(Form& form, const QPointF& corner)
    {
        m_out.append("q 1 0 0 1 ");
        m_out.number(corner.x(), 3);
        m_out.number(corner.y(), 3);
        m_out.append("cm /");
        m_out.append(form.name);
        m_out.append(" Do Q\n");
        m_resources.formShown(form);
    }

    void fillRect(const QRectF& rect, const QColor& color) override
    {
        if (color.alpha() == 0)
            return;
        setFill(color);
        rectangle(rect);
        m_out.append("f\n");
    }

    void drawLine(const QLineF& line, const Stroke& stroke) override
    {
        if (stroke.color.alpha() == 0)
            return;
        setStroke(stroke);
        point(line.p1());
        m_out.append("m ");
        point(line.p2());
        m_out.append("l S\n");
    }

    void drawShape(Shape shape, const QRectF& rect, const std::optional<Stroke>& stroke,
                   const std::optional<QColor>& fill) override
    {
        const bool filled = fill && fill->alpha() != 0;
        const bool stroked = stroke && stroke->color.alpha() != 0 && stroke->width > 0;
        if (!filled && !stroked)
            return;
        if (filled)
            setFill(*fill);
        if (stroked)
            setStroke(*stroke);
        if (shape == Shape::Rectangle)
            rectangle(rect);
        else
            m_out.append(m_resources.outline(shape, rect));
        m_out.append(filled && stroked ? "B\n" : filled ? "f\n" : "S\n");
    }

    void drawImage(const QRectF& target, const QImage& image, const QRectF& source) override
    {
        if (image.isNull() || source.width() <= 0 || source.height() <= 0)
            return;
        const QByteArray name = m_resources.imageName(image);
        const QRectF whole(QPointF(0, 0), QSizeF(image.size()));
        const double sx = target.width() / source.width(), sy = target.height() / source.height();
        const QRectF placed(target.x() - source.x() * sx, target.y() - source.y() * sy, whole.width() * sx,
                            whole.height() * sy);
        m_out.append("q ");
        if (source != whole) {
            rectangle(target);
            m_out.append("W n ");
        }
        m_out.number(placed.width());
        m_out.append("0 0 ");
        m_out.number(-placed.height());
        point(QPointF(placed.x(), placed.y() + placed.height()));
        m_out.append("cm /");
        m_out.append(name);
        m_out.append(" Do Q\n");
    }

    void drawGlyphRuns(const QPointF& origin, const QList<QGlyphRun>& runs, const QColor& color, const QRectF* clip,
                       const QString& text, std::shared_ptr<Memo>* memo) override
    {
        if (color.alpha() == 0)
            return;
        // A text drawn again (a heading, a label, an amount met before) is
        // written from the runs encoded the first time.
        auto* kept = memo ? dynamic_cast<const RunsMemo*>(memo->get()) : nullptr;
        std::shared_ptr<RunsMemo> made;
        if (!kept || kept->writer != m_resources.writer) {
            made = std::make_shared<RunsMemo>();
            made->writer = m_resources.writer;
            for (const QGlyphRun& run : runs)
                made->runs.push_back(encode(run, text));
            kept = made.get();
        }
        const State saved = m_state;
        if (clip) {
            m_out.append("q ");
            rectangle(*clip);
            m_out.append("W n\n");
        }
        setFill(color);
        bool decorated = false;
        for (size_t i = 0; i < kept->runs.size(); ++i) {
            const EncodedRun& run = kept->runs[i];
            if (run.head.isEmpty())
                continue;
            m_out.append(run.head);
            m_out.number(origin.x() + run.first.x(), 3);
            m_out.number(origin.y() + run.first.y(), 3);
            m_out.append(run.body);
            if (run.decorated) {
                decorate(origin, runs[qsizetype(i)], *run.face, color);
                decorated = true;
            }
        }
        if (clip) {
            m_out.append("Q\n");
            m_state = saved;
        }
        if (made && memo && !decorated)
            *memo = std::move(made);
    }

    QTransform transform() const override { return QTransform::fromScale(0.5, 0.5); }

private:
    struct State {
        QRgb fill = qRgb(0, 0, 0);
        QRgb stroke = qRgb(0, 0, 0);
        double width = 1;
    };

    void point(const QPointF& p)
    {
        m_out.number(p.x());
        m_out.number(p.y());
    }

    void rectangle(const QRectF& r)
    {
        point(r.topLeft());
        m_out.number(r.width());
        m_out.number(r.height());
        m_out.append("re ");
    }

    void color(QRgb rgb, const char* op)
    {
        m_out.number(qRed(rgb) / 255.0, 3);
        m_out.number(qGreen(rgb) / 255.0, 3);
        m_out.number(qBlue(rgb) / 255.0, 3);
        m_out.append(op);
    }

    void setFill(const QColor& c)
    {
        const QRgb rgb = c.rgb();
        if (rgb != m_state.fill) {
            m_state.fill = rgb;
            color(rgb, "rg\n");
        }
    }

    void setStroke(const Stroke& s)
    {
        const QRgb rgb = s.color.rgb();
        if (rgb != m_state.stroke) {
            m_state.stroke = rgb;
            color(rgb, "RG\n");
        }
        if (s.width != m_state.width) {
            m_state.width = s.width;
            m_out.number(s.width);
            m_out.append("w\n");
        }
    }

    // Three decimals: a text reader orders the texts of one line by their
    // tops, which differ in the thousandths between sizes.
    // A glyph run as text operators, from its first glyph on: what is
    // written before and after that glyph's position.
    EncodedRun encode(const QGlyphRun& run, const QString& text)
    {
        EncodedRun encoded;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QRawFont raw = run.rawFont();
        const double size = raw.pixelSize();
        if (glyphs.isEmpty() || positions.size() != glyphs.size() || size <= 0)
            return encoded;
        Font& font = m_resources.font(raw);
        const pdf::EmbeddedFace& face = font.face;
        m_resources.encoded(font, raw, glyphs, text);
        encoded.face = &face;
        encoded.decorated = run.underline() || run.strikeOut() || run.overline();
        encoded.head = "BT /" + font.name + ' ';
        number(encoded.head, size);
        encoded.head.append("Tf 1 0 0 -1 ");
        encoded.first = positions[0];
        QByteArray& body = encoded.body;
        body.reserve(24 + glyphs.size() * 5);
        body.append("Tm [<");
        QPointF line = positions[0]; // where the current text line starts
        double x = line.x();         // where the pen stands
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QPointF p = positions[i];
            if (i > 0) {
                if (std::abs(p.y() - line.y()) > 0.01) {
                    body.append(">] TJ ");
                    number(body, p.x() - line.x());
                    number(body, line.y() - p.y()); // the text space's y axis points up
                    body.append("Td [<");
                    line = p;
                    x = p.x();
                } else if (std::abs(x - p.x()) > 0.25) {
                    // Kerning or rounding of the layout: move the pen to where the glyph lies.
                    const long long shift = std::llround((x - p.x()) * 1000 / size);
                    if (shift != 0) {
                        body.append('>');
                        char digits[24];
                        body.append(digits, std::to_chars(digits, digits + sizeof digits, shift).ptr - digits);
                        body.append('<');
                        x -= shift * size / 1000;
                    }
                }
            }
            glyphHex(body, glyphs[i]);
            x += face.width(glyphs[i]) * size / 1000;
        }
        body.append(">] TJ ET\n");
        return encoded;
    }

    // Lines drawn as QPainter draws a run's decorations.
    void decorate(const QPointF& origin, const QGlyphRun& run, const pdf::EmbeddedFace& face, const QColor& color)
    {
        const QRawFont raw = run.rawFont();
        const QList<QPointF> positions = run.positions();
        const double size = raw.pixelSize();
        const double left = std::floor(origin.x() + positions.first().x());
        const double right =
            std::floor(origin.x() + positions.last().x() + face.width(run.glyphIndexes().last()) * size / 1000);
        const double base = origin.y() + positions.first().y();
        const Stroke stroke{color, raw.lineThickness()};
        m_out.append("0 J ");
        setStroke(stroke);
        auto line = [&](double y) {
            point(QPointF(left, y));
            m_out.append("m ");
            point(QPointF(right, y));
            m_out.append("l S\n");
        };
        if (run.underline())
            line(base + std::ceil(raw.underlinePosition()) + 0.5);
        if (run.overline())
            line(base - raw.ascent() + 0.5);
        if (run.strikeOut())
            line(base - raw.ascent() / 3.0);
        m_out.append("2 J\n");
    }

    Resources& m_resources;
    const bool m_page;
    Content m_out;
    State m_state;
};

// The document's own resources, for the pages drawn on the writer's thread:
// a font or picture met for the first time joins the document.
class DocumentResources final : public Resources {
public:
    explicit DocumentResources(PdfWriter::Private& writer) : Resources(writer.serial), m_writer(writer) {}

    Font& font(const QRawFont& raw) override
    {
        Font* font = m_writer.font(raw);
        if (!font)
            throw PdfWriter::FontNotEmbeddable{};
        return *font;
    }
    QByteArray imageName(const QImage& image) override { return m_writer.image(image).name; }
    void encoded(Font& font, const QRawFont&, const QList<quint32>& glyphs, const QString& text) override
    {
        learnt(font, glyphs, text);
        for (const quint32 g : glyphs)
            font.face.use(g);
    }

private:
    PdfWriter::Private& m_writer;
};

// What a painting thread draws with: only the fonts and pictures the
// document already holds (NotReady for any other). What the fonts would learn
// goes with the page; the glyphs used are gathered for the end.
class PainterResources final : public Resources {
public:
    struct NotReady {};

    explicit PainterResources(PdfWriter::Private& writer) : Resources(writer.serial), m_writer(writer) {}

    Font& font(const QRawFont& raw) override
    {
        if (Font* known = m_fonts.value(raw))
            return *known;
        if (!pdf::embeddingProblem(raw, false, false).isEmpty())
            throw NotReady{};
        const QByteArray key = PdfWriter::Private::faceKey(raw);
        Font* font = nullptr;
        {
            const std::lock_guard lock(m_writer.registry);
            font = m_writer.fontsByFace.value(key);
        }
        if (!font)
            throw NotReady{};
        m_fonts.insert(raw, font);
        return *font;
    }
    QByteArray imageName(const QImage& image) override
    {
        const std::lock_guard lock(m_writer.registry);
        const auto it = m_writer.images.constFind(image.cacheKey());
        if (it == m_writer.images.constEnd())
            throw NotReady{};
        return it->name;
    }
    void encoded(Font& font, const QRawFont&, const QList<quint32>& glyphs, const QString& text) override
    {
        learnt(font, glyphs, text);
        std::vector<bool>& used = m_used[&font];
        used.resize(font.face.glyphCount());
        for (const quint32 g : glyphs)
            if (g < used.size())
                used[g] = true;
    }

    const QHash<Font*, std::vector<bool>>& used() const { return m_used; }

private:
    PdfWriter::Private& m_writer;
    QHash<QRawFont, Font*> m_fonts; // this thread's engines
    QHash<Font*, std::vector<bool>> m_used;
};

// The forms of a document, whichever thread drew them first. A form is
// named after its parts: the same parts get the same name on every thread,
// so the file does not depend on which page drew it first.
class FormRegistry {
public:
    Form* find(quint64 hash)
    {
        const std::lock_guard lock(m_lock);
        const auto it = m_forms.find(hash);
        return it == m_forms.end() ? nullptr : it->second.get();
    }
    // The form under its hash: this one, or the one another thread drew meanwhile.
    Form* add(std::unique_ptr<Form> form)
    {
        const std::lock_guard lock(m_lock);
        auto& slot = m_forms[form->hash];
        if (!slot)
            slot = std::move(form);
        return slot.get();
    }

private:
    std::mutex m_lock;
    std::unordered_map<quint64, std::unique_ptr<Form>> m_forms;
};

// Teaches the document what an added page drew, in the order it drew it; a
// form is written the first time a page shows it.
void teach(PdfWriter::Private& d, const std::vector<Learned>& learned)
{
    for (const Learned& l : learned) {
        if (!l.form) {
            PdfWriter::Private::learn(*l.font, l.font->raw, l.glyphs, l.text);
            continue;
        }
        Form& form = *l.form;
        if (form.object >= 0)
            continue;
        form.object = d.reserve();
        teach(d, form.learned);
        // The box only bounds the form: its parts lie within the page that shows it.
        d.packedStream(form.object, "/Type /XObject /Subtype /Form /BBox [-40000 -40000 40000 40000] /Resources "
                                        + ref(PdfWriter::Private::kResources),
                       form.packed);
        d.formEntries += '/' + form.name + ' ' + ref(form.object) + ' ';
        form.packed = {};
        form.learned = {};
    }
}

// What a canvas draws goes to this list while it stands.
class TeachingInto {
public:
    TeachingInto(Resources& resources, std::vector<Learned>& list)
        : m_resources(resources), m_before(resources.teachInto(&list))
    {
    }
    ~TeachingInto() { m_resources.teachInto(m_before); }
    TeachingInto(const TeachingInto&) = delete;
    TeachingInto& operator=(const TeachingInto&) = delete;

private:
    Resources& m_resources;
    std::vector<Learned>* m_before;
};

// Draws pages on one thread: the runs of a band's fixed items as forms, the
// rest as it comes.
class PageDrawer {
public:
    PageDrawer(FormRegistry& forms, Resources& resources) : m_forms(forms), m_resources(resources) {}

    // What the page draws goes to `learned`.
    QByteArray draw(const ReportPage& page, PaintCache& cache, std::vector<Learned>& learned)
    {
        const TeachingInto teaching(m_resources, learned);
        PdfCanvas canvas(m_resources, page.height);
        const std::vector<PageItem>& items = page.items;
        findRuns(items);
        m_shown.clear();
        for (const Run& run : m_runs)
            m_shown.push_back(form(items, run, cache));
        for (size_t i = 0; i < items.size(); ++i) {
            const int r = m_runOf[i];
            if (r < 0 || !m_shown[size_t(r)])
                paintItem(canvas, items[i], &cache);
            else if (m_members[m_runs[size_t(r)].begin] == i)
                canvas.drawForm(*m_shown[size_t(r)], items[i].rect.topLeft());
        }
        return m_packer.pack(canvas.finish());
    }

private:
    struct Run {
        size_t begin, end; // in m_members
    };

    static bool draws(const PageItem& item)
    {
        switch (item.type) {
        case PageItem::Type::Text: return item.opaque || !item.text.isEmpty();
        case PageItem::Type::Line: return item.lineWeight() > 0;
        case PageItem::Type::Image: return !item.image().isNull();
        default: return true;
        }
    }

    // Where an item may leave ink: its box, and half a line's width around a drawn line.
    static QRectF reach(const PageItem& item)
    {
        QRectF r = item.rect.normalized();
        if (item.type != PageItem::Type::Text && item.type != PageItem::Type::Image) {
            const double half = std::max(0.0, item.lineWeight()) * 10;
            r.adjust(-half, -half, half, half);
        }
        return r;
    }

    static bool sameBand(const ItemStyle& a, const ItemStyle& b)
    {
        return a.sectionKind == b.sectionKind && a.sectionName == b.sectionName;
    }

    // A run gathers the fixed items of one print of a band and is drawn where
    // its first one is: a fixed item joins it only when nothing drawn between
    // them (a field) could be covered by it or cover it.
    void findRuns(const std::vector<PageItem>& items)
    {
        m_runOf.assign(items.size(), -1);
        m_runs.clear();
        m_members.clear();
        bool open = false;
        for (size_t i = 0; i < items.size(); ++i) {
            const PageItem& item = items[i];
            if (!draws(item))
                continue;
            const ItemStyle* style = item.style.get();
            // A control met again: the band prints anew.
            if (open
                && (!sameBand(*items[m_members[m_runs.back().begin]].style, *style)
                    || std::find(m_controls.begin(), m_controls.end(), style) != m_controls.end()))
                open = false;
            if (!style->fixed) {
                if (open) {
                    m_between.push_back(reach(item));
                    m_controls.push_back(style);
                }
                continue;
            }
            const QRectF r = reach(item);
            if (open && std::any_of(m_between.begin(), m_between.end(), [&](const QRectF& b) { return b.intersects(r); }))
                open = false;
            if (!open) {
                m_runs.push_back({m_members.size(), m_members.size()});
                m_between.clear();
                m_controls.clear();
                open = true;
            }
            m_members.push_back(i);
            ++m_runs.back().end;
            m_runOf[i] = static_cast<int>(m_runs.size()) - 1;
            m_controls.push_back(style);
        }
    }

    quint64 look(const ItemStyle& s)
    {
        auto it = m_looks.constFind(&s);
        if (it == m_looks.constEnd())
            it = m_looks.insert(&s, qHashMulti(0, s.font, s.foreColor.isValid(), s.foreColor.rgba(), s.backColor.isValid(),
                                               s.backColor.rgba(), s.lineColor.isValid(), s.lineColor.rgba(),
                                               s.lineWeight, int(s.alignment), int(s.verticalAlignment), s.wordWrap,
                                               s.image.cacheKey(), int(s.sizeMode)));
        return *it;
    }

    static bool sameLook(const ItemStyle& a, const ItemStyle& b)
    {
        return &a == &b
               || (a.font == b.font && a.foreColor == b.foreColor && a.backColor == b.backColor
                   && a.lineColor == b.lineColor && a.lineWeight == b.lineWeight && a.alignment == b.alignment
                   && a.verticalAlignment == b.verticalAlignment && a.wordWrap == b.wordWrap
                   && a.image.cacheKey() == b.image.cacheKey() && a.sizeMode == b.sizeMode);
    }

    bool matches(const Form& form, const std::vector<PageItem>& items, const Run& run, const QPointF& corner) const
    {
        if (form.parts.size() != run.end - run.begin)
            return false;
        for (size_t k = 0; k < form.parts.size(); ++k) {
            const PageItem& part = form.parts[k];
            const PageItem& item = items[m_members[run.begin + k]];
            if (part.type != item.type || part.opaque != item.opaque || part.rect != item.rect.translated(-corner)
                || part.text != item.text || !sameLook(*part.style, *item.style))
                return false;
        }
        return true;
    }

    // The form of a run; null when another run took its name (its items are
    // then drawn as they come).
    Form* form(const std::vector<PageItem>& items, const Run& run, PaintCache& cache)
    {
        const QPointF corner = items[m_members[run.begin]].rect.topLeft();
        quint64 hash = 0;
        for (size_t k = run.begin; k < run.end; ++k) {
            const PageItem& item = items[m_members[k]];
            const QRectF r = item.rect.translated(-corner);
            hash = qHashMulti(hash, int(item.type), item.opaque, r.x(), r.y(), r.width(), r.height(), item.text,
                              look(*item.style));
        }
        Form* found = m_known.value(hash);
        if (!found) {
            found = m_forms.find(hash);
            if (!found)
                found = m_forms.add(drawForm(items, run, corner, hash, cache));
            m_known.insert(hash, found);
        }
        return matches(*found, items, run, corner) ? found : nullptr;
    }

    std::unique_ptr<Form> drawForm(const std::vector<PageItem>& items, const Run& run, const QPointF& corner,
                                   quint64 hash, PaintCache& cache)
    {
        auto form = std::make_unique<Form>();
        form->hash = hash;
        form->name = 'X' + QByteArray::number(hash, 16).rightJustified(16, '0');
        for (size_t k = run.begin; k < run.end; ++k) {
            PageItem part = items[m_members[k]];
            part.rect.translate(-corner);
            part.value = core::Variant();
            form->parts.push_back(std::move(part));
        }
        const TeachingInto teaching(m_resources, form->learned);
        PdfCanvas canvas(m_resources);
        for (const PageItem& part : form->parts)
            paintItem(canvas, part, &cache);
        form->packed = m_formPacker.pack(canvas.finish());
        return form;
    }

    FormRegistry& m_forms;
    Resources& m_resources;
    Deflater m_packer;
    Deflater m_formPacker{kDataLevel};
    QHash<quint64, Form*> m_known;           // the forms this thread has met
    QHash<const ItemStyle*, quint64> m_looks; // styles of the pages in hand, which stay while it draws
    // One page's runs.
    std::vector<int> m_runOf;
    std::vector<Run> m_runs;
    std::vector<size_t> m_members;
    std::vector<QRectF> m_between;
    std::vector<const ItemStyle*> m_controls;
    std::vector<Form*> m_shown;
};

QByteArray pageBox(double width, double height)
{
    QByteArray box;
    number(box, width / 20.0, 3);
    number(box, height / 20.0, 3);
    return box.trimmed();
}

// Pages drawn ahead on other threads, each into a compressed content stream
// of its own, and handed back in page order. A painter draws only with the
// fonts and pictures the document holds: a page that needs another comes
// back undrawn, for the writer's thread to draw in its turn. So fonts and
// pictures are named, and fonts learn their texts, in page order, and the
// file is byte for byte the one a single thread writes.
// Pages are added while the painters work: indexes count the pages added.
class Painters {
public:
    struct Draft {
        bool done = false;
        bool drawn = false;
        QByteArray packed;
        std::vector<Learned> learned;
    };

    Painters(PdfWriter::Private& writer, int threads) : m_writer(writer) { grow(threads); }
    ~Painters() { stop(); }

    // Up to `threads` painters: more for the pages left once their maker's threads are free.
    void grow(int threads)
    {
        while (static_cast<int>(m_threads.size()) < threads) {
            m_threads.emplace_back(QThread::create([this] { run(); }));
            m_threads.back()->start();
        }
    }
    Painters(const Painters&) = delete;
    Painters& operator=(const Painters&) = delete;

    // The pages stay in place, unchanged, until the painters stop.
    void add(const std::vector<const ReportPage*>& pages)
    {
        bool wake = false;
        {
            const std::lock_guard lock(m_mutex);
            m_pages.insert(m_pages.end(), pages.begin(), pages.end());
            m_drafts.resize(m_pages.size());
            wake = m_idle > 0;
        }
        if (wake)
            m_work.notify_one(); // a painter that takes a page wakes the next
    }

    // Waits for the page; the painters move on past it.
    Draft take(int index)
    {
        std::unique_lock lock(m_mutex);
        m_awaited = index;
        m_done.wait(lock, [&] { return m_drafts[index].done; });
        m_awaited = -1;
        Draft draft = std::move(m_drafts[index]);
        passed(lock, index + 1);
        return draft;
    }
    // The pages from `index` on that are drawn already, in order.
    std::vector<Draft> takeDrawn(int index)
    {
        std::vector<Draft> drafts;
        std::unique_lock lock(m_mutex);
        for (int i = index; i < static_cast<int>(m_drafts.size()) && m_drafts[i].done; ++i)
            drafts.push_back(std::move(m_drafts[i]));
        if (!drafts.empty())
            passed(lock, index + static_cast<int>(drafts.size()));
        return drafts;
    }

    // Once every page is taken: the faces keep the glyphs the painters used.
    void finish()
    {
        stop();
        for (auto it = m_used.cbegin(); it != m_used.cend(); ++it)
            for (size_t g = 0; g < it.value().size(); ++g)
                if (it.value()[g])
                    it.key()->face.use(static_cast<quint32>(g));
    }

private:
    // Pages drawn ahead of the one written: enough to keep every painter
    // busy, few enough to hold their contents. The pages are written in
    // order, so a painter the system holds up for a few milliseconds stops
    // the others once they are this far past its page: at 64 pages (a
    // millisecond or two of their work) a year's export often waited over
    // 100 ms for its last pages instead of some 35. A drawn page holds a
    // few kilobytes.
    static constexpr int kAhead = 1024;
    // Painters that far ahead wake once the writer has taken this many pages,
    // one waking the next: waking all of them at each page taken kept the
    // writer in the kernel, and eight painters waiting on it, for a tenth of
    // a second of a year's export.
    static constexpr int kWakeRoom = 16;

    // The writer has taken the pages before `next`: more may be drawn ahead,
    // and the idle painters take them. Unlocks.
    void passed(std::unique_lock<std::mutex>& lock, int next)
    {
        m_taken = next;
        const bool wake = m_idle > 0 && pageFree(kWakeRoom);
        lock.unlock();
        if (wake)
            m_work.notify_one();
    }

    // A page is there to take, `room` pages short of too far ahead. Under the lock.
    bool pageFree(int room = 0) const
    {
        return m_next < static_cast<int>(m_pages.size()) && m_next + room < m_taken + kAhead;
    }

    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_work.notify_all();
        for (auto& thread : m_threads)
            thread->wait();
        m_threads.clear();
    }

    void run()
    {
        PaintCache cache;
        PainterResources resources(m_writer);
        PageDrawer drawer(*m_writer.forms, resources);
        for (;;) {
            int index = 0;
            const ReportPage* page = nullptr;
            bool another = false; // a page left for an idle painter
            {
                std::unique_lock lock(m_mutex);
                ++m_idle;
                m_work.wait(lock, [&] { return m_stop || pageFree(); });
                --m_idle;
                if (m_stop)
                    break;
                index = m_next++;
                page = m_pages[index];
                another = m_idle > 0 && pageFree();
            }
            if (another)
                m_work.notify_one();
            Draft draft;
            try {
                draft.packed = drawer.draw(*page, cache, draft.learned);
                draft.drawn = true;
            } catch (...) {
                // A font or picture new to the document, or any failure: the
                // writer's thread draws the page and meets it there.
                draft = Draft();
            }
            draft.done = true;
            bool awaited = false;
            {
                const std::lock_guard lock(m_mutex);
                m_drafts[index] = std::move(draft);
                awaited = m_awaited == index;
            }
            // Waking the writer for a page it does not wait for would only cost.
            if (awaited)
                m_done.notify_one();
        }
        const std::lock_guard lock(m_mutex);
        for (auto it = resources.used().cbegin(); it != resources.used().cend(); ++it) {
            std::vector<bool>& all = m_used[it.key()];
            all.resize(it.value().size());
            for (size_t g = 0; g < all.size(); ++g)
                if (it.value()[g])
                    all[g] = true;
        }
    }

    PdfWriter::Private& m_writer;
    std::mutex m_mutex;
    std::condition_variable m_work; // a painter may take another page
    std::condition_variable m_done; // a page is drawn
    std::vector<const ReportPage*> m_pages;
    std::deque<Draft> m_drafts; // by page
    int m_next = 0;  // the next page a painter takes
    int m_taken = 0; // the next page the writer takes
    int m_awaited = -1; // the page the writer waits for
    int m_idle = 0;     // painters waiting for a page to draw
    bool m_stop = false;
    QHash<Font*, std::vector<bool>> m_used;
    std::vector<std::unique_ptr<QThread>> m_threads;
};

} // namespace

PdfWriter::PdfWriter(QIODevice& device) : d(std::make_unique<Private>(device))
{
    d->forms = std::make_unique<FormRegistry>();
    d->resources = std::make_unique<DocumentResources>(*d);
    for (int i = 0; i < 4; ++i)
        d->reserve();
    d->write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
}

PdfWriter::~PdfWriter() = default;

void PdfWriter::setTitle(const QString& title)
{
    d->title = title;
}

void PdfWriter::setCreator(const QString& creator)
{
    d->creator = creator;
}

void PdfWriter::addEmptyPage(double width, double height)
{
    const QByteArray packed = d->packer.pack(PdfCanvas(*d->resources, height).finish());
    d->addPage(packed, pageBox(width, height));
}

// The pages offered so far: the first drawn on the writer's thread (it names
// the fonts and pictures most reports use throughout), the others by the
// painters, when there are any.
struct PdfWriter::Offered {
    Offered(int threads, bool grows) : threads(threads), grows(grows) {}
    const int threads;
    const bool grows; // the count is the writer's to choose: more painters once the run ends
    std::vector<const ReportPage*> pages;
    int added = 0; // pages added to the document, in order
    std::unique_ptr<Painters> painters;
    int firstPainted = 0;                  // the painters' first page
    std::vector<const ReportPage*> unsent; // offered, not given to the painters yet
    PaintCache cache;
    std::unique_ptr<PageDrawer> drawer; // this thread's
};

namespace {
// Pages go to the painters, and come back from them, some at a time: a
// hand-over per page would cost the offering thread more than the page.
constexpr std::size_t kOfferBatch = 16;
} // namespace

PdfWriter::Offered& PdfWriter::offered(int threads)
{
    if (!m_offered) {
        const bool grows = threads <= 0;
        if (grows)
            threads = std::clamp(QThread::idealThreadCount() - 1, 1, kMaxPainters);
        m_offered = std::make_unique<Offered>(threads, grows);
    }
    return *m_offered;
}

void PdfWriter::drawHere(Offered& o, const ReportPage& page)
{
    if (!o.drawer)
        o.drawer = std::make_unique<PageDrawer>(*d->forms, *d->resources);
    std::vector<Learned> learned;
    const QByteArray packed = o.drawer->draw(page, o.cache, learned);
    teach(*d, learned);
    d->addPage(packed, pageBox(page.width, page.height));
}

void PdfWriter::offer(Offered& o, const ReportPage& page)
{
    o.pages.push_back(&page);
    if (!o.painters && (o.pages.size() == 1 || o.threads <= 1))
        return;
    if (!o.painters) {
        o.firstPainted = static_cast<int>(o.pages.size()) - 1;
        o.painters = std::make_unique<Painters>(*d, o.threads);
    }
    o.unsent.push_back(&page);
}

void PdfWriter::addOffered(Offered& o, bool wait, const std::function<void(int)>& before)
{
    if (o.painters && !o.unsent.empty()) {
        o.painters->add(o.unsent);
        o.unsent.clear();
    }
    while (o.added < static_cast<int>(o.pages.size())) {
        const int i = o.added;
        if (!o.painters || i < o.firstPainted) {
            if (before)
                before(i);
            ++o.added;
            drawHere(o, *o.pages[static_cast<std::size_t>(i)]);
            continue;
        }
        std::vector<Painters::Draft> drafts;
        if (wait) {
            if (before)
                before(i);
            drafts.push_back(o.painters->take(i - o.firstPainted));
        } else {
            drafts = o.painters->takeDrawn(i - o.firstPainted);
            if (drafts.empty())
                return;
        }
        for (Painters::Draft& draft : drafts) {
            const ReportPage& page = *o.pages[static_cast<std::size_t>(o.added++)];
            if (!draft.drawn) {
                drawHere(o, page);
                continue;
            }
            teach(*d, draft.learned);
            d->addPage(draft.packed, pageBox(page.width, page.height));
        }
    }
}

void PdfWriter::offerPage(const ReportPage& page)
{
    Offered& o = offered(0);
    offer(o, page);
    if (o.pages.size() == 1 || o.unsent.size() >= kOfferBatch)
        addOffered(o, false, {});
}

void PdfWriter::addOfferedPages(const std::function<void(int)>& before)
{
    if (!m_offered)
        return;
    Offered& o = *m_offered;
    // The run that offered the pages has ended, and its threads with it: the
    // pages left get a painter for every processor.
    if (o.grows && o.painters && static_cast<int>(o.pages.size()) - o.added >= kParallelPages)
        o.painters->grow(std::clamp(QThread::idealThreadCount(), o.threads, kMaxPaintersAfterRun));
    addOffered(o, true, before);
    if (o.painters)
        o.painters->finish();
    m_offered.reset();
}

void PdfWriter::addPages(const ReportPages& pages, const std::function<void(int)>& before, int threads)
{
    if (threads <= 0)
        threads = std::clamp(QThread::idealThreadCount() - 1, 1, kMaxPainters);
    // A few pages are drawn sooner here than handed to threads.
    Offered& o = offered(pages.count() >= kParallelPages ? threads : 1);
    for (const ReportPage& page : pages.pages)
        offer(o, page);
    addOfferedPages(before);
}

int PdfWriter::pageCount() const
{
    return static_cast<int>(d->pages.size());
}

bool PdfWriter::finish()
{
    if (d->pages.empty()) {
        // As Qt's writer does, a document without pages still gets an empty one (A4).
        addEmptyPage(11906, 16838);
    }
    for (auto& font : d->fonts)
        d->writeFont(*font);
    QByteArray fonts, images;
    for (const auto& font : d->fonts)
        fonts += '/' + font->name + ' ' + ref(font->object) + ' ';
    for (const auto& image : std::as_const(d->images))
        images += '/' + image.name + ' ' + ref(image.object) + ' ';
    d->object(Private::kResources, "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font << " + fonts + ">> /XObject << "
                                       + images + d->formEntries + ">> >>");
    QByteArray kids;
    for (const int page : d->pages)
        kids += ref(page) + ' ';
    d->object(Private::kPages, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(d->pages.size())
                                   + " >>");
    d->object(Private::kCatalog, "<< /Type /Catalog /Pages " + ref(Private::kPages) + " >>");
    d->object(Private::kInfo, "<< /Title " + textString(d->title) + " /Creator " + textString(d->creator)
                                  + " /Producer " + textString(d->creator) + " >>");
    const qint64 xref = d->position;
    // Entries of a fixed 20 bytes, written in place: a year's export has some
    // 35 000, and a string for each took some 10 ms.
    QByteArray table = "xref\n0 " + QByteArray::number(d->offsets.size()) + "\n0000000000 65535 f \n";
    const qsizetype head = table.size();
    table.resize(head + qsizetype(d->offsets.size() - 1) * 20);
    char* entry = table.data() + head;
    for (size_t i = 1; i < d->offsets.size(); ++i, entry += 20) {
        std::memcpy(entry, "0000000000 00000 n \n", 20);
        qint64 offset = std::max<qint64>(0, d->offsets[i]); // ten digits: files under 10 GB
        for (int digit = 9; digit >= 0 && offset > 0; --digit, offset /= 10)
            entry[digit] = char('0' + offset % 10);
    }
    d->write(table);
    d->write("trailer\n<< /Size " + QByteArray::number(d->offsets.size()) + " /Root " + ref(Private::kCatalog)
             + " /Info " + ref(Private::kInfo) + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
    d->flush();
    return d->ok;
}

bool PdfWriter::canEmbed(const QRawFont& font, bool bold, bool italic)
{
    return pdf::embeddingProblem(font, bold, italic).isEmpty();
}

} // namespace report
