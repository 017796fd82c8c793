#include "ReportTestSupport.h"

#include "platform/core/Error.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PdfWriter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QSet>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace report::test {
namespace {

// The texts of the items of a control, page by page.
std::vector<QStringList> textsOf(const ReportPages& pages, const QString& controlName)
{
    std::vector<QStringList> out(pages.count());
    for (int p = 0; p < pages.count(); ++p)
        for (const auto& item : pages.page(p).items)
            if (item.controlName() == controlName)
                out[p] << item.text;
    return out;
}

// Feeds the report one row per text, each into the field `field`.
void feedTexts(Report& report, const QString& field, const QStringList& texts)
{
    report.fields().add(field);
    auto next = std::make_shared<int>(0);
    report.setStartHandler([next](Report&) { *next = 0; });
    report.setFetchData([field, texts, next](Report& r, bool& eof) {
        if (*next < texts.size()) {
            eof = false;
            r.fields().setValue(field, texts[(*next)++]);
        }
    });
}

int countOf(const ReportPages& pages, const QString& controlName)
{
    int n = 0;
    for (const auto& texts : textsOf(pages, controlName))
        n += texts.size();
    return n;
}

class SampleReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        report = sampleReport(sampleLines());
        report.run();
    }
    Report report;
};

TEST_F(SampleReport, EachDocumentStartsAPageAndCountsItsOwnPages)
{
    const ReportPages& pages = report.pages();
    ASSERT_EQ(pages.count(), 4);
    const auto number = textsOf(pages, QStringLiteral("PAGINA"));
    const auto count = textsOf(pages, QStringLiteral("PAGINE"));
    const QStringList expected[][2] = {{{"1"}, {"3"}}, {{"2"}, {"3"}}, {{"3"}, {"3"}}, {{"1"}, {"1"}}};
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(number[p], expected[p][0]) << "page " << p + 1;
        EXPECT_EQ(count[p], expected[p][1]) << "page " << p + 1;
    }
    // The document header is repeated on the pages it runs onto; the report
    // header stands only on the first page.
    const auto doc = textsOf(pages, QStringLiteral("txtfatId"));
    EXPECT_EQ(doc[0], QStringList{"1"});
    EXPECT_EQ(doc[1], QStringList{"1"});
    EXPECT_EQ(doc[2], QStringList{"1"});
    EXPECT_EQ(doc[3], QStringList{"2"});
    EXPECT_EQ(countOf(pages, QStringLiteral("lblTitolo")), 1);
    EXPECT_EQ(textsOf(pages, QStringLiteral("lblTitolo"))[0].size(), 1);
    EXPECT_EQ(countOf(pages, QStringLiteral("lblDescrizione")), 4); // the page header on every page
}

// Takes the pages as a run hands them over, with what each shows then.
class RecordingSink : public PageSink {
public:
    explicit RecordingSink(Report& report) : m_report(report) {}
    void pageDone(const ReportPage& page) override
    {
        if (handed.size() == static_cast<std::size_t>(throwAt))
            throw Cancelled();
        QStringList texts;
        for (const auto& item : page.items)
            texts << item.text;
        handed.push_back({&page, texts});
        pageLaidOut.push_back(m_report.pageNumber());
    }
    void runEnded(const ReportPages& pages) override { endedWith = pages.count(); }
    void runFailed() noexcept override { failed = true; }

    struct Handed {
        const ReportPage* page;
        QStringList texts;
    };
    std::vector<Handed> handed;
    std::vector<int> pageLaidOut; // the page being laid out at each hand-over
    int endedWith = -1;
    bool failed = false;
    int throwAt = -1;

private:
    Report& m_report;
};

// Documents of 1 to 4 pages, each counting its own pages.
std::vector<SampleLine> documentsOfSeveralPages()
{
    std::vector<SampleLine> lines;
    for (int doc = 1; doc <= 8; ++doc)
        for (int i = 1; i <= (doc * 37) % 150 + 5; ++i)
            lines.push_back({doc, QStringLiteral("Riga %1").arg(i), core::Currency::fromUnits(i), QStringLiteral("22")});
    return lines;
}

// A page goes to the sink as soon as its figures are known, which for the
// page numbers within a document is once the next document is laid out: the
// pages the sink saw are the run's pages, as they were then.
TEST(Pagination, ASinkTakesEachPageOnceItIsFinal)
{
    Report report = sampleReport(documentsOfSeveralPages());
    RecordingSink sink(report);
    report.run(&sink);
    const ReportPages& pages = report.pages();
    ASSERT_GT(pages.count(), 10);
    ASSERT_EQ(sink.handed.size(), static_cast<std::size_t>(pages.count()));
    EXPECT_EQ(sink.endedWith, pages.count());
    EXPECT_FALSE(sink.failed);
    int early = 0;
    for (int p = 0; p < pages.count(); ++p) {
        EXPECT_EQ(sink.handed[p].page, &pages.page(p)) << "page " << p + 1;
        QStringList texts;
        for (const auto& item : pages.page(p).items)
            texts << item.text;
        EXPECT_EQ(sink.handed[p].texts, texts) << "page " << p + 1;
        early += sink.pageLaidOut[p] < pages.count();
    }
    EXPECT_GT(early, pages.count() / 2);

    // The same pages as a run without a sink.
    Report plain = sampleReport(documentsOfSeveralPages());
    plain.run();
    ASSERT_EQ(plain.pages().count(), pages.count());
    for (const QString control : {"PAGINA", "PAGINE", "txtfatId", "txtDescrizione"})
        EXPECT_EQ(textsOf(plain.pages(), control), textsOf(pages, control)) << qPrintable(control);
}

// A count of the whole report's pages is known at the end only: the pages
// wait for it, and still come out right.
TEST(Pagination, PagesCountingTheWholeReportGoToTheSinkAtTheEnd)
{
    Report report = sampleReport(documentsOfSeveralPages());
    report.control(QStringLiteral("PAGINE")).summaryGroup.clear();
    RecordingSink sink(report);
    report.run(&sink);
    const int count = report.pages().count();
    ASSERT_EQ(sink.handed.size(), static_cast<std::size_t>(count));
    for (int p = 0; p < count; ++p) {
        EXPECT_EQ(sink.pageLaidOut[p], count);
        EXPECT_EQ(textsOf(report.pages(), QStringLiteral("PAGINE"))[p], QStringList{QString::number(count)});
    }
}

