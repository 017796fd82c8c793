#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRawFont>
#include <QString>
#include <vector>

namespace report::pdf {

// Why a font cannot be embedded as the PDF writer embeds fonts (a TrueType
// face with outlines, whose licence allows embedding, that shows the style
// asked of it without synthesis); empty when it can.
QString embeddingProblem(const QRawFont& font, bool bold, bool italic);

// A TrueType file of the given tables (tags of four characters): table
// directory in tag order, each table padded to four bytes, checksums and the
// head table's checksum adjustment set.
QByteArray trueTypeFile(const QMap<QByteArray, QByteArray>& tables);

// One face as the writer embeds it: its metrics, the glyphs the document
// uses and the text each of them stands for.
class EmbeddedFace {
public:
    // Reads the face's tables; an invalid face when embeddingProblem() says no.
    explicit EmbeddedFace(const QRawFont& font);

    bool isValid() const { return m_numGlyphs > 0; }
    int glyphCount() const { return m_numGlyphs; }
    // Advance of a glyph in thousandths of the em, as the /W array gives it.
    double width(quint32 glyph) const { return glyph < m_widths.size() ? m_widths[glyph] : 0.0; }

    void use(quint32 glyph)
    {
        if (glyph < m_used.size())
            m_used[glyph] = true;
    }
    bool knowsText(quint32 glyph) const { return glyph >= m_text.size() || !m_text[glyph].isNull(); }
    // The text of the glyphs a run shows: first the characters of `text`
    // that map to a glyph of their own, then what a ligature joins.
    void learnText(const QRawFont& font, const QList<quint32>& glyphs, const QString& text);
    QString textOf(quint32 glyph) const { return glyph < m_text.size() ? m_text[glyph] : QString(); }

    // Six capitals naming this subset, then the face's PostScript name.
    QByteArray subsetName() const;
    // The face with every glyph not used (nor part of a used composite) emptied.
    QByteArray subsetFile() const;
    // The parts of the font dictionaries that describe the face.
    QByteArray widthsArray() const;
    QByteArray toUnicodeCMap() const;
    QByteArray descriptorEntries() const; // without FontName and FontFile2

private:
    QMap<QByteArray, QByteArray> m_tables;
    int m_numGlyphs = 0;
    int m_unitsPerEm = 1000;
    std::vector<double> m_widths;
    std::vector<bool> m_used;
    std::vector<QString> m_text; // null: not known yet
    QByteArray m_postScriptName;
    bool m_italic = false;
    bool m_fixedPitch = false;
    qint16 m_bbox[4] = {0, 0, 0, 0};
    qint16 m_ascent = 0, m_descent = 0, m_capHeight = 0;
    double m_italicAngle = 0;
};

} // namespace report::pdf
