#include "platform/report/PdfFont.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace report::pdf {

namespace {

// The tables a TrueType outline font needs to be drawn; the hinting programs
// ride along when the face has them.
constexpr const char* kNeeded[] = {"head", "hhea", "maxp", "hmtx", "loca", "glyf"};
constexpr const char* kHinting[] = {"cvt ", "fpgm", "prep"};

quint16 u16(const QByteArray& data, qsizetype offset)
{
    if (offset < 0 || offset + 2 > data.size())
        return 0;
    return qFromBigEndian<quint16>(data.constData() + offset);
}

qint16 s16(const QByteArray& data, qsizetype offset)
{
    return static_cast<qint16>(u16(data, offset));
}

quint32 u32(const QByteArray& data, qsizetype offset)
{
    if (offset < 0 || offset + 4 > data.size())
        return 0;
    return qFromBigEndian<quint32>(data.constData() + offset);
}

void put16(QByteArray& data, qsizetype offset, quint16 value)
{
    qToBigEndian<quint16>(value, data.data() + offset);
}

void put32(QByteArray& data, qsizetype offset, quint32 value)
{
    qToBigEndian<quint32>(value, data.data() + offset);
}

void append16(QByteArray& out, quint16 value)
{
    char b[2];
    qToBigEndian<quint16>(value, b);
    out.append(b, 2);
}

void append32(QByteArray& out, quint32 value)
{
    char b[4];
    qToBigEndian<quint32>(value, b);
    out.append(b, 4);
}

quint32 checksum(const QByteArray& data)
{
    quint32 sum = 0;
    const qsizetype whole = data.size() / 4 * 4;
    for (qsizetype i = 0; i < whole; i += 4)
        sum += qFromBigEndian<quint32>(data.constData() + i);
    if (whole < data.size()) {
        char last[4] = {0, 0, 0, 0};
        std::copy(data.constData() + whole, data.constData() + data.size(), last);
        sum += qFromBigEndian<quint32>(last);
    }
    return sum;
}

// Where glyph `g` lies in the glyf table, by the loca table of the given format.
std::pair<quint32, quint32> glyphSpan(const QByteArray& loca, bool longFormat, int g)
{
    if (longFormat)
        return {u32(loca, g * 4), u32(loca, (g + 1) * 4)};
    return {u16(loca, g * 2) * 2u, u16(loca, (g + 1) * 2) * 2u};
}

// The glyphs a composite glyph is made of.
QList<quint16> components(const QByteArray& glyph)
{
    QList<quint16> result;
    if (glyph.size() < 10 || s16(glyph, 0) >= 0)
        return result;
    enum : quint16 { Words = 0x1, Scale = 0x8, More = 0x20, XYScale = 0x40, TwoByTwo = 0x80 };
    qsizetype at = 10;
    for (;;) {
        if (at + 4 > glyph.size())
            break;
        const quint16 flags = u16(glyph, at);
        result.append(u16(glyph, at + 2));
        at += 4 + ((flags & Words) ? 4 : 2);
        if (flags & Scale)
            at += 2;
        else if (flags & XYScale)
            at += 4;
        else if (flags & TwoByTwo)
            at += 8;
        if (!(flags & More))
            break;
    }
    return result;
}

QByteArray nameEntry(const QByteArray& name, quint16 wanted)
{
    const quint16 count = u16(name, 2);
    const quint16 strings = u16(name, 4);
    QByteArray fallback;
    for (int i = 0; i < count; ++i) {
        const qsizetype r = 6 + i * 12;
        const quint16 platform = u16(name, r), encoding = u16(name, r + 2), id = u16(name, r + 6);
        const quint16 length = u16(name, r + 8), offset = u16(name, r + 10);
        if (id != wanted || strings + offset + length > name.size())
            continue;
        const QByteArray raw = name.mid(strings + offset, length);
        if (platform == 3 && (encoding == 1 || encoding == 0)) {
            QString s;
            for (qsizetype k = 0; k + 1 < raw.size(); k += 2)
                s.append(QChar(u16(raw, k)));
            return s.toLatin1();
        }
        if (platform == 1 && encoding == 0)
            fallback = raw;
    }
    return fallback;
}

// A name a PDF takes as it is: letters, digits and hyphens.
QByteArray cleanName(const QByteArray& name)
{
    QByteArray out;
    for (const char c : name)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')
            out.append(c);
    return out.isEmpty() ? QByteArrayLiteral("Font") : out;
}

void appendNumber(QByteArray& out, double value)
{
    out.append(QByteArray::number(std::round(value * 100) / 100, 'f', 2));
    while (out.endsWith('0'))
        out.chop(1);
    if (out.endsWith('.'))
        out.chop(1);
}

QByteArray hex16(quint32 value)
{
    return QByteArray::number(value, 16).rightJustified(4, '0').toUpper();
}

QByteArray utf16Hex(const QString& text)
{
    QByteArray out;
    for (const QChar c : text)
        out.append(hex16(c.unicode()));
    return out;
}

} // namespace