// A sink that stops the run is told the run failed, and the report keeps no pages.
TEST(Pagination, ASinkThatStopsTheRunLeavesNoPages)
{
    Report report = sampleReport(documentsOfSeveralPages());
    RecordingSink sink(report);
    sink.throwAt = 3;
    EXPECT_THROW(report.run(&sink), Cancelled);
    EXPECT_TRUE(sink.failed);
    EXPECT_EQ(sink.endedWith, -1);
    EXPECT_FALSE(report.hasRun());
    EXPECT_TRUE(report.pages().isEmpty());
    // The next run starts afresh.
    RecordingSink again(report);
    report.run(&again);
    EXPECT_EQ(again.handed.size(), static_cast<std::size_t>(report.pages().count()));
}

// The pages of a long run are freed on a worker, all of them, whether the
// report goes, runs again or unloads.
TEST(Pagination, ALongRunsPagesAreFreedAside)
{
    std::vector<SampleLine> lines;
    for (int doc = 1; doc <= 120; ++doc)
        lines.push_back({doc, QStringLiteral("Riga"), core::Currency::fromUnits(doc), QStringLiteral("22")});
    const auto styleOfARun = [](Report& report) {
        report.run();
        EXPECT_GE(report.pages().count(), 120);
        return std::weak_ptr<const ItemStyle>(report.pages().page(60).items.front().style);
    };
    std::optional<Report> report = sampleReport(lines);
    std::weak_ptr<const ItemStyle> style = styleOfARun(*report);
    report.reset();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(style.expired());

    report = sampleReport(lines);
    style = styleOfARun(*report);
    report->unload();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(style.expired());
    EXPECT_TRUE(report->pages().isEmpty());
}

TEST_F(SampleReport, OneDetailBandPerDeliveredRowAndSumsPerGroupAndInTotal)
{
    const ReportPages& pages = report.pages();
    EXPECT_EQ(countOf(pages, QStringLiteral("txtDescrizione")), 103);
    QStringList vatTotals;
    for (const auto& t : textsOf(pages, QStringLiteral("txtTotIva")))
        vatTotals << t;
    EXPECT_EQ(vatTotals, (QStringList{"2.259,14", "3.975,09", "373,46"}));
    EXPECT_EQ(textsOf(pages, QStringLiteral("txtTotDoc"))[2], QStringList{"6.234,23"});
    EXPECT_EQ(textsOf(pages, QStringLiteral("txtTotDoc"))[3], QStringList{"373,46"});
    EXPECT_EQ(textsOf(pages, QStringLiteral("txtTotale"))[3], QStringList{"6.607,68"});
    // A zero amount prints blank with the print pattern.
    const auto descriptions = textsOf(pages, QStringLiteral("txtDescrizione"))[3];
    const auto amounts = textsOf(pages, QStringLiteral("txtImporto"))[3];
    ASSERT_EQ(descriptions.size(), amounts.size());
    EXPECT_EQ(amounts[descriptions.indexOf(QStringLiteral("Omaggio"))], QStringLiteral(" "));
    // The picture control shows the report picture.
    int pictures = 0;
    QSet<const uchar*> pixels;
    QSet<const ItemStyle*> descriptionStyles;
    for (const auto& page : pages.pages)
        for (const auto& item : page.items) {
            if (item.type == PageItem::Type::Image && item.image() == samplePicture()) {
                ++pictures;
                pixels << item.image().constBits();
            }
            if (item.controlName() == QStringLiteral("txtDescrizione"))
                descriptionStyles << item.style.get();
        }
    EXPECT_EQ(pictures, 4); // the document header on each page (repeated too)
    // Every page draws the one picture, and a control's items share one style.
    EXPECT_EQ(pixels.size(), 1);
    EXPECT_EQ(pixels.values().front(), report.picture().constBits());
    EXPECT_EQ(descriptionStyles.size(), 1);
}

TEST(Pagination, AHandlerRestylingAControlRestylesOnlyTheRowsItMeant)
{
    // Amounts over 10,00 in bold red, the others as the layout has them: set
    // by the detail's handler, or by the fetch handler for the row it reads.
    auto restyle = [](Report& r) {
        auto& amount = r.control(QStringLiteral("txtImporto"));
        const bool high = r.fields().value(QStringLiteral("Importo")).toCurrency() > core::Currency::fromUnits(10);
        amount.foreColor = high ? QColor(Qt::red) : QColor(Qt::black);
        amount.font.bold = high;
    };
    for (const bool byFetch : {false, true}) {
        SCOPED_TRACE(byFetch ? "fetch" : "section");
        Report report = sampleReport(sampleLines());
        if (byFetch) {
            Report::FetchHandler fetch = report.fetchData();
            report.setFetchData([fetch, restyle](Report& r, bool& eof) {
                fetch(r, eof);
                if (!eof)
                    restyle(r);
            });
        } else {
            // The sample's fetch handler only sets fields: the section's
            // handler alone changes the control.
            report.setFetchData(report.fetchData(), Report::FetchScope::FieldsOnly);
            report.setSectionHandler(QStringLiteral("Dettaglio"), restyle);
        }
        report.run();
        int high = 0, low = 0;
        for (const auto& page : report.pages().pages)
            for (const auto& item : page.items)
                if (item.controlName() == QStringLiteral("txtImporto")) {
                    const bool expected = item.value.toCurrency() > core::Currency::fromUnits(10);
                    (expected ? high : low)++;
                    EXPECT_EQ(item.foreColor(), expected ? QColor(Qt::red) : QColor(Qt::black)) << item.text.toStdString();
                    EXPECT_EQ(item.font().bold, expected) << item.text.toStdString();
                }
        EXPECT_GT(high, 0);
        EXPECT_GT(low, 0);
    }
}

TEST_F(SampleReport, BandsStayInsideThePageMargins)
{
    const auto& margins = report.layout().page.margins;
    for (const auto& page : report.pages().pages) {
        for (const auto& item : page.items) {
            if (item.type == PageItem::Type::Line)
                continue;
            EXPECT_GE(item.rect.top(), margins.top - 0.01) << item.controlName().toStdString();
            EXPECT_LE(item.rect.bottom(), page.height - margins.bottom + 0.01) << item.controlName().toStdString();
        }
    }
}

