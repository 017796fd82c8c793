#include "ReportTestSupport.h"

#include "platform/report/ExportFilter.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PdfExport.h"
#include "platform/report/PdfFont.h"
#include "platform/report/PdfWriter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

namespace report::test {
namespace {

constexpr double kWidth = 11906, kHeight = 16838; // A4 in twips

// The item's own copy of its style, to change.
ItemStyle& style(PageItem& item)
{
    auto own = std::make_shared<ItemStyle>(*item.style);
    item.style = own;
    return *own;
}

PageItem text(const QString& shown, QRectF rect, HorizontalAlignment alignment = HorizontalAlignment::Left)
{
    PageItem item;
    item.type = PageItem::Type::Text;
    item.rect = rect;
    item.text = shown;
    style(item).alignment = alignment;
    style(item).wordWrap = false;
    style(item).font.name = QStringLiteral("DejaVu Sans");
    style(item).font.size = 12;
    return item;
}

PageItem shape(PageItem::Type type, QRectF rect, QColor back, QColor line, double weight)
{
    PageItem item;
    item.type = type;
    item.rect = rect;
    item.opaque = back.isValid();
    style(item).backColor = back;
    style(item).lineColor = line;
    style(item).lineWeight = weight;
    return item;
}

ReportPage page(std::vector<PageItem> items)
{
    ReportPage p;
    p.width = kWidth;
    p.height = kHeight;
    p.items = std::move(items);
    return p;
}

// A picture no compression shrinks, so storing it twice would show in the file size.
QImage noisePicture()
{
    QImage image(200, 100, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    return image;
}

class PdfFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString exportPdf(const std::deque<ReportPage>& list, const QString& name = QStringLiteral("out.pdf"))
    {
        ReportPages pages;
        pages.title = QStringLiteral("Prova di stampa");
        pages.pages = list;
        auto filter = ExportFilter::create(QString::fromLatin1(ExportFilter::kPdfClassId));
        filter->setFileName(dir.filePath(name));
        filter->exportPages(pages);
        return filter->fileName();
    }

    // The non-empty lines pdftotext reads, blanks at their ends dropped.
    static QStringList textLines(const QString& pdf)
    {
        QStringList lines;
        const QString all = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
        for (const QString& line : all.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                lines.append(line.trimmed());
        return lines;
    }

    QImage rasterised(const QString& pdf, int dpi, int pageNumber = 1)
    {
        const QString prefix = dir.filePath(QStringLiteral("page"));
        const QString n = QString::number(pageNumber);
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), n,
                                             QStringLiteral("-l"), n, QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), pdf, prefix});
        return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }

    // The page as the PDF shows it against the page as the preview paints it,
    // in blocks of 4 x 4 pixels: the two rasterisers smooth edges
    // differently, but a missing, moved or uncut drawing changes whole blocks.
    void expectLooksAsPainted(const QString& pdf, const ReportPage& sample, int pageNumber = 1)
    {
        const int dpi = 96;
        const QImage shown = rasterised(pdf, dpi, pageNumber);
        const QImage expected = painted(sample, dpi);
        ASSERT_EQ(shown.size(), expected.size());
        const int block = 4;
        int worst = 0;
        QPoint worstAt;
        double total = 0;
        int blocks = 0;
        for (int by = 0; by + block <= shown.height(); by += block)
            for (int bx = 0; bx + block <= shown.width(); bx += block) {
                int sum[2][3] = {};
                for (int y = by; y < by + block; ++y)
                    for (int x = bx; x < bx + block; ++x) {
                        const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
                        sum[0][0] += qRed(a), sum[0][1] += qGreen(a), sum[0][2] += qBlue(a);
                        sum[1][0] += qRed(b), sum[1][1] += qGreen(b), sum[1][2] += qBlue(b);
                    }
                for (int c = 0; c < 3; ++c) {
                    const int diff = std::abs(sum[0][c] - sum[1][c]) / (block * block);
                    total += diff;
                    if (diff > worst) {
                        worst = diff;
                        worstAt = QPoint(bx, by);
                    }
                }
                ++blocks;
            }
        if (worst > 60 && qEnvironmentVariableIsSet("CORVESSA_KEEP_RASTERS")) {
            shown.save(qEnvironmentVariable("CORVESSA_KEEP_RASTERS") + QStringLiteral("-pdf.png"));
            expected.save(qEnvironmentVariable("CORVESSA_KEEP_RASTERS") + QStringLiteral("-painter.png"));
        }
        EXPECT_LE(worst, 60) << "page " << pageNumber << " at " << worstAt.x() << "," << worstAt.y();
        EXPECT_LT(total / (blocks * 3), 0.5) << "page " << pageNumber;
    }

    static QImage painted(const ReportPage& p, int dpi)
    {
        const double scale = dpi / 1440.0;
        QImage image(qRound(p.width * scale), qRound(p.height * scale), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        paintPage(painter, p);
        painter.end();
        return image;
    }

    QTemporaryDir dir;
};