QString embeddingProblem(const QRawFont& font, bool bold, bool italic)
{
    if (!font.isValid())
        return QStringLiteral("the font could not be loaded");
    for (const char* tag : kNeeded)
        if (font.fontTable(tag).isEmpty())
            return QStringLiteral("it has no TrueType '%1' table").arg(QLatin1String(tag));
    const QByteArray head = font.fontTable("head");
    if (head.size() < 54 || font.fontTable("hhea").size() < 36 || font.fontTable("maxp").size() < 6)
        return QStringLiteral("its tables are too short");
    const QByteArray os2 = font.fontTable("OS/2");
    const quint16 fsType = u16(os2, 8);
    if ((fsType & 0x000f) == 0x0002)
        return QStringLiteral("its licence forbids embedding");
    if (fsType & 0x0200)
        return QStringLiteral("its licence allows bitmaps only");
    const quint16 macStyle = u16(head, 44);
    const bool boldFace = (macStyle & 0x1) || u16(os2, 4) >= 600;
    const bool italicFace = (macStyle & 0x2) || (u16(os2, 62) & 0x201);
    if (bold && !boldFace)
        return QStringLiteral("it has no bold face");
    if (italic && !italicFace)
        return QStringLiteral("it has no italic face");
    return {};
}

QByteArray trueTypeFile(const QMap<QByteArray, QByteArray>& tables)
{
    const int count = static_cast<int>(tables.size());
    int power = 1, log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    QByteArray out;
    append32(out, 0x00010000);
    append16(out, static_cast<quint16>(count));
    append16(out, static_cast<quint16>(power * 16));
    append16(out, static_cast<quint16>(log));
    append16(out, static_cast<quint16>(count * 16 - power * 16));
    QByteArray body;
    qsizetype offset = 12 + 16 * count;
    qsizetype headAt = -1;
    for (auto it = tables.constBegin(); it != tables.constEnd(); ++it) {
        QByteArray data = it.value();
        if (it.key() == "head" && data.size() >= 12) {
            put32(data, 8, 0);
            headAt = offset;
        }
        out.append(it.key().leftJustified(4, ' ', true));
        append32(out, checksum(data));
        append32(out, static_cast<quint32>(offset));
        append32(out, static_cast<quint32>(data.size()));
        body.append(data);
        while (body.size() % 4)
            body.append('\0');
        offset = 12 + 16 * count + body.size();
    }
    out.append(body);
    if (headAt >= 0)
        put32(out, headAt + 8, 0xB1B0AFBAu - checksum(out));
    return out;
}