TEST(Pagination, HandlersChangeTheRunNotTheLayout)
{
    Report report = sampleReport(sampleLines());
    const QByteArray before = report.saveLayout();
    // An export look: the page header only on page 1, a line hidden, a caption set per document.
    report.setSectionHandler(QStringLiteral("PageHeader"), [](Report& r) {
        r.section(QStringLiteral("PageHeader")).visible = r.pageNumber() == 1;
        r.control(QStringLiteral("Line2")).visible = false;
    });
    report.setSectionHandler(QStringLiteral("Testa"), [](Report& r) {
        r.control(QStringLiteral("lblDocumento")).caption =
            QStringLiteral("Fattura n. ") + r.fields().value(QStringLiteral("fatId")).toString();
    });
    report.run();
    EXPECT_EQ(countOf(report.pages(), QStringLiteral("lblDescrizione")), 1);
    EXPECT_EQ(countOf(report.pages(), QStringLiteral("Line2")), 0);
    EXPECT_EQ(textsOf(report.pages(), QStringLiteral("lblDocumento"))[3], QStringList{"Fattura n. 2"});
    EXPECT_EQ(report.saveLayout(), before);
    EXPECT_EQ(report.control(QStringLiteral("lblDocumento")).caption, QStringLiteral("Documento"));
    EXPECT_EQ(report.pageNumber(), 0);

    // A second run starts from the same layout and gives the same pages.
    const int pagesFirst = report.pages().count();
    report.run();
    EXPECT_EQ(report.pages().count(), pagesFirst);
    EXPECT_EQ(countOf(report.pages(), QStringLiteral("txtDescrizione")), 103);
}

// A footer's handler runs once the next row is fetched: it still reads its
// own row's fields, those no control shows too.
TEST(Pagination, AHandlerReadsItsOwnRowsFieldsThatNoControlShows)
{
    const std::vector<SampleLine> lines = sampleLines();
    std::map<int, std::string> expected; // by document: the note of its last row
    for (std::size_t i = 0; i < lines.size(); ++i)
        expected[lines[i].fatId] = "riga " + std::to_string(i);
    for (const auto scope : {Report::FetchScope::FieldsOnly, Report::FetchScope::Anything}) {
        Report report = sampleReport(lines);
        report.fields().add(QStringLiteral("Nota"));
        auto row = std::make_shared<int>(0);
        report.setStartHandler([row](Report&) { *row = 0; });
        report.setFetchData(
            [fetch = report.fetchData(), row](Report& r, bool& eof) {
                fetch(r, eof);
                if (!eof)
                    r.fields().setValue(QStringLiteral("Nota"), QStringLiteral("riga %1").arg((*row)++));
            },
            scope);
        std::map<int, std::string> seen;
        report.setSectionHandler(QStringLiteral("Calce"), [&seen](Report& r) {
            seen[static_cast<int>(r.fields().value(QStringLiteral("fatId")).toInt64())] = r.fields().value(QStringLiteral("Nota")).toString().toStdString();
        });
        report.run();
        EXPECT_EQ(seen, expected) << (scope == Report::FetchScope::FieldsOnly ? "FieldsOnly" : "Anything");
    }
}

TEST(Pagination, ACopyIsAReportOfItsOwn)
{
    Report first = sampleReport(sampleLines());
    first.run();
    Report second = first;
    second.control(QStringLiteral("lblTitolo")).caption = QStringLiteral("Altro titolo");
    second.fields().add(QStringLiteral("Extra"));
    second.run();
    EXPECT_EQ(textsOf(first.pages(), QStringLiteral("lblTitolo"))[0], QStringList{"Elenco prestazioni"});
    EXPECT_EQ(textsOf(second.pages(), QStringLiteral("lblTitolo"))[0], QStringList{"Altro titolo"});
    EXPECT_EQ(first.control(QStringLiteral("lblTitolo")).caption, QStringLiteral("Elenco prestazioni"));
    EXPECT_FALSE(first.fields().contains(QStringLiteral("Extra")));
}

TEST(Pagination, FetchEndsWhenTheHandlerLeavesTheFlagSet)
{
    Report report;
    report.fields().add(QStringLiteral("n"));
    report.section(QStringLiteral("Detail")).addControl(ControlKind::Field, QStringLiteral("txtN")).dataField =
        QStringLiteral("n");
    int calls = 0;
    report.setFetchData([&calls](Report& r, bool& eof) {
        EXPECT_TRUE(eof); // the flag arrives set
        if (++calls <= 3) {
            eof = false;
            r.fields().setValue(QStringLiteral("N"), std::int32_t(calls));
        }
    });
    report.run();
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(textsOf(report.pages(), QStringLiteral("txtN"))[0], (QStringList{"1", "2", "3"}));
    EXPECT_EQ(report.pages().rowCount, 3);

    // No data at all: headers and footers only, one page, and no row to tell.
    Report empty;
    empty.run();
    EXPECT_EQ(empty.pages().count(), 1);
    EXPECT_EQ(empty.pages().rowCount, 0);
}

TEST(Pagination, GroupValueSetWhileFetchingGroupsByInitial)
{
    // The client list grouped by the initial letter its fetch handler sets.
    Report report;
    auto layout = ReportLayout::standard();
    auto& header = layout.addGroup(QStringLiteral("ghOrderGroup"), QStringLiteral("GroupFooter1"), {}, 285, 0);
    header.addControl(ControlKind::Label, QStringLiteral("lblLetter"));
    layout.section(QStringLiteral("Detail")).addControl(ControlKind::Field, QStringLiteral("txtNome")).dataField =
        QStringLiteral("cliNome");
    report.setLayout(layout);
    report.fields().add(QStringLiteral("cliNome"));
    const QStringList names = {"Alfa", "Amici", "Bruno", "Carla", "Cesare"};
    auto next = std::make_shared<int>(0);
    report.setStartHandler([next](Report&) { *next = 0; });
    report.setFetchData([names, next](Report& r, bool& eof) {
        if (*next >= names.size())
            return;
        eof = false;
        const QString name = names[(*next)++];
        r.fields().setValue(QStringLiteral("cliNome"), name);
        r.setGroupValue(QStringLiteral("ghOrderGroup"), name.left(1));
    });
    report.setSectionHandler(QStringLiteral("ghOrderGroup"), [](Report& r) {
        r.control(QStringLiteral("lblLetter")).caption = r.fields().value(QStringLiteral("cliNome")).toString().left(1);
    });
    report.run();
    EXPECT_EQ(textsOf(report.pages(), QStringLiteral("lblLetter"))[0], (QStringList{"A", "B", "C"}));
}

TEST(Pagination, AnEmptyTextAndNullAreOneGroup)
{
    // A box left empty is stored as '' by some forms and as Null by others.
    Report report;
    auto layout = ReportLayout::standard();
    auto& header = layout.addGroup(QStringLiteral("ghOrderGroup"), QStringLiteral("GroupFooter1"), {}, 285, 0);
    header.addControl(ControlKind::Label, QStringLiteral("lblHeader")).caption = QStringLiteral("Gruppo");
    report.setLayout(layout);
    const std::vector<core::Variant> keys = {core::Variant::null(), core::Variant(QString()), core::Variant::null(),
                                             core::Variant(QStringLiteral("B"))};
    auto next = std::make_shared<size_t>(0);
    report.setStartHandler([next](Report&) { *next = 0; });
    report.setFetchData([keys, next](Report& r, bool& eof) {
        if (*next >= keys.size())
            return;
        eof = false;
        r.setGroupValue(QStringLiteral("ghOrderGroup"), keys[(*next)++]);
    });
    report.run();
    EXPECT_EQ(countOf(report.pages(), QStringLiteral("lblHeader")), 2);
}