TEST_F(PdfFiles, EveryTextReadsBackInOrderWithAccentsEuroAndLigatures)
{
    const QStringList texts = {
        QStringLiteral("Città di Forlì, perché così è"),
        QStringLiteral("D’Amico & l'Aquila S.r.l."),
        QStringLiteral("Totale € 1.234,56"),
        QStringLiteral("Ufficio fiscale: affitto e afflusso"),
        QStringLiteral("«Più» è già qualcosa"),
    };
    std::vector<PageItem> items;
    double top = 1000;
    for (const QString& t : texts) {
        items.push_back(text(t, QRectF(1000, top, 8000, 400),
                             items.size() % 2 ? HorizontalAlignment::Right : HorizontalAlignment::Left));
        top += 500;
    }
    style(items[2]).font.bold = true;
    style(items[4]).font.italic = true;
    // The same texts on two pages: the second is drawn from the laid-out cache.
    const QString pdf = exportPdf({page(items), page(items), page(items)});
    const QStringList lines = textLines(pdf);
    ASSERT_EQ(lines.size(), texts.size() * 3) << lines.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], texts[i % texts.size()]);
}

TEST_F(PdfFiles, APageLooksAsThePreviewDrawsIt)
{
    QImage logo(60, 30, QImage::Format_ARGB32);
    logo.fill(QColor(30, 120, 40));
    {
        QPainter p(&logo);
        p.fillRect(0, 0, 30, 15, QColor(220, 30, 30));
        p.fillRect(45, 0, 15, 30, Qt::transparent);
    }
    PageItem stretched;
    stretched.type = PageItem::Type::Image;
    // On whole pixels at 96 dots per inch (15 twips), four times the picture's
    // size: both rasterisers then sample the picture alike.
    stretched.rect = QRectF(990, 6000, 3600, 1800);
    style(stretched).image = logo;
    style(stretched).sizeMode = PictureSizeMode::Stretch;
    PageItem clipped = stretched;
    clipped.rect = QRectF(4995, 6000, 450, 300); // the picture's natural size is 900 x 450
    style(clipped).sizeMode = PictureSizeMode::Clip;

    PageItem overflowing = text(QStringLiteral("Un testo che non sta nella sua casella"), QRectF(1000, 4000, 2500, 300));
    overflowing.opaque = true;
    style(overflowing).backColor = QColor(255, 240, 160);
    PageItem underlined = text(QStringLiteral("Sottolineato"), QRectF(6000, 4000, 3000, 300));
    style(underlined).font.underline = true;
    PageItem coloured = text(QStringLiteral("Netto dovuto 61.610,00"), QRectF(1000, 8500, 6000, 500),
                             HorizontalAlignment::Center);
    style(coloured).font.size = 16;
    style(coloured).font.bold = true;
    style(coloured).foreColor = Qt::white;
    coloured.opaque = true;
    style(coloured).backColor = QColor(20, 50, 110);
    PageItem wrapped = text(QStringLiteral("Prima riga che va a capo da sola\nseconda riga"), QRectF(1000, 10000, 3000, 1200));
    style(wrapped).wordWrap = true;
    PageItem line;
    line.type = PageItem::Type::Line;
    line.rect = QRectF(QPointF(1000, 3500), QPointF(10000, 3500));
    style(line).lineColor = QColor(20, 50, 110);
    style(line).lineWeight = 2;

    // The same text in the same box three times: drawn once as it comes,
    // then laid out for the cache, then from what the cache keeps.
    std::vector<PageItem> repeated;
    for (int k = 0; k < 3; ++k)
        repeated.push_back(text(QStringLiteral("Ripetuto più volte"), QRectF(6000 + k * 700, 9800 + k * 500, 3000, 300),
                                HorizontalAlignment::Right));
    ReportPage sample = page({
        text(QStringLiteral("A sinistra"), QRectF(1000, 1000, 9000, 400)),
        text(QStringLiteral("Al centro"), QRectF(1000, 1500, 9000, 400), HorizontalAlignment::Center),
        text(QStringLiteral("A destra"), QRectF(1000, 2000, 9000, 400), HorizontalAlignment::Right),
        line,
        shape(PageItem::Type::Rectangle, QRectF(1000, 12000, 3000, 1500), QColor(200, 220, 250), Qt::black, 1),
        shape(PageItem::Type::Ellipse, QRectF(4500, 12000, 3000, 1500), QColor(250, 200, 200), QColor(), 0),
        shape(PageItem::Type::RoundRectangle, QRectF(8000, 12000, 3000, 1500), QColor(), QColor(20, 50, 110), 1.5),
        overflowing,
        underlined,
        stretched,
        clipped,
        coloured,
        wrapped,
    });
    sample.items.insert(sample.items.end(), repeated.begin(), repeated.end());
    expectLooksAsPainted(exportPdf({sample}), sample);
}