EmbeddedFace::EmbeddedFace(const QRawFont& font)
{
    if (!embeddingProblem(font, false, false).isEmpty())
        return;
    for (const char* tag : kNeeded)
        m_tables.insert(tag, font.fontTable(tag));
    for (const char* tag : kHinting) {
        const QByteArray table = font.fontTable(tag);
        if (!table.isEmpty())
            m_tables.insert(tag, table);
    }
    const QByteArray& head = m_tables["head"];
    const QByteArray& hhea = m_tables["hhea"];
    const QByteArray& hmtx = m_tables["hmtx"];
    const int numGlyphs = u16(m_tables["maxp"], 4);
    const bool longLoca = s16(head, 50) == 1;
    m_unitsPerEm = std::max<int>(16, u16(head, 18));
    const int metrics = std::min<int>(u16(hhea, 34), numGlyphs);
    if (numGlyphs == 0 || metrics == 0 || m_tables["loca"].size() < (numGlyphs + 1) * (longLoca ? 4 : 2)
        || hmtx.size() < metrics * 4)
        return;
    const double scale = 1000.0 / m_unitsPerEm;
    m_widths.resize(numGlyphs);
    for (int g = 0; g < numGlyphs; ++g)
        m_widths[g] = std::round(u16(hmtx, std::min(g, metrics - 1) * 4) * scale * 100) / 100;
    m_used.assign(numGlyphs, false);
    m_text.resize(numGlyphs);
    m_numGlyphs = numGlyphs;

    const QByteArray os2 = font.fontTable("OS/2");
    const QByteArray post = font.fontTable("post");
    m_postScriptName = cleanName(nameEntry(font.fontTable("name"), 6));
    if (m_postScriptName == "Font")
        m_postScriptName = cleanName((font.familyName() + QLatin1Char('-') + font.styleName()).toLatin1());
    m_italic = (u16(head, 44) & 0x2) || (u16(os2, 62) & 0x201);
    m_fixedPitch = u32(post, 12) != 0;
    m_italicAngle = static_cast<qint32>(u32(post, 4)) / 65536.0;
    for (int i = 0; i < 4; ++i)
        m_bbox[i] = static_cast<qint16>(std::lround(s16(head, 36 + i * 2) * scale));
    m_ascent = static_cast<qint16>(std::lround(s16(hhea, 4) * scale));
    m_descent = static_cast<qint16>(std::lround(s16(hhea, 6) * scale));
    m_capHeight = u16(os2, 0) >= 2 && os2.size() >= 90 ? static_cast<qint16>(std::lround(s16(os2, 88) * scale))
                                                        : static_cast<qint16>(m_ascent * 7 / 10);
}

void EmbeddedFace::learnText(const QRawFont& font, const QList<quint32>& glyphs, const QString& text)
{
    const QList<uint> chars = text.toUcs4();
    std::vector<quint32> direct(chars.size(), 0);
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        const QString one = QString::fromUcs4(&c, 1);
        const QList<quint32> found = font.glyphIndexesForString(one);
        direct[i] = found.isEmpty() ? 0 : found.first();
        const quint32 g = direct[i];
        if (g != 0 && g < m_text.size() && m_text[g].isNull())
            m_text[g] = one;
    }
    // A glyph no character maps to alone (a ligature) stands for the
    // characters from where the text has got to up to the one the next glyph
    // shows; a ligature never crosses a blank.
    qsizetype at = 0;
    for (qsizetype j = 0; j < glyphs.size(); ++j) {
        const quint32 g = glyphs[j];
        const auto mine = std::find(direct.begin() + at, direct.end(), g);
        if (mine != direct.end()) {
            at = mine - direct.begin() + 1;
            continue;
        }
        if (g == 0 || g >= m_text.size() || !m_text[g].isNull() || at >= qsizetype(chars.size()))
            continue;
        qsizetype end = at + 1;
        while (end < qsizetype(chars.size()) && end - at < 4 && !QChar::isSpace(chars[end])
               && (j + 1 >= glyphs.size() || direct[end] != glyphs[j + 1]))
            ++end;
        QString joined;
        for (qsizetype k = at; k < end; ++k)
            joined.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&chars[k]), 1));
        m_text[g] = joined;
        at = end;
    }
    // What stays unknown is not asked again.
    for (const quint32 g : glyphs)
        if (g < m_text.size() && m_text[g].isNull())
            m_text[g] = QStringLiteral("");
}

QByteArray EmbeddedFace::subsetName() const
{
    quint32 h = 2166136261u;
    for (int g = 0; g < m_numGlyphs; ++g)
        if (m_used[g])
            h = (h ^ static_cast<quint32>(g)) * 16777619u;
    QByteArray tag(6, 'A');
    for (int i = 0; i < 6; ++i) {
        tag[i] = static_cast<char>('A' + h % 26);
        h /= 26;
    }
    return tag + '+' + m_postScriptName;
}