TEST(Pagination, ErrorsOfAHandlerReachTheCallerAndLeaveTheReportUsable)
{
    Report report = sampleReport(sampleLines());
    const QByteArray before = report.saveLayout();
    report.setSectionHandler(QStringLiteral("Calce"), [](Report& r) { r.control(QStringLiteral("NonEsiste")); });
    EXPECT_THROW(report.run(), core::Error);
    EXPECT_FALSE(report.isRunning());
    EXPECT_EQ(report.saveLayout(), before);
    report.setSectionHandler(QStringLiteral("Calce"), nullptr);
    report.run();
    EXPECT_EQ(report.pages().count(), 4);
}

} // namespace
} // namespace report::test

namespace report::test {
namespace {

TEST(Pagination, MarginsPlaceTheBandsAndLongTextsGrowTheirBand)
{
    Report report;
    report.pageSettings().margins = {567, 850, 1133, 1417}; // 1, 1.5, 2 and 2.5 cm in twips
    auto& detail = report.section(QStringLiteral("Detail"));
    auto& text = detail.addControl(ControlKind::Field, QStringLiteral("txtNote"));
    text.dataField = QStringLiteral("note");
    text.left = 100;
    text.width = 1500;
    text.canGrow = true;
    auto& after = detail.addControl(ControlKind::Label, QStringLiteral("lblDopo"));
    after.caption = QStringLiteral("x");
    feedTexts(report, QStringLiteral("note"),
              {QStringLiteral("breve"), QStringLiteral("una nota molto lunga che non entra in una sola riga del campo"),
               QStringLiteral("dopo")});
    report.run();
    std::vector<QRectF> notesAt, labelsAt;
    for (const auto& item : report.pages().page(0).items) {
        if (item.controlName() == QStringLiteral("txtNote"))
            notesAt.push_back(item.rect);
        if (item.controlName() == QStringLiteral("lblDopo"))
            labelsAt.push_back(item.rect);
    }
    ASSERT_EQ(notesAt.size(), 3u);
    ASSERT_EQ(labelsAt.size(), 3u);
    const double pageHeaderHeight = report.section(QStringLiteral("PageHeader")).height;
    EXPECT_DOUBLE_EQ(notesAt[0].left(), 567 + 100);
    EXPECT_DOUBLE_EQ(notesAt[0].top(), 1133 + pageHeaderHeight);
    EXPECT_DOUBLE_EQ(notesAt[0].height(), 285); // fits: keeps its height
    EXPECT_GT(notesAt[1].height(), 2 * 285.0);  // wraps onto several lines
    // The band after the grown one starts below it.
    EXPECT_DOUBLE_EQ(notesAt[1].top(), notesAt[0].top() + 285);
    EXPECT_DOUBLE_EQ(notesAt[2].top(), notesAt[1].bottom());
    EXPECT_DOUBLE_EQ(labelsAt[2].top(), notesAt[2].top());
    EXPECT_EQ(report.pages().page(0).height, report.pageSettings().paperHeight);
}

// An empty text box draws nothing and leaves no item, yet its box still
// takes room in a band that grows to hold its controls.
TEST(Pagination, AnEmptyFieldLeavesNoItemButKeepsItsRoom)
{
    Report report;
    auto& detail = report.section(QStringLiteral("Detail"));
    auto& note = detail.addControl(ControlKind::Field, QStringLiteral("txtNote"));
    note.dataField = QStringLiteral("note");
    note.width = 1500;
    auto& empty = detail.addControl(ControlKind::Field, QStringLiteral("txtVuoto"));
    empty.dataField = QStringLiteral("vuoto");
    empty.top = 600;
    empty.width = 1500;
    report.fields().add(QStringLiteral("vuoto"));
    feedTexts(report, QStringLiteral("note"), {QStringLiteral("uno"), QStringLiteral("due")});
    report.run();
    std::vector<QRectF> notesAt;
    for (const auto& item : report.pages().page(0).items) {
        EXPECT_NE(item.controlName(), QStringLiteral("txtVuoto"));
        if (item.controlName() == QStringLiteral("txtNote"))
            notesAt.push_back(item.rect);
    }
    ASSERT_EQ(notesAt.size(), 2u);
    EXPECT_DOUBLE_EQ(notesAt[1].top() - notesAt[0].top(), 600 + empty.height);
}

// A band that opens a page's details, or moves to a new page, sums that
// page: the running page total of a line and the page total of a
// document's footer count only the lines of their own page.
TEST(Pagination, PageTotalsInTheBodyCountTheirOwnPage)
{
    Report report;
    auto& detail = report.section(QStringLiteral("Detail"));
    addField(detail, QStringLiteral("txtImporto"), QStringLiteral("Importo"), 0, 0, 1000);
    auto& running = addField(detail, QStringLiteral("txtProgPagina"), QStringLiteral("Importo"), 1500, 0, 1000);
    running.summaryType = SummaryType::PageTotal;
    auto& head = report.layout().addGroup(QStringLiteral("TestaDoc"), QStringLiteral("CalceDoc"), QStringLiteral("Doc"), 285, 600);
    addField(head, QStringLiteral("txtDoc"), QStringLiteral("Doc"), 0, 0, 1000);
    auto& total = addField(report.section(QStringLiteral("CalceDoc")), QStringLiteral("txtTotPagina"),
                           QStringLiteral("Importo"), 1500, 0, 1000);
    total.summaryType = SummaryType::PageTotal;
    report.fields().add(QStringLiteral("Doc"));
    report.fields().add(QStringLiteral("Importo"));
    auto next = std::make_shared<int>(0);
    report.setStartHandler([next](Report&) { *next = 0; });
    report.setFetchData([next](Report& r, bool& eof) {
        if (*next >= 150)
            return;
        eof = false;
        r.fields().setValue(QStringLiteral("Doc"), std::int32_t(*next / 7));
        r.fields().setValue(QStringLiteral("Importo"), std::int32_t(*next % 13 + 1));
        ++*next;
    });
    report.run();
    ASSERT_GT(report.pages().count(), 2);
    int checked = 0;
    for (const auto& page : report.pages().pages) {
        int sum = 0;
        for (const auto& item : page.items) {
            if (item.controlName() == QStringLiteral("txtImporto"))
                sum += item.text.toInt();
            else if (item.controlName() == QStringLiteral("txtProgPagina") || item.controlName() == QStringLiteral("txtTotPagina")) {
                EXPECT_EQ(item.text.toInt(), sum) << item.controlName().toStdString();
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 150);
}

// Texts are measured once per font, width, wrapping and text: the same text
// in boxes that differ in any of these must still get a height of its own.
TEST(Pagination, AGrowingTextTakesTheHeightOfItsOwnFontAndWidth)
{
    Report report;
    auto& detail = report.section(QStringLiteral("Detail"));
    struct Box {
        const char* name;
        double width;
        double size;
        bool wrap;
    };
    const Box boxes[] = {{"txtStretto", 1500, 10, true},  {"txtLargo", 9000, 10, true}, {"txtGrande", 1500, 20, true},
                         {"txtDiritto", 1500, 10, false}, {"txtAncora", 1500, 10, true}};
    for (const Box& b : boxes) {
        auto& c = detail.addControl(ControlKind::Field, QString::fromLatin1(b.name));
        c.dataField = QStringLiteral("note");
        c.width = b.width;
        c.height = 200;
        c.font.name = QStringLiteral("DejaVu Sans");
        c.font.size = b.size;
        c.wordWrap = b.wrap;
        c.canGrow = true;
    }
    const QString longText = QStringLiteral("una nota che in una casella stretta va a capo più volte");
    const QStringList notes = {longText, QStringLiteral("breve"), longText, longText + QStringLiteral("\nriga")};
    feedTexts(report, QStringLiteral("note"), notes);
    report.run();
    int checked = 0;
    for (const auto& page : report.pages().pages)
        for (const auto& item : page.items) {
            const Box* box = nullptr;
            for (const Box& b : boxes)
                if (item.controlName() == QLatin1String(b.name))
                    box = &b;
            if (!box)
                continue;
            const QFontMetricsF metrics(twipsFont(item.font()));
            const double expected = std::max(
                200.0, metrics.boundingRect(QRectF(0, 0, box->width, 1e7), box->wrap ? Qt::TextWordWrap : 0, item.text)
                           .height());
            EXPECT_DOUBLE_EQ(item.rect.height(), expected) << box->name << " " << item.text.toStdString();
            ++checked;
        }
    EXPECT_EQ(checked, 5 * notes.size());
    // The long text wraps in the narrow box only, and takes more room in a larger font.
    const auto rowHeight = [&](const char* name, int row) {
        for (const auto& page : report.pages().pages)
            for (const auto& item : page.items)
                if (item.controlName() == QLatin1String(name) && row-- == 0)
                    return item.rect.height();
        return 0.0;
    };
    EXPECT_GT(rowHeight("txtStretto", 0), 2 * rowHeight("txtLargo", 0));
    EXPECT_GT(rowHeight("txtGrande", 0), rowHeight("txtStretto", 0));
    EXPECT_LT(rowHeight("txtDiritto", 0), rowHeight("txtStretto", 0));
    EXPECT_EQ(rowHeight("txtAncora", 0), rowHeight("txtStretto", 0));
    EXPECT_GT(rowHeight("txtStretto", 3), rowHeight("txtStretto", 2)); // one line more
}

} // namespace
} // namespace report::test

namespace report::test {
namespace {

// Clients, their documents and the documents' lines, many pages long: every
// kind of sum and page count set against what the rows add up to.
class LongRun : public ::testing::Test {
protected:
    struct Line {
        QString client;
        int doc;
        int amount;
    };

