// The print rows the engine writes, read from its print recordset.
#include "printing/PrintFixture.h"

#include "platform/core/Error.h"
#include "platform/core/Format.h"
#include "platform/database/Connection.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportSection.h"
#include "printing/StampaDocumento.h"
#include "printing/finarpFatBase.h"
#include "printing/finModelli.h"
#include "printing/finclsTarvix.h"
#include "startup/SharedState.h"

#include <QBuffer>
#include <QImage>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <optional>

namespace {

// The pages show the same items, in the same places, as the pages expected;
// the first page that differs is the one told.
void stessePagine(const report::ReportPages& stampate, const report::ReportPages& attese)
{
    ASSERT_EQ(stampate.count(), attese.count());
    for (int p = 0; p < attese.count() && !::testing::Test::HasFailure(); ++p) {
        SCOPED_TRACE(p);
        const auto& voci = stampate.page(p).items;
        const auto& previste = attese.page(p).items;
        ASSERT_EQ(voci.size(), previste.size());
        for (std::size_t i = 0; i < previste.size(); ++i) {
            EXPECT_EQ(voci[i].text, previste[i].text);
            EXPECT_EQ(voci[i].value, previste[i].value);
            EXPECT_EQ(voci[i].rect, previste[i].rect);
            EXPECT_EQ(voci[i].controlName(), previste[i].controlName());
        }
    }
}

class PrintRowsTest : public PrintFixture {
protected:
    // Runs the engine on one document; its print rows stay in m_motore.rsStampa.
    report::Report stampa(std::int32_t fatId, int tipo = 0)
    {
        return m_motore.Start(1, tipo, session().dataConStr, SqlStampaDocumento(fatId), kFormatoStampa, kFormatoStampa);
    }
    QString campo(const char* nome) { return m_motore.rsStampa.value(QString::fromLatin1(nome)).toString(); }

    finclsTarvix m_motore;
};

TEST_F(PrintRowsTest, OneRowPerLineInEntryOrderEachCarryingTheWholeDocument)
{
    Documento d = fattura();
    d.righe = {{3, QStringLiteral("Prima"), 10}, {0, QStringLiteral("Seconda"), 0}, {-1, QStringLiteral("Storno"), 1234.5}};
    d.iva = {{QStringLiteral("22"), 1, 0, 1, 0.22, 1.22, 0}, {QStringLiteral("10"), 2, 0, 2, 0.2, 2.2, 0}};
    const auto id = inserisci(d);
    stampa(id);
    db::Recordset& rs = m_motore.rsStampa;
    ASSERT_EQ(rs.recordCount(), 3);
    struct Attesa {
        const char *quantita, *descrizione, *unitario, *riga;
    };
    const Attesa attese[] = {{"3,00", "Prima", "10,00", "30,00"}, {" ", "Seconda", " ", " "}, {"-1,00", "Storno", "1.234,50", "-1.234,50"}};
    rs.moveFirst();
    for (const Attesa& a : attese) {
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.value(QStringLiteral("fatId")).toLong(), id);
        EXPECT_EQ(campo("Quantita"), a.quantita);
        EXPECT_EQ(campo("Descrizione"), a.descrizione);
        EXPECT_EQ(campo("ImportoUnitario"), a.unitario);
        EXPECT_EQ(campo("ImportoRiga"), a.riga);
        EXPECT_EQ(campo("CodIVA"), "22");
        EXPECT_EQ(campo("Cliente_Nome"), "D'Amico Consulting S.r.l.");
        EXPECT_EQ(campo("TotNetto"), "1.640,07");
        // VAT rows by code, the missing slots blank.
        EXPECT_EQ(campo("CIva1"), "10");
        EXPECT_EQ(campo("CIva2"), "22");
        EXPECT_EQ(campo("Totale2"), "1,22");
        EXPECT_EQ(campo("Netto1"), "2,20");
        EXPECT_EQ(campo("CIva3"), "");
        EXPECT_EQ(campo("Imponibile4"), "");
        rs.moveNext();
    }
}