// A band's captions, rules and boxes: stored once in the file, drawn where
// each page shows them, and never on top of a field drawn later or under
// one drawn before that they overlap.
TEST_F(PdfFiles, FixedPartsAreStoredOnceAndLookAsThePreviewDrawsThem)
{
    auto fixed = [](PageItem item) {
        style(item).fixed = true;
        return item;
    };
    auto heading = [&](double top) {
        return std::vector<PageItem>{
            fixed(shape(PageItem::Type::Rectangle, QRectF(1000, top, 9000, 400), QColor(226, 233, 245), QColor(), 0)),
            fixed(text(QStringLiteral("Descrizione"), QRectF(1095, top + 45, 3000, 300))),
            text(QStringLiteral("Documento %1").arg(top), QRectF(5000, top + 50, 3000, 300)),
            fixed(text(QStringLiteral("Importo"), QRectF(8500, top + 50, 1400, 300), HorizontalAlignment::Right)),
            fixed(shape(PageItem::Type::Line, QRectF(1000, top + 450, 9000, 0), QColor(), QColor(28, 58, 110), 1.5)),
        };
    };
    std::deque<ReportPage> pages;
    // On whole pixels at 96 dots per inch (15 twips), where both rasterisers place text alike.
    for (const double top : {990.0, 3000.0, 990.0}) {
        std::vector<PageItem> items = heading(top);
        // A field, then a fixed box over it: the box hides it, as in the preview.
        items.push_back(text(QStringLiteral("Coperto"), QRectF(1100, 8000, 3000, 300)));
        items.push_back(fixed(shape(PageItem::Type::Rectangle, QRectF(1000, 7900, 4000, 500), QColor(20, 50, 110),
                                    QColor(), 0)));
        // A fixed caption on a field's opaque box: drawn after it, so it shows.
        PageItem back = text(QString(), QRectF(6000, 7900, 4000, 500));
        back.opaque = true;
        style(back).backColor = QColor(255, 240, 160);
        items.push_back(back);
        items.push_back(fixed(text(QStringLiteral("Netto dovuto"), QRectF(6100, 8000, 3000, 300))));
        pages.push_back(page(items));
    }
    const QString pdf = exportPdf(pages);
    for (int i = 0; i < 3; ++i)
        expectLooksAsPainted(pdf, pages[size_t(i)], i + 1);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The heading, the covering box, the caption on the yellow box.
    EXPECT_EQ(file.readAll().count("/Subtype /Form"), 3);
    const QStringList lines = textLines(pdf);
    EXPECT_EQ(lines.count(QStringLiteral("Descrizione")), 3) << lines.join('|').toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("Netto dovuto")), 3) << lines.join('|').toStdString();
}