    void SetUp() override
    {
        std::vector<std::pair<QString, std::vector<int>>> clients = {
            {QStringLiteral("Alfa"), {30, 70}}, {QStringLiteral("Beta"), {5, 120}}, {QStringLiteral("Gamma"), {10}}};
        if (summaryOnly) {
            // Many short documents, their lines hidden: a page ends on a
            // document's header while its lines are still being read.
            std::vector<int> docs;
            for (int i = 0; i < 90; ++i)
                docs.push_back(3 + i % 6);
            clients = {{QStringLiteral("Alfa"), docs}, {QStringLiteral("Beta"), {4, 9}}};
        }
        int doc = 0;
        for (const auto& [client, docs] : clients)
            for (int n : docs) {
                ++doc;
                for (int i = 0; i < n; ++i)
                    lines.push_back({client, doc, static_cast<int>((lines.size() * 37) % 101) + 1});
            }

        ReportLayout layout = ReportLayout::standard();
        addField(layout.section(QStringLiteral("PageHeader")), QStringLiteral("txtClientePH"), QStringLiteral("Cliente"), 0, 0);
        auto& pf = layout.section(QStringLiteral("PageFooter"));
        auto pageCount = [&](const QString& name, SummaryRunning running, const QString& group, double left) {
            auto& c = addField(pf, name, {}, left, 0, 500);
            c.summaryType = SummaryType::PageCount;
            c.summaryRunning = running;
            c.summaryGroup = group;
        };
        addField(pf, QStringLiteral("txtVuoto"), QStringLiteral("Nota"), 5000, 0, 500); // never filled
        addField(pf, QStringLiteral("txtSfondo"), QStringLiteral("Nota"), 5500, 0, 500).backStyle = BackStyle::Opaque;
        pageCount(QStringLiteral("txtPagina"), SummaryRunning::Group, {}, 0);
        pageCount(QStringLiteral("txtPagine"), SummaryRunning::None, {}, 500);
        pageCount(QStringLiteral("txtPagCli"), SummaryRunning::Group, QStringLiteral("TestaCli"), 1000);
        pageCount(QStringLiteral("txtPagineCli"), SummaryRunning::None, QStringLiteral("TestaCli"), 1500);
        summary(pf, QStringLiteral("txtTotPagina"), SummaryType::PageTotal, SummaryRunning::None, {}, SummaryFunc::Sum, 2000);
        addField(pf, QStringLiteral("txtUltima"), QStringLiteral("Riga"), 3500, 0, 500);
        auto& rf = layout.addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 285);
        summary(rf, QStringLiteral("txtTotale"), SummaryType::GrandTotal, SummaryRunning::None, {}, SummaryFunc::Sum, 0);
        summary(rf, QStringLiteral("txtMinimo"), SummaryType::GrandTotal, SummaryRunning::None, {}, SummaryFunc::Min, 1500);
        summary(rf, QStringLiteral("txtConta"), SummaryType::GrandTotal, SummaryRunning::None, {}, SummaryFunc::Count, 3000);