TEST_F(PrintRowsTest, DocumentFieldsFollowTheirRules)
{
    struct Caso {
        int tipo;
        const char* tipoSql; // fatTipo as stored
        const char* numero;
        const char* prefisso;
        double soggettivo;
        const char* ritPreDesc;
        const char* tipoDoc;
        const char* numDoc;
        const char* intSog;
    };
    const Caso casi[] = {
        {0, "0", "15", "'A'", 61.38, "Rivalsa INPS 4%", "Fattura N\u00B0", "15/A", "Rivalsa INPS 4%"},
        {0, "0", "15", "NULL", 10, "", "Fattura N\u00B0", "15", "Soggettivo"},
        {1, "1", "7", "''", 0, "Rivalsa", "Nota di credito N\u00B0", "7", ""},
        {2, "2", "0", "NULL", 0, "", "Pro Forma", "", ""},
        {2, "NULL", "0", "'B'", 0, "", "Pro Forma", "/B", ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.numDoc);
        Documento d = fattura();
        d.tipo = c.tipo;
        d.numero = QString::fromLatin1(c.numero);
        d.prefisso = QString::fromLatin1(c.prefisso);
        d.tot[1] = c.soggettivo;
        d.ritPreDesc = QString::fromUtf8(c.ritPreDesc);
        const auto id = inserisci(d);
        exec(QStringLiteral("UPDATE Fatture SET fatTipo=%1 WHERE fatId=%2").arg(QLatin1String(c.tipoSql)).arg(id));
        finclsTarvix motore;
        motore.Start(1, c.tipo, session().dataConStr, SqlStampaDocumento(id), kFormatoStampa, kFormatoStampa);
        motore.rsStampa.moveFirst();
        auto v = [&](const char* n) { return motore.rsStampa.value(QString::fromLatin1(n)).toString(); };
        EXPECT_EQ(v("TipoDoc"), QString::fromUtf8(c.tipoDoc));
        EXPECT_EQ(v("NumDoc"), c.numDoc);
        EXPECT_EQ(v("IntSog"), c.intSog);
        EXPECT_EQ(v("DataDoc"), "15/03/2024");
        EXPECT_EQ(v("IntRitAcc"), "Ritenuta d'acconto 20%");
        EXPECT_EQ(v("Cliente_Pagamento"), "Bonifico bancario 30 gg d.f.");
    }
}

TEST_F(PrintRowsTest, ClientPlaceIsTrimmedAndWithoutPaymentTermEmpty)
{
    struct Caso {
        const char *cap, *localita, *provincia, *atteso;
    };
    const Caso casi[] = {{"", "Roma", "RM", "Roma RM"}, {"", "", "", ""}, {"00184", "Roma", "", "00184 Roma"}};
    for (const Caso& c : casi) {
        exec(QStringLiteral("UPDATE CliFor SET cliCAP='%1', cliLocalita='%2', cliProvincia='%3'")
                 .arg(QLatin1String(c.cap), QLatin1String(c.localita), QLatin1String(c.provincia)));
        Documento d = fattura();
        d.pagamento = -1;
        const auto id = inserisci(d);
        exec(QStringLiteral("UPDATE Fatture SET fatCliForPag=0 WHERE fatId=%1").arg(id));
        finclsTarvix motore;
        motore.Start(1, 0, session().dataConStr, SqlStampaDocumento(id), kFormatoStampa, kFormatoStampa);
        motore.rsStampa.moveFirst();
        EXPECT_EQ(motore.rsStampa.value(QStringLiteral("Cliente_Localita")).toString(), c.atteso);
        EXPECT_EQ(motore.rsStampa.value(QStringLiteral("Cliente_Pagamento")).toString(), "");
    }
}