TEST_F(PdfFiles, FontsAreEmbeddedAsSubsetsAndAPageStaysSmall)
{
    std::vector<PageItem> items;
    for (int i = 0; i < 30; ++i) {
        items.push_back(text(QStringLiteral("Prestazione professionale %1").arg(i + 1), QRectF(1000, 1000 + i * 300, 5000, 300)));
        items.push_back(text(QStringLiteral("%1,00").arg(i * 10), QRectF(7000, 1000 + i * 300, 2000, 300),
                             HorizontalAlignment::Right));
        style(items.back()).font.bold = true;
    }
    const QString pdf = exportPdf({page(items)});
    const QStringList rows = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {pdf})).split(QLatin1Char('\n'),
                                                                                                  Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 4) << rows.join(QLatin1Char('\n')).toStdString(); // two heading lines, two fonts
    for (const QString& row : rows.mid(2)) {
        EXPECT_TRUE(row.contains(QStringLiteral("CID TrueType"))) << row.toStdString();
        EXPECT_TRUE(row.contains(QRegularExpression(QStringLiteral("Identity-H\\s+yes\\s+yes\\s+yes"))))
            << row.toStdString();
        EXPECT_TRUE(row.contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+DejaVuSans")))) << row.toStdString();
    }
    EXPECT_LT(QFileInfo(pdf).size(), 40 * 1024);
}

// Readers repair a broken table without a word, so the table is read here:
// every object it lists starts where it says.
TEST_F(PdfFiles, TheCrossReferenceTableGivesWhereEveryObjectStarts)
{
    std::deque<ReportPage> pages;
    for (int p = 0; p < 40; ++p)
        pages.push_back(page({text(QStringLiteral("Fattura N° %1").arg(p + 1), QRectF(1000, 1000, 5000, 300)),
                              text(QStringLiteral("Pagina %1").arg(p + 1), QRectF(1000, 2000, 5000, 300))}));
    QFile file(exportPdf(pages));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    const qsizetype start = pdf.lastIndexOf("startxref\n");
    ASSERT_GT(start, 0);
    const qsizetype xref = pdf.mid(start + 10, pdf.indexOf('\n', start + 10) - start - 10).toLongLong();
    ASSERT_TRUE(pdf.mid(xref).startsWith("xref\n0 "));
    const qsizetype countEnd = pdf.indexOf('\n', xref + 7);
    const int count = pdf.mid(xref + 7, countEnd - xref - 7).toInt();
    ASSERT_GT(count, 80); // a page and its content each
    const char* entries = pdf.constData() + countEnd + 1;
    ASSERT_EQ(QByteArray(entries, 20), QByteArray("0000000000 65535 f \n"));
    for (int i = 1; i < count; ++i) {
        const QByteArray entry(entries + i * 20, 20);
        ASSERT_TRUE(entry.endsWith(" 00000 n \n")) << i << ' ' << entry.constData();
        const qsizetype offset = entry.left(10).toLongLong();
        EXPECT_TRUE(pdf.mid(offset).startsWith(QByteArray::number(i) + " 0 obj")) << i << " at " << offset;
    }
    EXPECT_TRUE(pdf.mid(countEnd + 1 + count * 20).startsWith("trailer\n"));
}