        auto& cli = layout.addGroup(QStringLiteral("TestaCli"), QStringLiteral("CalceCli"), QStringLiteral("Cliente"), 285, 285);
        cli.newPage = NewPage::Before;
        cli.repeatOnEveryPage = true;
        addField(cli, QStringLiteral("txtCliente"), QStringLiteral("Cliente"), 0, 0);
        addField(cli, QStringLiteral("txtRigaCli"), QStringLiteral("Riga"), 3000, 0, 500);
        auto& calceCli = layout.section(QStringLiteral("CalceCli"));
        addField(calceCli, QStringLiteral("txtRigaCalceCli"), QStringLiteral("Riga"), 3000, 0, 500);
        summary(calceCli, QStringLiteral("txtSommaCli"), SummaryType::SubTotal, SummaryRunning::None,
                QStringLiteral("TestaCli"), SummaryFunc::Sum, 0);
        summary(calceCli, QStringLiteral("txtMinCli"), SummaryType::SubTotal, SummaryRunning::None,
                QStringLiteral("TestaCli"), SummaryFunc::Min, 1500);

        auto& testaDoc = layout.addGroup(QStringLiteral("TestaDoc"), QStringLiteral("CalceDoc"), QStringLiteral("Doc"), 285, 285);
        addField(testaDoc, QStringLiteral("txtRigaTesta"), QStringLiteral("Riga"), 0, 0);
        auto& calceDoc = layout.section(QStringLiteral("CalceDoc"));
        addField(calceDoc, QStringLiteral("txtRigaCalce"), QStringLiteral("Riga"), 0, 0, 500);
        summary(calceDoc, QStringLiteral("txtSommaDoc"), SummaryType::SubTotal, SummaryRunning::None,
                QStringLiteral("TestaDoc"), SummaryFunc::Sum, 500);
        summary(calceDoc, QStringLiteral("txtContaDoc"), SummaryType::SubTotal, SummaryRunning::None,
                QStringLiteral("TestaDoc"), SummaryFunc::Count, 2000);
        summary(calceDoc, QStringLiteral("txtMaxDoc"), SummaryType::SubTotal, SummaryRunning::None,
                QStringLiteral("TestaDoc"), SummaryFunc::Max, 3500);

        auto& detail = layout.section(QStringLiteral("Detail"));
        detail.visible = !summaryOnly;
        addField(detail, QStringLiteral("txtRiga"), QStringLiteral("Riga"), 0, 0, 500);
        addField(detail, QStringLiteral("txtImporto"), QStringLiteral("Importo"), 500, 0, 1000);
        summary(detail, QStringLiteral("txtProgDoc"), SummaryType::SubTotal, SummaryRunning::Group,
                QStringLiteral("TestaDoc"), SummaryFunc::Sum, 1500);
        summary(detail, QStringLiteral("txtProgTutto"), SummaryType::SubTotal, SummaryRunning::All,
                QStringLiteral("TestaDoc"), SummaryFunc::Sum, 3000);
        summary(detail, QStringLiteral("txtProgTotale"), SummaryType::GrandTotal, SummaryRunning::Group, {},
                SummaryFunc::Sum, 4500);
        summary(detail, QStringLiteral("txtMaxCli"), SummaryType::SubTotal, SummaryRunning::Group,
                QStringLiteral("TestaCli"), SummaryFunc::Max, 6000);

        report.setLayout(layout);
        for (const char* name : {"Cliente", "Doc", "Riga", "Importo", "Nota"})
            report.fields().add(QString::fromLatin1(name));
        auto next = std::make_shared<std::size_t>(0);
        report.setStartHandler([next](Report&) { *next = 0; });
        report.setFetchData([this, next](Report& r, bool& eof) {
            if (*next >= lines.size())
                return;
            const Line& l = lines[*next];
            eof = false;
            r.fields().setValue(QStringLiteral("Cliente"), l.client);
            r.fields().setValue(QStringLiteral("Doc"), std::int32_t(l.doc));
            r.fields().setValue(QStringLiteral("Riga"), std::int32_t(*next));
            r.fields().setValue(QStringLiteral("Importo"), std::int32_t(l.amount));
            ++*next;
        });
        report.run();
    }

    static void summary(ReportSection& s, const QString& name, SummaryType type, SummaryRunning running,
                        const QString& group, SummaryFunc func, double left)
    {
        auto& c = addField(s, name, QStringLiteral("Importo"), left, 0);
        c.summaryType = type;
        c.summaryRunning = running;
        c.summaryGroup = group;
        c.summaryFunc = func;
    }

    QStringList all(const QString& control) const
    {
        QStringList out;
        for (const auto& texts : textsOf(report.pages(), control))
            out << texts;
        return out;
    }

    // The last row of a band on each page, as its headers, detail or footers show it.
    QStringList lastRowOfEachPage() const
    {
        QStringList out;
        for (const auto& page : report.pages().pages) {
            QString lastRow;
            for (const auto& item : page.items)
                if (item.controlName().startsWith(QStringLiteral("txtRiga")))
                    lastRow = item.text;
            out << lastRow;
        }
        return out;
    }