TEST_F(PrintRowsTest, HeadingLinesFollowLogoKindAndShowFlags)
{
    struct Caso {
        int tipoLogo;
        bool intestazione, piede;
        const char *int1, *int3, *int7;
        bool immagine;
    };
    const Caso casi[] = {
        {2, true, true, "Studio Rossi", "Via Garibaldi 8 - 20121 Milano (MI)",
         "Iscritto all'Ordine dei Dottori Commercialisti di Milano n. 1234", false},
        {1, false, true, "", "", "Iscritto all'Ordine dei Dottori Commercialisti di Milano n. 1234", true},
        {0, true, false, "", "Via Garibaldi 8 - 20121 Milano (MI)", "", false},
    };
    QImage logo(60, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    QByteArray bmp;
    {
        QBuffer buf(&bmp);
        buf.open(QIODevice::WriteOnly);
        logo.save(&buf, "BMP");
    }
    db::Recordset mod;
    mod.open(QStringLiteral("SELECT * FROM SezioniModelli WHERE sezId=1"), session().dataConStr, db::CursorType::Static, db::LockType::Optimistic);
    mod.setValue(QStringLiteral("modFatIntLogo"), core::Variant(bmp));
    mod.update();
    mod.close();
    const auto id = inserisci(fattura());
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tipoLogo);
        exec(QStringLiteral("UPDATE SezioniModelli SET modFatIntTipo=%1, modFatInt=%2, modFatPie=%3 WHERE sezId=1")
                 .arg(c.tipoLogo)
                 .arg(c.intestazione ? "True" : "False", c.piede ? "True" : "False"));
        finclsTarvix motore;
        const report::Report rpt = motore.Start(1, 0, session().dataConStr, SqlStampaDocumento(id), kFormatoStampa, kFormatoStampa);
        motore.rsStampa.moveFirst();
        auto v = [&](const char* n) { return motore.rsStampa.value(QString::fromLatin1(n)).toString(); };
        EXPECT_EQ(v("Intestazione1"), QString::fromUtf8(c.int1));
        EXPECT_EQ(v("Intestazione3"), QString::fromUtf8(c.int3));
        EXPECT_EQ(v("Intestazione7"), QString::fromUtf8(c.int7));
        EXPECT_EQ(!rpt.picture().isNull(), c.immagine);
    }
}

TEST_F(PrintRowsTest, LongStoredTextsPrintWholeExceptTheNoteCut)
{
    const QString titolo = QStringLiteral("Studio associato ") + QString(90, QLatin1Char('R')); // beyond 60
    const QString indirizzo = QStringLiteral("Via ") + QString(80, QLatin1Char('M'));            // beyond 60
    exec(QStringLiteral("UPDATE SezioniModelli SET modFatInt05='%1' WHERE sezId=1").arg(titolo));
    exec(QStringLiteral("UPDATE CliFor SET cliIndirizzo='%1'").arg(indirizzo));
    Documento d = fattura();
    d.note = QString(1500, QLatin1Char('n'));
    stampa(inserisci(d));
    m_motore.rsStampa.moveFirst();
    EXPECT_EQ(campo("Intestazione1"), titolo);
    EXPECT_EQ(campo("Cliente_Indirizzo"), indirizzo);
    EXPECT_EQ(campo("Note").size(), 1024);
}

TEST_F(PrintRowsTest, ABatchDeliversEachDocumentsLinesAfterItsHeading)
{
    Documento a = fattura();
    a.numero = QStringLiteral("1");
    Documento b = fattura();
    b.numero = QStringLiteral("2");
    b.righe = {{1, QStringLiteral("Parcella"), 500}};
    Documento vuoto = fattura();
    vuoto.numero = QStringLiteral("3");
    vuoto.righe.clear();
    inserisci(a);
    inserisci(b);
    inserisci(vuoto);
    finclsTarvix motore;
    report::Report rpt = motore.Start(1, 0, session().dataConStr,
                                      QStringLiteral("SELECT Fatture.*, CliFor.* FROM Fatture INNER JOIN CliFor ON "
                                                     "Fatture.fatCliForId = CliFor.cliId ORDER BY fatNo"),
                                      kFormatoStampa, kFormatoStampa);
    EXPECT_EQ(motore.rsStampa.recordCount(), 3); // the document without lines yields none
    rpt.run();
    // Each document on its own pages, numbered on its own.
    ASSERT_EQ(rpt.pages().count(), 2);
}