TEST_F(PdfFiles, APictureOnEveryPageIsStoredOnce)
{
    PageItem logo;
    logo.type = PageItem::Type::Image;
    logo.rect = QRectF(1000, 1000, 3000, 1500);
    style(logo).image = noisePicture();
    style(logo).sizeMode = PictureSizeMode::Stretch;
    std::deque<ReportPage> pages;
    for (int i = 0; i < 40; ++i)
        pages.push_back(page({logo, text(QStringLiteral("Pagina %1").arg(i + 1), QRectF(1000, 3000, 3000, 300))}));
    const QString pdf = exportPdf(pages);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("/Subtype /Image"), 1);
    const qint64 picture = 200 * 100 * 3;
    EXPECT_LT(bytes.size(), 2 * picture);
    EXPECT_EQ(textLines(pdf).size(), 40);
}

// A document of many pages as a report prints it: headings on every page,
// texts of their own, amounts that come back, a font and pictures first met
// on later pages, underlined, cut and wrapped texts; captions, boxes and
// pictures that are the same wherever they print.
std::deque<ReportPage> manyPages(const QImage& logo, const QImage& stamp)
{
    std::deque<ReportPage> pages;
    const auto fix = [](std::vector<PageItem>& items) { style(items.back()).fixed = true; };
    for (int i = 0; i < 60; ++i) {
        std::vector<PageItem> items = {
            text(QStringLiteral("Fattura N°"), QRectF(1000, 1000, 3000, 300)),
            text(QStringLiteral("Documento %1 del cliente %2").arg(i + 1).arg(i * 37 % 11), QRectF(1000, 1400, 6000, 300)),
            text(QStringLiteral("%1,00").arg(i % 7 * 125), QRectF(7000, 1400, 2000, 300), HorizontalAlignment::Right),
            shape(PageItem::Type::RoundRectangle, QRectF(6000, 900, 4000, 1000), QColor(226, 233, 245), QColor(28, 58, 110), 0.75),
        };
        style(items.front()).fixed = true;
        fix(items);
        if (i % 3 == 0) {
            items.push_back(text(QStringLiteral("Ufficio affitti e afflussi, efficienza"), QRectF(1000, 2000, 5000, 300)));
            fix(items);
        }
        // Letters that only pages drawn ahead show: their text and glyphs
        // reach the file through those pages alone.
        if (i > 2 && i < 15 && i % 4 == 3)
            items.push_back(text(QStringLiteral("Kiwi jazz yak Quixote"), QRectF(7000, 2000, 3000, 300)));
        if (i % 4 == 1) {
            items.push_back(text(QStringLiteral("Sottolineato %1").arg(i % 2), QRectF(1000, 2500, 4000, 300)));
            style(items.back()).font.underline = true;
        }
        items.push_back(text(QStringLiteral("Un testo lungo che non sta nella sua casella stretta"), QRectF(1000, 3000, 1500, 300)));
        fix(items);
        items.push_back(text(QStringLiteral("Prima riga che va a capo\nseconda riga %1").arg(i % 5), QRectF(1000, 3500, 2500, 900)));
        style(items.back()).wordWrap = true;
        if (i >= 20) {
            items.push_back(text(QStringLiteral("Netto dovuto € %1").arg(i * 3), QRectF(1000, 5000, 6000, 400)));
            style(items.back()).font.name = QStringLiteral("DejaVu Serif");
            style(items.back()).font.bold = true;
            style(items.back()).font.italic = true;
        }
        if (i >= 33) {
            PageItem picture;
            picture.type = PageItem::Type::Image;
            picture.rect = QRectF(1000, 6000, 3000, 1500);
            style(picture).image = logo;
            style(picture).sizeMode = PictureSizeMode::Stretch;
            items.push_back(picture);
            fix(items);
            if (i == 45) {
                style(items.back()).image = stamp;
                items.push_back(text(QStringLiteral("Timbro"), QRectF(1000, 7600, 3000, 300)));
                fix(items);
            }
        }
        pages.push_back(page(items));
    }
    return pages;
}