    bool summaryOnly = false;
    std::vector<Line> lines;
    Report report;
};

class LongSummary : public LongRun {
protected:
    LongSummary() { summaryOnly = true; }
};

TEST_F(LongSummary, FootersKeepTheirSumsAndThePageFooterItsLastRow)
{
    QStringList docSums, clientSums;
    int doc = 0, client = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        doc += lines[i].amount;
        client += lines[i].amount;
        if (i + 1 == lines.size() || lines[i + 1].doc != lines[i].doc)
            docSums << QString::number(doc), doc = 0;
        if (i + 1 == lines.size() || lines[i + 1].client != lines[i].client)
            clientSums << QString::number(client), client = 0;
    }
    ASSERT_GT(report.pages().count(), 3);
    EXPECT_EQ(all(QStringLiteral("txtSommaDoc")), docSums);
    EXPECT_EQ(all(QStringLiteral("txtSommaCli")), clientSums);
    QStringList footers;
    for (const auto& texts : textsOf(report.pages(), QStringLiteral("txtUltima")))
        footers << texts;
    const QStringList expected = lastRowOfEachPage();
    EXPECT_EQ(footers, expected);
    // Some page ends on a document's header, its lines read after it.
    const auto headers = textsOf(report.pages(), QStringLiteral("txtRigaTesta"));
    bool endsOnHeader = false;
    for (int p = 0; p < report.pages().count(); ++p)
        endsOnHeader = endsOnHeader || (!headers[p].isEmpty() && headers[p].last() == expected[p]);
    EXPECT_TRUE(endsOnHeader);
}

TEST_F(LongRun, SumsAndRunningSumsCoverTheirRowsAcrossPages)
{
    QStringList rows, progDoc, progAll, maxClient, docSums, docCounts, docMax, clientSums, clientMin;
    int doc = 0, sum = 0, lowest = 1000, maxOfClient = 0, sumOfClient = 0, minOfClient = 0;
    int docSum = 0, docCount = 0, docHigh = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (i == 0 || l.client != lines[i - 1].client)
            maxOfClient = sumOfClient = 0, minOfClient = 1000;
        if (i == 0 || l.doc != lines[i - 1].doc)
            doc = docSum = docCount = docHigh = 0;
        doc += l.amount, sum += l.amount, sumOfClient += l.amount, docSum += l.amount, ++docCount;
        maxOfClient = std::max(maxOfClient, l.amount);
        minOfClient = std::min(minOfClient, l.amount);
        docHigh = std::max(docHigh, l.amount);
        rows << QString::number(i);
        progDoc << QString::number(doc);
        progAll << QString::number(sum);
        lowest = std::min(lowest, l.amount);
        maxClient << QString::number(maxOfClient);
        const bool lastOfDoc = i + 1 == lines.size() || lines[i + 1].doc != l.doc;
        if (lastOfDoc)
            docSums << QString::number(docSum), docCounts << QString::number(docCount), docMax << QString::number(docHigh);
        if (i + 1 == lines.size() || lines[i + 1].client != l.client)
            clientSums << QString::number(sumOfClient), clientMin << QString::number(minOfClient);
    }
    ASSERT_GT(report.pages().count(), 6);
    EXPECT_EQ(all(QStringLiteral("txtRiga")), rows);
    EXPECT_EQ(all(QStringLiteral("txtProgDoc")), progDoc);
    EXPECT_EQ(all(QStringLiteral("txtProgTutto")), progAll);
    EXPECT_EQ(all(QStringLiteral("txtProgTotale")), progAll);
    EXPECT_EQ(all(QStringLiteral("txtMaxCli")), maxClient);
    EXPECT_EQ(all(QStringLiteral("txtSommaDoc")), docSums);
    EXPECT_EQ(all(QStringLiteral("txtContaDoc")), docCounts);
    EXPECT_EQ(all(QStringLiteral("txtMaxDoc")), docMax);
    EXPECT_EQ(all(QStringLiteral("txtSommaCli")), clientSums);
    EXPECT_EQ(all(QStringLiteral("txtMinCli")), clientMin);
    EXPECT_EQ(all(QStringLiteral("txtTotale")), QStringList{QString::number(sum)});
    EXPECT_EQ(all(QStringLiteral("txtMinimo")), QStringList{QString::number(lowest)});
    EXPECT_EQ(all(QStringLiteral("txtConta")), QStringList{QString::number(lines.size())});
}

TEST_F(LongRun, PageFiguresAndRepeatedHeadersFollowTheirPage)
{
    const ReportPages& pages = report.pages();
    const int count = pages.count();
    const auto clientOnPage = textsOf(pages, QStringLiteral("txtClientePH"));
    std::map<QString, std::pair<int, int>> pagesOfClient;
    for (int p = 0; p < count; ++p) {
        ASSERT_EQ(clientOnPage[p].size(), 1) << "page " << p + 1;
        const QString client = clientOnPage[p][0];
        auto [it, added] = pagesOfClient.try_emplace(client, p, p);
        it->second.second = p;
    }
    ASSERT_EQ(pagesOfClient.size(), 3u);
    const auto pageNumber = textsOf(pages, QStringLiteral("txtPagina"));
    const auto pageCount = textsOf(pages, QStringLiteral("txtPagine"));
    const auto clientPage = textsOf(pages, QStringLiteral("txtPagCli"));
    const auto clientPages = textsOf(pages, QStringLiteral("txtPagineCli"));
    const auto pageTotal = textsOf(pages, QStringLiteral("txtTotPagina"));
    const auto last = textsOf(pages, QStringLiteral("txtUltima"));
    const auto header = textsOf(pages, QStringLiteral("txtCliente"));
    const auto amounts = textsOf(pages, QStringLiteral("txtImporto"));
    for (int p = 0; p < count; ++p) {
        const QString client = clientOnPage[p][0];
        const auto [first, lastPage] = pagesOfClient[client];
        EXPECT_EQ(pageNumber[p], QStringList{QString::number(p + 1)}) << "page " << p + 1;
        EXPECT_EQ(pageCount[p], QStringList{QString::number(count)}) << "page " << p + 1;
        EXPECT_EQ(clientPage[p], QStringList{QString::number(p - first + 1)}) << "page " << p + 1;
        EXPECT_EQ(clientPages[p], QStringList{QString::number(lastPage - first + 1)}) << "page " << p + 1;
        // The client's header opens every page it runs onto.
        EXPECT_EQ(header[p], QStringList{client}) << "page " << p + 1;
        int total = 0;
        for (const QString& a : amounts[p])
            total += a.toInt();
        EXPECT_EQ(pageTotal[p], QStringList{QString::number(total)}) << "page " << p + 1;
        // An empty box draws nothing unless it has a background.
        EXPECT_EQ(textsOf(pages, QStringLiteral("txtVuoto"))[p].size(), 0) << "page " << p + 1;
        EXPECT_EQ(textsOf(pages, QStringLiteral("txtSfondo"))[p].size(), 1) << "page " << p + 1;
        // The page footer shows the last row laid out on its page.
        EXPECT_EQ(last[p], QStringList{lastRowOfEachPage()[p]}) << "page " << p + 1;
    }
}

} // namespace
} // namespace report::test