TEST_F(PrintRowsTest, ABatchInAnyOrderCarriesOnlyEachDocumentsOwnLinesVatAndPayment)
{
    exec(QStringLiteral("INSERT INTO Pagamenti (pagDescrizione) VALUES ('Rimessa diretta')"));
    const std::int32_t rimessa = scalar(QStringLiteral("SELECT MAX(pagId) FROM Pagamenti")).toLong();
    // Printed last to first; the credit note between them by id is not printed.
    Documento primo = fattura();
    primo.numero = QStringLiteral("1");
    primo.righe = {{1, QStringLiteral("Prima parcella"), 100}};
    Documento nota = fattura();
    nota.tipo = 1;
    nota.numero = QStringLiteral("9");
    nota.righe = {{1, QStringLiteral("Storno"), 100}};
    nota.iva = {{QStringLiteral("10"), 100, 0, 100, 10, 110, 0}};
    Documento secondo = fattura();
    secondo.numero = QStringLiteral("2");
    secondo.pagamento = rimessa;
    secondo.righe = {{1, QStringLiteral("Seconda parcella"), 200}, {2, QStringLiteral("Spese"), 5}};
    secondo.iva = {{QStringLiteral("22"), 200, 0, 200, 44, 244, 0}, {QStringLiteral("N1"), 10, 0, 10, 0, 10, 0}};
    const auto idPrimo = inserisci(primo);
    inserisci(nota);
    const auto idSecondo = inserisci(secondo);
    m_motore.Start(1, 0, session().dataConStr,
                   QStringLiteral("SELECT Fatture.*, CliFor.* FROM Fatture INNER JOIN CliFor ON Fatture.fatCliForId = "
                                  "CliFor.cliId WHERE fatTipo = 0 ORDER BY fatNo DESC"),
                   kFormatoStampa, kFormatoStampa);
    struct Attesa {
        std::int32_t fatId;
        const char *descrizione, *pagamento, *iva1, *iva2, *totale1;
    };
    const Attesa attese[] = {{idSecondo, "Seconda parcella", "Rimessa diretta", "22", "N1", "244,00"},
                             {idSecondo, "Spese", "Rimessa diretta", "22", "N1", "244,00"},
                             {idPrimo, "Prima parcella", "Bonifico bancario 30 gg d.f.", "22", "", "1.946,97"}};
    db::Recordset& rs = m_motore.rsStampa;
    ASSERT_EQ(rs.recordCount(), 3);
    rs.moveFirst();
    for (const Attesa& a : attese) {
        SCOPED_TRACE(a.descrizione);
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.value(QStringLiteral("fatId")).toLong(), a.fatId);
        EXPECT_EQ(campo("Descrizione"), a.descrizione);
        EXPECT_EQ(campo("Cliente_Pagamento"), a.pagamento);
        EXPECT_EQ(campo("CIva1"), a.iva1);
        EXPECT_EQ(campo("CIva2"), a.iva2);
        EXPECT_EQ(campo("Totale1"), a.totale1);
        EXPECT_EQ(campo("CIva3"), "");
        rs.moveNext();
    }
}

TEST_F(PrintRowsTest, TheProgressHearsEachDocumentAndCanStopTheReading)
{
    for (int n = 1; n <= 3; ++n) {
        Documento d = fattura();
        d.numero = QString::number(n);
        inserisci(d);
    }
    const QString tutti = QStringLiteral("SELECT Fatture.*, CliFor.* FROM Fatture INNER JOIN CliFor ON "
                                         "Fatture.fatCliForId = CliFor.cliId ORDER BY fatNo");
    for (int ferma : {0, 2}) {
        SCOPED_TRACE(ferma);
        QList<int> letti;
        finclsTarvix motore;
        auto progresso = [&](const report::Progress& p) {
            letti << p.rows;
            return p.rows != ferma;
        };
        if (ferma == 0) {
            motore.Start(1, 0, session().dataConStr, tutti, kFormatoStampa, kFormatoStampa, progresso);
            EXPECT_EQ(letti, (QList<int>{1, 2, 3}));
        } else {
            EXPECT_THROW(motore.Start(1, 0, session().dataConStr, tutti, kFormatoStampa, kFormatoStampa, progresso),
                         report::Cancelled);
            EXPECT_EQ(letti, (QList<int>{1, 2}));
        }
    }
}