QByteArray writtenOn(int threads, const ReportPages& pages, std::vector<int>* told = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PdfWriter writer(buffer);
    writer.setTitle(pages.title);
    writer.setCreator(QStringLiteral("Corvessa"));
    writer.addPages(pages, [&](int index) {
        if (told)
            told->push_back(index);
    }, threads);
    EXPECT_TRUE(writer.finish());
    return buffer.data();
}

// Pages drawn on other threads (each with fonts and layouts of its own) make
// the very file a single thread makes, and every page reads back.
TEST_F(PdfFiles, PagesDrawnOnSeveralThreadsMakeTheFileOneThreadMakes)
{
    QImage stamp = noisePicture().scaled(50, 50);
    ReportPages pages;
    pages.title = QStringLiteral("Prova");
    pages.pages = manyPages(noisePicture(), stamp);
    std::vector<int> told;
    const QByteArray alone = writtenOn(1, pages, &told);
    ASSERT_EQ(told.size(), pages.pages.size());
    for (size_t i = 0; i < told.size(); ++i)
        EXPECT_EQ(told[i], int(i));
    for (const int threads : {2, 4, 7}) {
        told.clear();
        const QByteArray several = writtenOn(threads, pages, &told);
        EXPECT_EQ(told.size(), pages.pages.size());
        EXPECT_TRUE(several == alone) << threads << " threads: " << several.size() << " bytes against " << alone.size();
    }
    QFile file(dir.filePath(QStringLiteral("many.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(alone);
    file.close();
    const QStringList lines = textLines(file.fileName());
    EXPECT_EQ(lines.count(QStringLiteral("Fattura N°")), 60);
    EXPECT_EQ(lines.count(QStringLiteral("Ufficio affitti e afflussi, efficienza")), 20);
    EXPECT_TRUE(lines.contains(QStringLiteral("Netto dovuto € 177")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Timbro")));
    EXPECT_EQ(lines.count(QStringLiteral("Kiwi jazz yak Quixote")), 3);
    EXPECT_EQ(alone.count("/Subtype /Image"), 2);
    EXPECT_GE(alone.count("/Subtype /Form"), 4);
    EXPECT_LE(alone.count("/Subtype /Form"), 12);
}

// A job stopped at a page stops the painting threads with it.
TEST_F(PdfFiles, AStopWhilePagesAreDrawnAheadEndsTheJob)
{
    ReportPages pages;
    pages.pages = manyPages(noisePicture(), noisePicture());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PdfWriter writer(buffer);
    int last = -1;
    EXPECT_THROW(writer.addPages(pages, [&](int index) {
        last = index;
        if (index == 25)
            throw Cancelled();
    }, 4), Cancelled);
    EXPECT_EQ(last, 25);
}

// DejaVu Sans (its book face only) under a family name of its own, with the
// given embedding licence bits.
QString dejaVuAs(const QString& name, const QString& postScriptName, quint16 licence)
{
    QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray font = file.readAll();
    QMap<QByteArray, QByteArray> tables;
    const int count = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < count; ++i) {
        const char* entry = font.constData() + 12 + i * 16;
        tables.insert(QByteArray(entry, 4), font.mid(qFromBigEndian<quint32>(entry + 8), qFromBigEndian<quint32>(entry + 12)));
    }
    const QList<std::pair<quint16, QString>> names = {
        {1, name}, {2, QStringLiteral("Book")}, {4, name}, {6, postScriptName}};
    QByteArray records, strings;
    auto put16 = [](QByteArray& out, quint16 v) {
        char b[2];
        qToBigEndian(v, b);
        out.append(b, 2);
    };
    for (const auto& [id, value] : names) {
        put16(records, 3), put16(records, 1), put16(records, 0x409), put16(records, id);
        put16(records, quint16(value.size() * 2)), put16(records, quint16(strings.size()));
        for (const QChar c : value)
            put16(strings, c.unicode());
    }
    QByteArray table;
    put16(table, 0), put16(table, quint16(names.size())), put16(table, quint16(6 + records.size()));
    tables["name"] = table + records + strings;
    qToBigEndian<quint16>(licence, tables["OS/2"].data() + 8);
    const int id = QFontDatabase::addApplicationFontFromData(pdf::trueTypeFile(tables));
    return id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty() ? QFontDatabase::applicationFontFamilies(id).first()
                                                                            : QString();
}

TEST_F(PdfFiles, AFontThatMayNotBeEmbeddedSendsTheWholeFileThroughQt)
{
    static const QString family =
        dejaVuAs(QStringLiteral("Corvessa Vincolato"), QStringLiteral("CorvessaVincolato"), 0x0002);
    static const QString single = dejaVuAs(QStringLiteral("Corvessa Libero"), QStringLiteral("CorvessaLibero"), 0);
    ASSERT_EQ(family, QStringLiteral("Corvessa Vincolato"));
    ASSERT_EQ(single, QStringLiteral("Corvessa Libero"));
    PageItem restricted = text(QStringLiteral("Testo vincolato"), QRectF(1000, 2000, 5000, 400));
    style(restricted).font.name = family;
    const ReportPage plain = page({text(QStringLiteral("Testo libero"), QRectF(1000, 1000, 5000, 400))});
    const ReportPage mixed = page({text(QStringLiteral("Testo libero"), QRectF(1000, 1000, 5000, 400)), restricted});

    ReportPages pages;
    pages.pages = {plain, plain};
    EXPECT_TRUE(PdfExport::fontsEmbeddable(pages));
    pages.pages = {plain, mixed};
    EXPECT_FALSE(PdfExport::fontsEmbeddable(pages));
    // Bold or italic asked of a family without such a face would need a
    // synthesis our writer does not draw.
    PageItem free = restricted;
    style(free).font.name = single;
    pages.pages = {page({free})};
    EXPECT_TRUE(PdfExport::fontsEmbeddable(pages));
    style(free).font.bold = true;
    pages.pages = {page({free})};
    EXPECT_FALSE(PdfExport::fontsEmbeddable(pages));
    style(free).font.bold = false;
    style(free).font.italic = true;
    pages.pages = {page({free})};
    EXPECT_FALSE(PdfExport::fontsEmbeddable(pages));

    const auto producer = [](const QString& pdf) {
        return QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}))
            .split(QLatin1Char('\n'))
            .filter(QStringLiteral("Producer:"))
            .join(QString());
    };
    const QString own = exportPdf({plain, plain}, QStringLiteral("own.pdf"));
    EXPECT_TRUE(producer(own).contains(QStringLiteral("Corvessa"))) << producer(own).toStdString();
    const QString qt = exportPdf({plain, mixed}, QStringLiteral("qt.pdf"));
    EXPECT_TRUE(producer(qt).contains(QStringLiteral("Qt"))) << producer(qt).toStdString();
    EXPECT_EQ(textLines(qt), (QStringList{QStringLiteral("Testo libero"), QStringLiteral("Testo libero"),
                                          QStringLiteral("Testo vincolato")}));

    // Written while a run hands the pages over, the file goes through Qt just the same.
    pages.pages = {plain, mixed};
    PdfExport ahead;
    PageSink* sink = ahead.pagesAhead();
    for (const ReportPage& p : pages.pages)
        sink->pageDone(p);
    sink->runEnded(pages);
    ahead.setFileName(dir.filePath(QStringLiteral("ahead.pdf")));
    ahead.exportPages(pages);
    EXPECT_TRUE(producer(ahead.fileName()).contains(QStringLiteral("Qt"))) << producer(ahead.fileName()).toStdString();
    EXPECT_EQ(textLines(ahead.fileName()), textLines(qt));
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hands the pages to the filter as a run does, telling it the writing stage's progress.
void handOver(PdfExport& filter, const ReportPages& pages, std::vector<int>* writing = nullptr, int stopAt = -1)
{
    filter.setProgressHandler([=](const Progress& p) {
        if (p.stage == Progress::Stage::Writing && writing)
            writing->push_back(p.page);
        return p.stage != Progress::Stage::Writing || p.page != stopAt;
    });
    PageSink* sink = filter.pagesAhead();
    try {
        for (const ReportPage& page : pages.pages)
            sink->pageDone(page);
        sink->runEnded(pages);
    } catch (...) {
        sink->runFailed();
        throw;
    }
}

// The file written while the pages come is the very file written after them;
// pages other than the ones handed over are written afresh.
TEST_F(PdfFiles, AFileWrittenWhileTheRunGoesOnIsTheFileWrittenAfterIt)
{
    ReportPages pages;
    pages.title = QStringLiteral("Prova di stampa");
    pages.pages = manyPages(noisePicture(), noisePicture().scaled(50, 50));
    const QByteArray after = contentOf(exportPdf(pages.pages, QStringLiteral("after.pdf")));
    ASSERT_FALSE(after.isEmpty());

    PdfExport ahead;
    std::vector<int> writing;
    handOver(ahead, pages, &writing);
    for (const int page : writing)
        EXPECT_TRUE(page >= 1 && page <= pages.count()) << page;
    ahead.setFileName(dir.filePath(QStringLiteral("ahead.pdf")));
    ahead.exportPages(pages);
    EXPECT_TRUE(contentOf(ahead.fileName()) == after);

    ReportPages fewer = pages;
    fewer.pages.resize(5);
    ahead.setFileName(dir.filePath(QStringLiteral("fewer.pdf")));
    ahead.exportPages(fewer);
    EXPECT_EQ(contentOf(ahead.fileName()), contentOf(exportPdf(fewer.pages, QStringLiteral("fewer-after.pdf"))));
}

// Annulla while the last pages are written stops the writing thread; the
// filter can take another run.
TEST_F(PdfFiles, AStopWhileTheLastPagesAreWrittenEndsTheFile)
{
    ReportPages pages;
    pages.title = QStringLiteral("Prova di stampa");
    pages.pages = manyPages(noisePicture(), noisePicture());
    PdfExport ahead;
    std::vector<int> writing;
    EXPECT_THROW(handOver(ahead, pages, &writing, 1), Cancelled);
    EXPECT_EQ(writing, std::vector<int>{1});

    pages.pages = manyPages(noisePicture(), noisePicture());
    handOver(ahead, pages);
    ahead.setFileName(dir.filePath(QStringLiteral("again.pdf")));
    ahead.exportPages(pages);
    EXPECT_EQ(textLines(ahead.fileName()).count(QStringLiteral("Fattura N°")), 60);
}

// A run hands its pages to the PDF while it lays out the next ones (the
// painters read them while the run adds more): the file is the one an export
// after the run writes, and it is ready when the run ends.
TEST_F(PdfFiles, AReportRunHandsItsPagesToThePdfAsItGoes)
{
    std::vector<SampleLine> lines;
    for (int doc = 1; doc <= 30; ++doc)
        for (int i = 1; i <= (doc * 53) % 90 + 3; ++i)
            lines.push_back({doc, QStringLiteral("Riga %1 del documento %2").arg(i).arg(doc),
                             core::Currency::fromUnits(i * doc), i % 3 ? QStringLiteral("22") : QStringLiteral("10")});
    Report report = sampleReport(lines);
    PdfExport ahead;
    report.run(ahead.pagesAhead());
    ASSERT_GT(report.pages().count(), 40);
    int written = 0;
    const auto counting = [&](const Progress& p) {
        written += p.stage == Progress::Stage::Writing;
        return true;
    };
    ahead.setProgressHandler(counting);
    ahead.setFileName(dir.filePath(QStringLiteral("ahead.pdf")));
    ahead.exportPages(report.pages());
    EXPECT_EQ(written, 0);

    PdfExport after;
    after.setProgressHandler(counting);
    after.setFileName(dir.filePath(QStringLiteral("after.pdf")));
    after.exportPages(report.pages());
    EXPECT_EQ(written, report.pages().count());
    EXPECT_TRUE(contentOf(ahead.fileName()) == contentOf(after.fileName()));
}

} // namespace
} // namespace report::test