QByteArray EmbeddedFace::subsetFile() const
{
    const QByteArray& head = m_tables["head"];
    const QByteArray& loca = m_tables["loca"];
    const QByteArray& glyf = m_tables["glyf"];
    const QByteArray& hmtx = m_tables["hmtx"];
    const bool longLoca = s16(head, 50) == 1;
    std::vector<bool> keep = m_used;
    keep[0] = true; // .notdef, drawn for a character the face lacks
    std::vector<int> pending;
    for (int g = 0; g < m_numGlyphs; ++g)
        if (keep[g])
            pending.push_back(g);
    while (!pending.empty()) {
        const int g = pending.back();
        pending.pop_back();
        const auto [from, to] = glyphSpan(loca, longLoca, g);
        if (to <= from || to > glyf.size())
            continue;
        for (const quint16 part : components(glyf.mid(from, to - from)))
            if (part < m_numGlyphs && !keep[part]) {
                keep[part] = true;
                pending.push_back(part);
            }
    }
    QByteArray newGlyf, newLoca;
    newLoca.reserve((m_numGlyphs + 1) * 4);
    for (int g = 0; g < m_numGlyphs; ++g) {
        append32(newLoca, static_cast<quint32>(newGlyf.size()));
        if (!keep[g])
            continue;
        const auto [from, to] = glyphSpan(loca, longLoca, g);
        if (to > from && to <= glyf.size()) {
            newGlyf.append(glyf.constData() + from, to - from);
            while (newGlyf.size() % 4)
                newGlyf.append('\0');
        }
    }
    append32(newLoca, static_cast<quint32>(newGlyf.size()));
    // Metrics of emptied glyphs are zeroed: the PDF gives the widths, and
    // runs of zeros cost nothing once compressed.
    QByteArray newHmtx = hmtx;
    const int metrics = std::min<int>(u16(m_tables["hhea"], 34), m_numGlyphs);
    for (int g = 0; g < m_numGlyphs; ++g) {
        if (keep[g])
            continue;
        const qsizetype at = g < metrics ? g * 4 : metrics * 4 + (g - metrics) * 2;
        const qsizetype size = g < metrics ? 4 : 2;
        if (at + size <= newHmtx.size())
            std::fill(newHmtx.begin() + at, newHmtx.begin() + at + size, '\0');
    }
    QMap<QByteArray, QByteArray> tables = m_tables;
    QByteArray newHead = head;
    put16(newHead, 50, 1);
    tables["head"] = newHead;
    tables["loca"] = newLoca;
    tables["glyf"] = newGlyf;
    tables["hmtx"] = newHmtx;
    return trueTypeFile(tables);
}

QByteArray EmbeddedFace::widthsArray() const
{
    QByteArray out = "[";
    int g = 0;
    while (g < m_numGlyphs) {
        if (!m_used[g]) {
            ++g;
            continue;
        }
        out.append(QByteArray::number(g));
        out.append('[');
        for (bool first = true; g < m_numGlyphs && m_used[g]; ++g, first = false) {
            if (!first)
                out.append(' ');
            appendNumber(out, m_widths[g]);
        }
        out.append(']');
    }
    out.append(']');
    return out;
}

QByteArray EmbeddedFace::toUnicodeCMap() const
{
    QList<QByteArray> entries;
    for (int g = 0; g < m_numGlyphs; ++g)
        if (m_used[g] && !m_text[g].isEmpty())
            entries.append('<' + hex16(g) + "> <" + utf16Hex(m_text[g]) + ">\n");
    QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (qsizetype i = 0; i < entries.size(); i += 100) {
        const qsizetype n = std::min<qsizetype>(100, entries.size() - i);
        out.append(QByteArray::number(n) + " beginbfchar\n");
        for (qsizetype k = i; k < i + n; ++k)
            out.append(entries[k]);
        out.append("endbfchar\n");
    }
    out.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    return out;
}

QByteArray EmbeddedFace::descriptorEntries() const
{
    const int flags = 4 | (m_fixedPitch ? 1 : 0) | (m_italic ? 64 : 0);
    QByteArray out = "/Flags " + QByteArray::number(flags) + " /FontBBox [" + QByteArray::number(m_bbox[0]) + ' '
                     + QByteArray::number(m_bbox[1]) + ' ' + QByteArray::number(m_bbox[2]) + ' '
                     + QByteArray::number(m_bbox[3]) + "] /ItalicAngle ";
    appendNumber(out, m_italicAngle);
    out.append(" /Ascent " + QByteArray::number(m_ascent) + " /Descent " + QByteArray::number(m_descent)
               + " /CapHeight " + QByteArray::number(m_capHeight) + " /StemV 80");
    return out;
}

} // namespace report::pdf