// A long batch (a year's documents) is built in pieces side by side: its
// rows still come in print order, each with its own document's fields, a
// stop is heard, and a document the layout cannot hold is the first such one
// in print order, wherever it falls.
TEST_F(PrintRowsTest, ALongBatchKeepsPrintOrderHearsAStopAndNamesTheFirstFault)
{
    constexpr int kDocumenti = 700;
    {
        db::Connection cn;
        cn.open(session().dataConStr);
        cn.beginTrans();
        for (int n = 1; n <= kDocumenti; ++n) {
            Documento d = fattura();
            d.numero = QString::number(n);
            d.righe.clear();
            for (int r = 0; r <= n % 3; ++r)
                d.righe.push_back({1, QStringLiteral("Riga %1.%2").arg(n).arg(r), 10.0 * n});
            d.tot[0] = 10.0 * n; // the amount, printed as a total
            inserisci(d, &cn);
        }
        cn.commitTrans();
    }
    // Printed last to first, so print order is not the order of the ids.
    const QString tutti = QStringLiteral("SELECT Fatture.*, CliFor.* FROM Fatture INNER JOIN CliFor ON "
                                         "Fatture.fatCliForId = CliFor.cliId ORDER BY fatNo DESC");
    {
        finclsTarvix motore;
        int sentiti = 0;
        motore.Start(1, 0, session().dataConStr, tutti, kFormatoStampa, kFormatoStampa, [&](const report::Progress& p) {
            EXPECT_LE(p.rows, kDocumenti);
            ++sentiti;
            return true;
        });
        EXPECT_GT(sentiti, 0);
        db::Recordset& rs = motore.rsStampa;
        rs.moveFirst();
        int righe = 0;
        for (int n = kDocumenti; n >= 1; --n) {
            for (int r = 0; r <= n % 3; ++r, ++righe, rs.moveNext()) {
                ASSERT_FALSE(rs.eof()) << n;
                ASSERT_EQ(rs.value(QStringLiteral("Descrizione")).toString(), QStringLiteral("Riga %1.%2").arg(n).arg(r));
                ASSERT_EQ(rs.value(QStringLiteral("NumDoc")).toString(), QString::number(n));
                ASSERT_EQ(rs.value(QStringLiteral("TotImporto")).toString(), core::format(core::Variant(10.0 * n), kFormatoStampa));
                ASSERT_EQ(rs.value(QStringLiteral("CIva1")).toString(), QStringLiteral("22"));
            }
        }
        EXPECT_TRUE(rs.eof());
        EXPECT_EQ(rs.recordCount(), righe);
    }
    {
        // A stop midway ends the print with no rows.
        finclsTarvix motore;
        EXPECT_THROW(motore.Start(1, 0, session().dataConStr, tutti, kFormatoStampa, kFormatoStampa,
                                  [](const report::Progress& p) { return p.rows < kDocumenti / 2; }),
                     report::Cancelled);
        EXPECT_EQ(motore.rsStampa.recordCount(), 0);
    }
    // Five VAT rows where the layout has room for four: first near the end
    // of the print, then also near its start.
    auto troppeAliquote = [&](int numero) {
        const QString id = QString::number(
            scalar(QStringLiteral("SELECT fatId FROM Fatture WHERE fatNo=%1").arg(numero)).toLong());
        for (const char* codice : {"10", "5", "4", "N1"})
            exec(QStringLiteral("INSERT INTO FattureIva (fcifatId, fciCodiceIva, fciImporto, fciSoggettivo, fciImponibile, "
                                "fciImposta, fciTotRiga, fciRit01) VALUES (%1, '%2', 1, 0, 1, 0, 1, 0)")
                     .arg(id, QLatin1String(codice)));
    };
    for (int numero : {3, kDocumenti - 3}) {
        SCOPED_TRACE(numero);
        troppeAliquote(numero);
        finclsTarvix motore;
        try {
            motore.Start(1, 0, session().dataConStr, tutti, kFormatoStampa, kFormatoStampa);
            ADD_FAILURE() << "printed";
        } catch (const core::Error& e) {
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("Il documento %1 del 15/03/2024 ha 5 aliquote IVA").arg(numero)))
                << e.description().toStdString();
        }
        EXPECT_EQ(motore.rsStampa.recordCount(), 0);
    }
}