namespace report::test {
namespace {

// --- Ranges of documents laid out side by side --------------------------

// Documents of 1 to 150 lines, enough rows for several ranges.
std::vector<SampleLine> manyDocuments()
{
    std::vector<SampleLine> lines;
    for (int doc = 1; lines.size() < 6000; ++doc)
        for (int i = 1; i <= (doc * 37) % 150 + 1; ++i)
            lines.push_back({doc, QStringLiteral("Riga %1.%2").arg(doc).arg(i), core::Currency::fromUnits(doc * 7 + i),
                             i % 3 != 0 ? QStringLiteral("22") : QStringLiteral("10")});
    return lines;
}

// Feeds sampleReport's lines through a handler that sets fields only, and
// gives access to them from any row; `begun` counts the ranges begun. A range
// reading row `failAt` fails there.
void giveRowAccess(Report& r, const std::vector<SampleLine>& lines, const std::shared_ptr<std::atomic<int>>& begun,
                   int failAt = -1)
{
    auto next = std::make_shared<std::size_t>(0);
    r.setStartHandler([next](Report&) { *next = 0; });
    r.setFetchData(
        [lines, next](Report& report, bool& eof) {
            if (*next >= lines.size())
                return;
            eof = false;
            deliverLine(report, lines[(*next)++]);
        },
        Report::FetchScope::FieldsOnly);
    Report::RowAccess access;
    access.count = static_cast<int>(lines.size());
    access.value = [lines](int row, const QString& field) -> std::optional<core::Variant> {
        if (field.compare(QStringLiteral("fatId"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        return core::Variant(static_cast<std::int32_t>(lines.at(static_cast<std::size_t>(row)).fatId));
    };
    access.from = [lines, begun, failAt](const Report&, int first) -> Report::FetchHandler {
        ++*begun;
        auto at = std::make_shared<std::size_t>(static_cast<std::size_t>(first));
        return [lines, at, failAt](Report& report, bool& eof) {
            if (*at >= lines.size())
                return;
            if (static_cast<int>(*at) == failAt)
                throw core::Error(3021, QStringLiteral("Riga %1 illeggibile").arg(failAt));
            eof = false;
            deliverLine(report, lines[(*at)++]);
        };
    };
    access.ranges = 4;
    r.setRowAccess(std::move(access));
}

QByteArray pdfOf(const ReportPages& pages)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PdfWriter writer(buffer);
    writer.addPages(pages, {});
    EXPECT_TRUE(writer.finish());
    return buffer.data();
}

// Every item of every page, as a line of text.
std::vector<QStringList> described(const ReportPages& pages)
{
    std::vector<QStringList> out(pages.count());
    for (int p = 0; p < pages.count(); ++p)
        for (const auto& item : pages.page(p).items)
            out[p] << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                          .arg(static_cast<int>(item.type))
                          .arg(item.rect.left())
                          .arg(item.rect.top())
                          .arg(item.rect.width())
                          .arg(item.rect.height())
                          .arg(item.controlName(), item.text)
                          .arg(item.font().size);
    return out;
}

// Documents that each start a page and show nothing of the others lay out in
// ranges side by side, and the pages are those of a run in turn. A layout
// with something of the whole report on its pages runs in turn.
TEST(Pagination, RangesOfDocumentsSideBySideGiveThePagesOfARunInTurn)
{
    const std::vector<SampleLine> lines = manyDocuments();
    auto hide = [](ReportLayout& l, const char* name) { l.section(QString::fromLatin1(name)).visible = false; };
    struct Case {
        const char* name;
        std::function<void(ReportLayout&)> change;
        bool sideBySide;
    };
    const Case cases[] = {
        {"documents alone",
         [&](ReportLayout& l) {
             hide(l, "ReportHeader");
             hide(l, "ReportFooter");
         },
         true},
        {"a report header", [&](ReportLayout& l) { hide(l, "ReportFooter"); }, false},
        {"a grand total in each document",
         [&](ReportLayout& l) {
             hide(l, "ReportHeader");
             hide(l, "ReportFooter");
             auto& c = addField(l.section(QStringLiteral("Calce")), QStringLiteral("txtTutto"), QStringLiteral("Importo"), 3000, 0);
             c.summaryType = SummaryType::GrandTotal;
         },
         false},
        {"the report's page number",
         [&](ReportLayout& l) {
             hide(l, "ReportHeader");
             hide(l, "ReportFooter");
             l.control(QStringLiteral("PAGINA")).summaryGroup.clear();
         },
         false},
        {"a sum running over all rows",
         [&](ReportLayout& l) {
             hide(l, "ReportHeader");
             hide(l, "ReportFooter");
             auto& c = addField(l.section(QStringLiteral("Dettaglio")), QStringLiteral("txtProgressivo"),
                                QStringLiteral("Importo"), 3000, 0);
             c.summaryType = SummaryType::SubTotal;
             c.summaryRunning = SummaryRunning::All;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report report = sampleReport(lines);
        ReportLayout layout = report.layout();
        c.change(layout);
        report.setLayout(layout);
        auto begun = std::make_shared<std::atomic<int>>(0);
        giveRowAccess(report, lines, begun);
        Report inTurn = report;
        inTurn.setRowAccess({});

        RecordingSink sink(report);
        report.run(&sink);
        inTurn.run();
        EXPECT_EQ(*begun > 0, c.sideBySide);
        ASSERT_GT(report.pages().count(), 100);
        EXPECT_EQ(report.pages().rowCount, static_cast<int>(lines.size()));
        const auto got = described(report.pages());
        const auto expected = described(inTurn.pages());
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t p = 0; p < got.size(); ++p)
            ASSERT_EQ(got[p], expected[p]) << "page " << p + 1;
        // The sink took every page once, in order, as it stayed.
        ASSERT_EQ(sink.handed.size(), got.size());
        for (std::size_t p = 0; p < got.size(); ++p) {
            EXPECT_EQ(sink.handed[p].page, &report.pages().page(static_cast<int>(p))) << "page " << p + 1;
            EXPECT_EQ(sink.handed[p].texts.size(), got[p].size()) << "page " << p + 1;
        }
        // The fields end on the last row.
        EXPECT_EQ(report.fields().value(QStringLiteral("Descrizione")).toString(), lines.back().description);
        if (c.sideBySide) {
            EXPECT_TRUE(pdfOf(report.pages()) == pdfOf(inTurn.pages()));
        }
    }
}

// A stop heard while the ranges run, or a range that cannot read its rows,
// ends the run with no pages and the sink told; the report runs again.
TEST(Pagination, AStopOrAFailingRangeEndsTheRangesRun)
{
    const std::vector<SampleLine> lines = manyDocuments();
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stop" : "failing range");
        Report report = sampleReport(lines);
        ReportLayout layout = report.layout();
        layout.section(QStringLiteral("ReportHeader")).visible = false;
        layout.section(QStringLiteral("ReportFooter")).visible = false;
        report.setLayout(layout);
        auto begun = std::make_shared<std::atomic<int>>(0);
        const int failAt = static_cast<int>(lines.size()) - 10; // in the last range
        giveRowAccess(report, lines, begun, stop ? -1 : failAt);
        if (stop)
            report.setProgressHandler([](const Progress& p) { return p.rows < 10; });
        RecordingSink sink(report);
        if (stop) {
            EXPECT_THROW(report.run(&sink), Cancelled);
        } else {
            try {
                report.run(&sink);
                ADD_FAILURE() << "ran";
            } catch (const core::Error& e) {
                EXPECT_EQ(e.description(), QStringLiteral("Riga %1 illeggibile").arg(failAt));
            }
        }
        EXPECT_GT(begun->load(), 0);
        EXPECT_TRUE(sink.failed);
        EXPECT_FALSE(report.hasRun());
        EXPECT_TRUE(report.pages().isEmpty());

        report.setProgressHandler({});
        giveRowAccess(report, lines, begun);
        report.run();
        EXPECT_EQ(report.pages().rowCount, static_cast<int>(lines.size()));
    }
}

} // namespace
} // namespace report::test