// A document query that keeps the engine busy (its rows sorted over every
// trio of forty clients) hears the progress window while it runs; a stop
// there ends the print with nothing and no message.
TEST_F(PrintRowsTest, AStopDuringALongDocumentQueryEndsThePrintWithNothingSaid)
{
    inserisci(fattura());
    for (int i = 0; i < 40; ++i)
        exec(QStringLiteral("INSERT INTO CliFor (cliNome, sezId) VALUES ('Cliente %1', 1)").arg(i));
    const QString lenta = QStringLiteral(
        "SELECT Fatture.*, CliFor.* FROM Fatture, CliFor, CliFor AS b, CliFor AS c, CliFor AS d "
        "WHERE Fatture.fatCliForId = CliFor.cliId ORDER BY b.cliNome, c.cliNome, d.cliNome DESC");
    int sentiti = 0;
    const auto rpt = StampaDocumento(1, 0, session().dataConStr, lenta, kFormatoStampa, kFormatoStampa,
                                     [&](const report::Progress& p) {
                                         EXPECT_EQ(p.rows, 0); // no document read yet
                                         return ++sentiti < 2;
                                     });
    EXPECT_FALSE(rpt.has_value());
    EXPECT_EQ(sentiti, 2);
}

TEST_F(PrintRowsTest, AQueryWithoutAColumnIsRefusedOnlyWhenADocumentNeedsIt)
{
    // The columns the engine reads (with a surcharge, its description too).
    const QStringList colonne = {
        "Fatture.fatId", "fatCliForPag", "fatNo", "fatPrefisso", "fatData", "fatTipo", "fatDescrizione", "cliNome",
        "cliIndirizzo", "cliCAP", "cliLocalita", "cliProvincia", "cliPartitaIva", "cliCodiceFiscale", "cliBancaApp01",
        "cliBancaApp03", "cliBancaApp04", "fatTotImporto", "fatTotSoggettivo", "fatTotImponibile", "fatTotImposta",
        "fatTotRitAcc", "fatTotDoc", "fatTotNetto", "fatRitPreDesc", "fatRitAccDesc", "fatNote"};
    Documento d = fattura();
    d.tot[1] = 0; // no surcharge
    const std::int32_t id = inserisci(d);
    auto senza = [&](const QString& colonna) {
        QStringList scelte = colonne;
        scelte.removeAll(colonna);
        return QStringLiteral("SELECT ") + scelte.join(QStringLiteral(", "))
               + QStringLiteral(" FROM Fatture INNER JOIN CliFor ON Fatture.fatCliForId = CliFor.cliId WHERE Fatture.fatId=")
               + QString::number(id);
    };
    struct Caso {
        const char* colonna;
        bool rifiutata;
    };
    for (const Caso& c : {Caso{"", false}, Caso{"fatRitPreDesc", false}, Caso{"cliBancaApp04", true}, Caso{"fatNote", true}}) {
        SCOPED_TRACE(c.colonna);
        finclsTarvix motore;
        try {
            motore.Start(1, 0, session().dataConStr, senza(QString::fromLatin1(c.colonna)), kFormatoStampa, kFormatoStampa);
            EXPECT_FALSE(c.rifiutata);
            EXPECT_EQ(motore.rsStampa.recordCount(), 2);
        } catch (const core::Error& e) {
            EXPECT_TRUE(c.rifiutata);
            EXPECT_TRUE(e.description().contains(QString::fromLatin1(c.colonna))) << e.text().toStdString();
        }
    }
}

// The rows of a long document outlive the engine, stay while a copy of the
// report runs, and go (on a worker) with the last copy.
TEST_F(PrintRowsTest, ALongDocumentsRowsGoWithTheLastCopyOfItsReport)
{
    Documento d = fattura();
    d.righe.clear();
    for (int i = 1; i <= 1200; ++i)
        d.righe.push_back({1, QStringLiteral("Voce %1").arg(i), 1.0 * i});
    const auto id = inserisci(d);
    std::optional<report::Report> rpt;
    {
        finclsTarvix motore;
        rpt = motore.Start(1, 0, session().dataConStr, SqlStampaDocumento(id), kFormatoStampa, kFormatoStampa);
        ASSERT_EQ(motore.rsStampa.recordCount(), 1200);
    }
    report::Report copia = *rpt;
    rpt.reset();
    copia.run();
    EXPECT_EQ(copia.pages().rowCount, 1200);
    copia = report::Report();
    QThreadPool::globalInstance()->waitForDone();
}

// What the rows were built from stays while the first run lays its pages
// out, and goes once a run has read every row, or with the report.
TEST_F(PrintRowsTest, WhatTheRowsWereBuiltFromGoesWithTheFirstWholeRunOrTheReport)
{
    const auto id = inserisci(fattura());
    finclsTarvix motore;
    motore.Start(1, 0, session().dataConStr, SqlStampaDocumento(id), kFormatoStampa, kFormatoStampa);
    for (const bool corre : {true, false}) {
        SCOPED_TRACE(corre);
        auto resti = std::make_shared<int>(0);
        const std::weak_ptr<int> visti = resti;
        {
            report::Report rpt = finarpFatBase::Nuovo();
            finarpFatBase::Apri(rpt, motore.rsStampa, std::move(resti));
            if (corre) {
                rpt.run();
                QThreadPool::globalInstance()->waitForDone();
                EXPECT_TRUE(visti.expired());
            }
            QThreadPool::globalInstance()->waitForDone();
            EXPECT_EQ(visti.expired(), corre);
        }
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_TRUE(visti.expired());
    }
}

TEST_F(PrintRowsTest, TheReportShowsWhatCopyingEveryColumnOfEveryRowShows)
{
    exec(QStringLiteral("INSERT INTO CliFor (cliNome, sezId) VALUES ('Bianchi Anna', 1)"));
    const std::int32_t bianchi = scalar(QStringLiteral("SELECT MAX(cliId) FROM CliFor")).toLong();
    // Neighbouring documents that share some fields and differ in others, one
    // running onto a second page, one without a VAT summary.
    Documento a = fattura();
    a.numero = QStringLiteral("1");
    Documento b = fattura();
    b.numero = QStringLiteral("2");
    b.cliente = bianchi;
    b.tot[1] = 0;
    b.iva = {{QStringLiteral("22"), 200, 0, 200, 44, 244, 0}, {QStringLiteral("10"), 100, 0, 100, 10, 110, 0}};
    b.righe.clear();
    for (int i = 1; i <= 45; ++i)
        b.righe.push_back({1, QStringLiteral("Prestazione %1").arg(i), 10.0 * i});
    Documento c = fattura();
    c.numero = QStringLiteral("3");
    c.note.clear();
    Documento d = fattura();
    d.numero = QStringLiteral("4");
    d.cliente = bianchi;
    d.iva.clear();
    d.righe = {{1, QStringLiteral("Parcella"), 500}};
    for (const Documento& doc : {a, b, c, d})
        inserisci(doc);
    report::Report rpt = m_motore.Start(1, 0, session().dataConStr,
                                        QStringLiteral("SELECT Fatture.*, CliFor.* FROM Fatture INNER JOIN CliFor ON "
                                                       "Fatture.fatCliForId = CliFor.cliId ORDER BY fatNo"),
                                        kFormatoStampa, kFormatoStampa);
    // A field the stored layout does not show, added once the rows are given.
    report::ReportControl& netto = rpt.section(finarpFatBase::kCalce).addControl(report::ControlKind::Field,
                                                                                QStringLiteral("txtNetto2"));
    netto.dataField = QStringLiteral("Netto2");
    netto.top = 3870;
    netto.width = 1500;
    netto.height = 220;

    // The same rows given the plain way: every column into its field, row by row.
    report::Report piano = rpt;
    db::Recordset righe = m_motore.rsStampa.clone();
    piano.setStartHandler([&](report::Report&) { righe.moveFirst(); });
    piano.setFetchData([&](report::Report& r, bool& eof) {
        if (righe.eof())
            return;
        eof = false;
        for (int c = 0; c < righe.fieldCount(); ++c)
            r.fields().setValue(righe.field(c).name(), righe.value(c));
        righe.moveNext();
    });
    rpt.run();
    piano.run();

    ASSERT_EQ(rpt.pages().count(), 5);
    stessePagine(rpt.pages(), piano.pages());
    bool nettoMostrato = false;
    for (const auto& pagina : rpt.pages().pages)
        for (const auto& voce : pagina.items)
            nettoMostrato = nettoMostrato || (voce.controlName() == netto.name && voce.text == "244,00");
    EXPECT_TRUE(nettoMostrato);
}

// A year's print rows lay out in ranges of documents side by side, each
// reading from its own first row: the pages are those of a run in turn.
TEST_F(PrintRowsTest, AYearsDocumentsLaidOutSideBySideAreThoseOfARunInTurn)
{
    db::Recordset& righe = m_motore.rsStampa;
    righe.openFabricated();
    const int colonne = righe.fieldCount();
    const int fatId = righe.fieldIndex(QStringLiteral("fatId"));
    const int numDoc = righe.fieldIndex(QStringLiteral("NumDoc"));
    const int descrizione = righe.fieldIndex(QStringLiteral("Descrizione"));
    const int importo = righe.fieldIndex(QStringLiteral("ImportoRiga"));
    ASSERT_TRUE(fatId >= 0 && numDoc >= 0 && descrizione >= 0 && importo >= 0);
    std::vector<QVector<core::Variant>> tutte;
    for (int doc = 1; tutte.size() < 5000; ++doc) {
        for (int r = 1; r <= (doc * 13) % 60 + 1; ++r) {
            QVector<core::Variant> riga(colonne, core::Variant(QString()));
            riga[fatId] = core::Variant(static_cast<std::int32_t>(doc));
            riga[numDoc] = QString::number(doc);
            riga[descrizione] = QStringLiteral("Voce %1.%2").arg(doc).arg(r);
            riga[importo] = QStringLiteral("%1,00").arg(doc + r);
            tutte.push_back(std::move(riga));
        }
    }
    const int quante = static_cast<int>(tutte.size());
    righe.appendRows(std::move(tutte));
    report::Report rpt = finarpFatBase::Nuovo();
    rpt.setLayout(finModelli::Documento(0));
    auto resti = std::make_shared<int>(0);
    const std::weak_ptr<int> visti = resti;
    finarpFatBase::Apri(rpt, righe, std::move(resti));
    report::Report::RowAccess accesso = rpt.rowAccess();
    auto iniziati = std::make_shared<std::atomic<int>>(0);
    accesso.from = [da = accesso.from, iniziati](const report::Report& r, int prima) {
        ++*iniziati;
        return da(r, prima);
    };
    rpt.setRowAccess(accesso);
    report::Report inFila = rpt;
    inFila.setRowAccess({});

    rpt.run();
    // What the rows were built from goes once the last range has read them.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(visti.expired());
    inFila.run();
    EXPECT_GT(iniziati->load(), 0);
    EXPECT_EQ(rpt.pages().rowCount, quante);
    ASSERT_GT(rpt.pages().count(), 100);
    stessePagine(rpt.pages(), inFila.pages());
}

} // namespace
