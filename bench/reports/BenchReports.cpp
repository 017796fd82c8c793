// The program's reports over a year of a busy practice: 100 000 documents,
// 300 000 lines, 5 000 clients and 50 000 collections. For reports 2 to 7:
// the report's query through the data layer beside the same rows read by
// SQLite itself, and the whole run plus export to PDF and to Excel from the
// chooser; for report 1, 1 000 whole documents to PDF, and 17 000 beside
// report 2 over the same documents.
#include "common/comDataBase.h"
#include "domain/ReportQueries.h"
#include "platform/database/Connection.h"
#include "platform/database/Recordset.h"
#include "platform/grid/GridEx.h"
#include "platform/report/ExportFilter.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/ScopedDialogHandler.h"
#include "platform/ui/ScriptedDialogs.h"
#include "output/EsportaReport.h"
#include "reports/arpCliFor.h"
#include "reports/arpCliFor2.h"
#include "reports/arpCliFor3.h"
#include "reports/arpDocList.h"
#include "reports/arpIncassi.h"
#include "reports/arpPrestazioni.h"
#include "reports/frmPrintReportMov.h"
#include "startup/DatabaseFile.h"
#include "startup/SchemaUpgrade.h"
#include "startup/SharedState.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThreadPool>
#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <memory>
#include <tuple>
#include <vector>

namespace {

constexpr int kDocumenti = 100000;
constexpr int kClienti = 5000;
constexpr int kPrestazioni = 1000;
constexpr int kPerStatement = 500;

struct Database {
    QTemporaryDir dir;
    QString path;
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::ScopedDialogHandler> scope;

    Database()
    {
        ImpostaCartellaProgramma(QStringLiteral(CORVESSA_PROGRAM_DIR));
        path = dir.filePath(QStringLiteral("qelvo.mdb"));
        QFile::copy(QDir(QStringLiteral(CORVESSA_PROGRAM_DIR)).filePath(QLatin1String(kNomeTemplate)), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        session().cartellaDb = dir.path();
        session().dataConStr = StringaConnessione(dir.path());
        AggiornaDb();
        CaricaUms();
        CreaTabelleFin();
        CaricaModelli();
        session().sezId = 1;
        ImpostaDataLavoro(QDate(2024, 12, 31));
        session().stampanti = {QStringLiteral("Ufficio")};
        session().stampantiDriver = {QStringLiteral("Driver")};
        session().numStampanti = 1;
        riempi();
        scope = std::make_unique<ui::ScopedDialogHandler>(dialogs);
    }

    void riempi()
    {
        QElapsedTimer t;
        t.start();
        db::Connection cn;
        cn.open(session().dataConStr);
        cn.beginTrans();
        cn.execute(QStringLiteral("INSERT INTO Pagamenti (pagDescrizione, sezId) VALUES ('Bonifico bancario 30 gg d.f.', 1)"));
        auto aBlocchi = [&](int quanti, const QString& testa, auto riga) {
            for (int da = 0; da < quanti; da += kPerStatement) {
                QStringList righe;
                for (int i = da; i < std::min(quanti, da + kPerStatement); ++i)
                    righe << riga(i);
                cn.execute(testa + righe.join(QLatin1Char(',')));
            }
        };
        aBlocchi(kClienti,
                 QStringLiteral("INSERT INTO CliFor (cliNome, cliIndirizzo, cliCAP, cliLocalita, cliProvincia, cliPartitaIVA, "
                                "cliCodiceFiscale, cliTelefono, sezId, cliShared) VALUES "),
                 [](int i) {
                     return QStringLiteral("('Cliente %1 S.r.l.', 'Via Roma %2', '00184', 'Localita %3', 'RM', '%4', NULL, "
                                           "'06 %5', 1, False)")
                         .arg(i + 1, 5, 10, QLatin1Char('0'))
                         .arg(i % 200 + 1)
                         .arg(i % 97)
                         .arg(10000000000LL + i)
                         .arg(1000000 + i);
                 });
        aBlocchi(kPrestazioni,
                 QStringLiteral("INSERT INTO Prestazioni (preDescrizione, preCodiceIVA, preImporto, sezId, preCliId) VALUES "),
                 [](int i) {
                     return QStringLiteral("('Prestazione %1', '22', %2, 1, %3)").arg(i + 1).arg(50 + i % 400).arg(i % 10 == 0 ? 0 : 1 + i % kClienti);
                 });
        // Invoices mostly, with a credit note and a pro forma in every twenty;
        // the amounts follow one base b: importo 6b, imposta 1,32b, ritenuta 1,2b.
        aBlocchi(kDocumenti,
                 QStringLiteral("INSERT INTO Fatture (sezId, fatTipo, fatNo, fatPrefisso, fatData, fatCliForId, fatCliForPag, "
                                "fatDescrizione, fatTotImporto, fatTotSoggettivo, fatTotImponibile, fatTotImposta, fatTotDoc, "
                                "fatTotRitAcc, fatTotNetto) VALUES "),
                 [](int i) {
                     const int tipo = i % 20 == 0 ? 1 : (i % 20 == 1 ? 2 : 0);
                     const int b = 10 + i % 90;
                     const QDate data = QDate(2024, 1, 1).addDays(static_cast<qint64>(i) * 366 / kDocumenti);
                     return QStringLiteral("(1, %1, %2, %3, %4, %5, 1, 'Consulenza', %6, 0, %6, %7, %8, %9, %10)")
                         .arg(tipo)
                         .arg(tipo == 2 ? 0 : i + 1)
                         .arg(i % 10 == 3 ? QStringLiteral("'A'") : QStringLiteral("NULL"), SqlData(data))
                         .arg(1 + (static_cast<qint64>(i) * 7919) % kClienti)
                         .arg(SqlNumber(6.0 * b), SqlNumber(1.32 * b), SqlNumber(7.32 * b), SqlNumber(1.2 * b), SqlNumber(6.12 * b));
                 });
        for (int k = 1; k <= 3; ++k)
            cn.execute(QStringLiteral("INSERT INTO FattureDettaglio (fdtfatId, fdtRiga, fdtQuanti, fdtDescrizione, fdtImporto, "
                                      "fdtTotRiga, fdtCodiceIVA) SELECT fatId, %1, 1, 'Prestazione professionale %1', "
                                      "fatTotImporto*%1/6, fatTotImporto*%1/6, '22' FROM Fatture")
                           .arg(k));
        cn.execute(QStringLiteral("INSERT INTO FattureIva (fcifatId, fciCodiceIva, fciImporto, fciSoggettivo, fciImponibile, "
                                  "fciImposta, fciTotRiga, fciRit01) SELECT fatId, '22', fatTotImporto, 0, fatTotImponibile, "
                                  "fatTotImposta, fatTotDoc, fatTotRitAcc FROM Fatture"));
        // 50 000 collections: the first 25 000 documents paid in full, the next 25 000 by half.
        cn.execute(QStringLiteral("INSERT INTO Incassi (incFatId, incData, incImporto, incDescrizione) SELECT fatId, fatData, "
                                  "fatTotNetto, 'Bonifico' FROM Fatture WHERE fatId <= 25000"));
        cn.execute(QStringLiteral("INSERT INTO Incassi (incFatId, incData, incImporto, incDescrizione) SELECT fatId, fatData, "
                                  "fatTotNetto/2, 'Acconto' FROM Fatture WHERE fatId > 25000 AND fatId <= 50000"));
        cn.commitTrans();
        cn.close();
        std::printf("database filled in %.1f s: %s\n", t.elapsed() / 1000.0, qPrintable(path));
    }
};

// Made at first use; main() drops it, and its folder of some 50 MB with it,
// while the application still runs.
std::unique_ptr<Database>& databaseHeld()
{
    static std::unique_ptr<Database> d;
    return d;
}

Database& database()
{
    auto& d = databaseHeld();
    if (!d)
        d = std::make_unique<Database>();
    return *d;
}

// ---- the queries --------------------------------------------------------------

FiltriReport annoIntero()
{
    FiltriReport f;
    f.sezId = 1;
    f.dal = QDate(2024, 1, 1);
    f.al = QDate(2024, 12, 31);
    f.soloNonSaldate = true;
    return f;
}

QString sqlDelReport(int id)
{
    const FiltriReport f = annoIntero();
    switch (id) {
    case 2: return SqlDocumenti(f);
    case 3: return SqlTotaliCliente(f);
    case 4: return SqlListinoPrestazioni(f);
    case 5:
    case 6: return SqlRubricaClienti(1);
    default: return SqlIncassi(f);
    }
}

// The same rows as SQLite's own SQL reads them (the stored forms: dates as day
// serials, 45292 to 45657 for 2024; money as numbers).
const char* sqlGrezzo(int id)
{
    switch (id) {
    case 2:
        return "SELECT f.*, c.*, p.* FROM Fatture f JOIN CliFor c ON f.fatCliForId = c.cliId LEFT JOIN Pagamenti p ON "
               "f.fatCliForPag = p.pagId WHERE f.fatData BETWEEN 45292 AND 45657 AND f.fatTipo = 0 AND f.sezId = 1 "
               "ORDER BY f.fatData, f.fatNo";
    case 3:
        return "SELECT c.cliNome, c.cliCodiceFiscale, c.cliPartitaIVA, i.fciCodiceIva, v.cdiDescrizione, SUM(i.fciImporto), "
               "SUM(i.fciSoggettivo), SUM(i.fciImponibile), SUM(i.fciImposta), SUM(i.fciTotRiga), SUM(i.fciRit01) FROM "
               "Fatture f JOIN FattureIva i ON f.fatId = i.fcifatId JOIN CliFor c ON f.fatCliForId = c.cliId JOIN CodiciIVA "
               "v ON i.fciCodiceIva = v.cdiCodice WHERE f.fatData BETWEEN 45292 AND 45657 AND f.fatTipo = 0 AND f.sezId = 1 "
               "GROUP BY c.cliNome, c.cliCodiceFiscale, c.cliPartitaIVA, i.fciCodiceIva, v.cdiDescrizione ORDER BY "
               "c.cliNome, i.fciCodiceIva";
    case 4:
        return "SELECT c.cliNome, p.preDescrizione, p.preCodiceIVA, p.preImporto FROM Prestazioni p LEFT JOIN CliFor c ON "
               "p.preCliId = c.cliId WHERE p.sezId = 1 AND c.cliId IS NOT NULL ORDER BY c.cliNome, p.preDescrizione";
    case 5:
    case 6:
        return "SELECT * FROM CliFor WHERE sezId = 1 OR cliShared <> 0 ORDER BY cliNome";
    default:
        return "SELECT c.cliNome || CASE WHEN c.cliLocalita IS NULL THEN '' ELSE ' [' || c.cliLocalita || ']' END || CASE "
               "WHEN c.cliTelefono IS NULL THEN '' ELSE ' - tel.: ' || c.cliTelefono END AS Cliente, f.fatData, f.fatNo || "
               "IFNULL(f.fatPrefisso, '') AS Numero, p.pagDescrizione, f.fatTotNetto, SUM(IFNULL(i.incImporto, 0)), CASE "
               "WHEN SUM(i.incImporto) IS NULL THEN f.fatTotNetto ELSE f.fatTotNetto - SUM(i.incImporto) END AS Resto, "
               "c.cliId FROM Fatture f JOIN CliFor c ON f.fatCliForId = c.cliId LEFT JOIN Incassi i ON i.incFatId = "
               "f.fatId LEFT JOIN Pagamenti p ON f.fatCliForPag = p.pagId WHERE f.fatTipo = 0 AND f.sezId = 1 GROUP BY "
               "Cliente, f.fatData, Numero, p.pagDescrizione, f.fatTotNetto, c.cliId HAVING f.fatData BETWEEN 45292 AND "
               "45657 AND Resto > 0 ORDER BY Cliente, f.fatData";
    }
}

int confrontaTesto(void*, int n1, const void* a, int n2, const void* b)
{
    const int c = sqlite3_strnicmp(static_cast<const char*>(a), static_cast<const char*>(b), std::min(n1, n2));
    return c != 0 ? c : n1 - n2;
}

// Reads every value of every row, as the layer does; the seconds and the row count.
std::pair<double, int> leggiGrezzo(int id)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(database().path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr, confrontaTesto);
    const auto inizio = std::chrono::steady_clock::now();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sqlGrezzo(id), -1, &st, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "raw query %d: %s\n", id, sqlite3_errmsg(db));
    int righe = 0;
    std::vector<QVariant> valori;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++righe;
        valori.clear();
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: valori.emplace_back(sqlite3_column_int64(st, c)); break;
            case SQLITE_FLOAT: valori.emplace_back(sqlite3_column_double(st, c)); break;
            case SQLITE_TEXT:
                valori.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
                break;
            default: valori.emplace_back(); break;
            }
        }
        benchmark::DoNotOptimize(valori);
    }
    sqlite3_finalize(st);
    const double secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
    sqlite3_close(db);
    return {secondi, righe};
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The report's query through the data layer, every value read, beside the raw
// read: five runs of each, taken in turn so that both meet the same machine.
void BM_Query(benchmark::State& state)
{
    const int id = static_cast<int>(state.range(0));
    database();
    const QString sql = sqlDelReport(id);
    std::vector<double> strato, grezzo;
    int righe = 0, righeGrezze = 0;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            const auto inizio = std::chrono::steady_clock::now();
            {
                db::Recordset rs;
                rs.open(sql, session().dataConStr, db::CursorType::Static, db::LockType::ReadOnly);
                righe = 0;
                for (; !rs.eof(); rs.moveNext()) {
                    ++righe;
                    for (int c = 0; c < rs.fieldCount(); ++c)
                        benchmark::DoNotOptimize(rs.value(c));
                }
                strato.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count());
            }
            const auto [s, n] = leggiGrezzo(id);
            grezzo.push_back(s);
            righeGrezze = n;
        }
    }
    state.counters["rows"] = righe;
    state.counters["raw_rows"] = righeGrezze;
    state.counters["layer_ms"] = mediana(strato) * 1000;
    state.counters["raw_ms"] = mediana(grezzo) * 1000;
    state.counters["ratio"] = mediana(strato) / mediana(grezzo);
}

// The report object of a report, as the chooser makes it (captions aside).
report::Report reportDi(int id)
{
    report::Report rpt;
    switch (id) {
    case 2: rpt = arpDocList::Nuovo(); break;
    case 3: rpt = arpCliFor3::Nuovo(); break;
    case 4: rpt = arpPrestazioni::Nuovo(); break;
    case 5: rpt = arpCliFor::Nuovo(); break;
    case 6: rpt = arpCliFor2::Nuovo(); break;
    default: rpt = arpIncassi::Nuovo(); break;
    }
    rpt.dataControl().setConnectionString(session().dataConStr);
    rpt.dataControl().setSource(sqlDelReport(id));
    return rpt;
}

// Where the time of a run goes: the run (query and pagination), then each export alone.
void BM_Phases(benchmark::State& state)
{
    const int id = static_cast<int>(state.range(0));
    Database& d = database();
    double run = 0, pdf = 0, excel = 0;
    int pagine = 0;
    for (auto _ : state) {
        report::Report rpt = reportDi(id);
        QElapsedTimer t;
        t.start();
        rpt.run();
        run = t.nsecsElapsed() / 1e6;
        pagine = rpt.pages().count();
        for (auto [classe, ms, nome] : {std::tuple{report::ExportFilter::kPdfClassId, &pdf, "fasi.pdf"},
                                        std::tuple{report::ExportFilter::kExcelClassId, &excel, "fasi.xlsx"}}) {
            auto filtro = report::ExportFilter::create(QString::fromLatin1(classe));
            filtro->setFileName(d.dir.filePath(QString::fromLatin1(nome)));
            t.restart();
            filtro->exportPages(rpt.pages());
            *ms = t.nsecsElapsed() / 1e6;
        }
    }
    state.counters["pages"] = pagine;
    state.counters["run_ms"] = run;
    state.counters["pdf_ms"] = pdf;
    state.counters["excel_ms"] = excel;
}

// ---- the chooser's runs ---------------------------------------------------------

frmPrintReportMov* scelta(int id, const QDate& dal, const QDate& al)
{
    frmPrintReportMov::Stampa(QStringLiteral("Ufficio"));
    frmPrintReportMov* f = frmPrintReportMov::instance();
    f->GridEX1->setRow(id);
    f->Dat1->setDate(dal);
    f->Dat2->setDate(al);
    return f;
}

// What the user waits for: the query, the pagination and the file, from the menu.
void esportaDalMenu(benchmark::State& state, int id, int modo, const QDate& dal, const QDate& al)
{
    Database& d = database();
    frmPrintReportMov* f = scelta(id, dal, al);
    const QString file = d.dir.filePath(QStringLiteral("report%1%2").arg(id).arg(FormatoDi(modo)->estensione));
    for (auto _ : state) {
        d.dialogs.answerSaveFile(file);
        f->mnuexp.at(modo)->trigger();
    }
    if (!d.dialogs.messages().isEmpty() || !QFile::exists(file))
        state.SkipWithError(qPrintable(QStringLiteral("not exported: ") + d.dialogs.messages().join(QLatin1Char(' '))));
    state.counters["file_kB"] = QFileInfo(file).size() / 1024.0;
    QFile::remove(file);
}

void BM_RunPdf(benchmark::State& state)
{
    esportaDalMenu(state, static_cast<int>(state.range(0)), kModoPdf, QDate(2024, 1, 1), QDate(2024, 12, 31));
}

void BM_RunExcel(benchmark::State& state)
{
    esportaDalMenu(state, static_cast<int>(state.range(0)), kModoExcel, QDate(2024, 1, 1), QDate(2024, 12, 31));
}

// Report 1: the invoices of the first four days of the year, about a thousand whole documents.
void BM_Documents1000Pdf(benchmark::State& state)
{
    database();
    db::Recordset rs;
    FiltriReport f = annoIntero();
    f.al = QDate(2024, 1, 4);
    rs.open(SqlDocumenti(f), session().dataConStr, db::CursorType::Static, db::LockType::ReadOnly);
    state.counters["documents"] = rs.recordCount();
    rs.close();
    esportaDalMenu(state, 1, kModoPdf, f.dal, f.al);
}

// Report 1 beside report 2 over the same documents: the invoices of the
// first ten weeks, about 17 000 whole documents against their list; five
// runs of each, taken in turn, and their medians.
void BM_DocumentsBesideListPdf(benchmark::State& state)
{
    Database& d = database();
    FiltriReport f = annoIntero();
    f.al = QDate(2024, 3, 10);
    {
        db::Recordset rs;
        rs.open(SqlDocumenti(f), session().dataConStr, db::CursorType::Static, db::LockType::ReadOnly);
        state.counters["documents"] = rs.recordCount();
    }
    std::vector<double> documenti, lista;
    // Processor time beside the wall clock: the window thread's own, and the
    // whole process's (the painting threads). They vary less than the wall
    // clock on a busy machine, and tell which side a change helped.
    std::vector<double> documentiFinestra, listaFinestra, documentiTotale, listaTotale;
    auto cpuMs = [](clockid_t clock) {
        timespec ts{};
        clock_gettime(clock, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    };
    double documentiKb = 0;
    for (auto _ : state) {
        for (int volta = 0; volta < 5; ++volta) {
            for (auto [id, ms, finestra, totale] : {std::tuple{2, &lista, &listaFinestra, &listaTotale},
                                                    std::tuple{1, &documenti, &documentiFinestra, &documentiTotale}}) {
                frmPrintReportMov* scelto = scelta(id, f.dal, f.al);
                const QString file = d.dir.filePath(QStringLiteral("accanto%1.pdf").arg(id));
                d.dialogs.answerSaveFile(file);
                // What the run before left to free on other threads is not this run's.
                QThreadPool::globalInstance()->waitForDone();
                const double finestra0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
                const double totale0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
                QElapsedTimer t;
                t.start();
                scelto->mnuexp.at(kModoPdf)->trigger();
                ms->push_back(t.nsecsElapsed() / 1e6);
                finestra->push_back(cpuMs(CLOCK_THREAD_CPUTIME_ID) - finestra0);
                totale->push_back(cpuMs(CLOCK_PROCESS_CPUTIME_ID) - totale0);
                if (!d.dialogs.messages().isEmpty() || !QFile::exists(file))
                    state.SkipWithError(
                        qPrintable(QStringLiteral("not exported: ") + d.dialogs.messages().join(QLatin1Char(' '))));
                if (id == 1)
                    documentiKb = QFileInfo(file).size() / 1024.0;
                QFile::remove(file);
            }
        }
    }
    state.counters["report1_kB"] = documentiKb;
    state.counters["report1_ms"] = mediana(documenti);
    state.counters["report2_ms"] = mediana(lista);
    state.counters["ratio"] = mediana(documenti) / mediana(lista);
    state.counters["report1_thread_cpu_ms"] = mediana(documentiFinestra);
    state.counters["report2_thread_cpu_ms"] = mediana(listaFinestra);
    state.counters["report1_cpu_ms"] = mediana(documentiTotale);
    state.counters["report2_cpu_ms"] = mediana(listaTotale);
}

// Report 1 previewed over the same documents: the run lays every page out
// before the preview opens. Five runs, their median.
void BM_DocumentsPreview(benchmark::State& state)
{
    FiltriReport f = annoIntero();
    f.al = QDate(2024, 3, 10);
    std::vector<double> anteprima;
    for (auto _ : state) {
        for (int volta = 0; volta < 5; ++volta) {
            frmPrintReportMov* scelto = scelta(1, f.dal, f.al);
            QThreadPool::globalInstance()->waitForDone();
            QElapsedTimer t;
            t.start();
            scelto->cmdPreview->click();
            anteprima.push_back(t.nsecsElapsed() / 1e6);
            int aperte = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<report::ReportPreview*>(w)) {
                    ++aperte;
                    delete p;
                }
            if (aperte != 1)
                state.SkipWithError("no preview");
        }
    }
    state.counters["report1_preview_ms"] = mediana(anteprima);
}

} // namespace

BENCHMARK(BM_Query)->DenseRange(2, 7)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Phases)->DenseRange(2, 7)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RunPdf)->DenseRange(2, 7)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RunExcel)->DenseRange(2, 7)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Documents1000Pdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DocumentsBesideListPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DocumentsPreview)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    database();
    if (qEnvironmentVariableIsSet("BENCH_KEEP")) {
        QFile::copy(database().path, qEnvironmentVariable("BENCH_KEEP"));
    } else {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    // What the reports left to free on other threads goes before the file.
    QThreadPool::globalInstance()->waitForDone();
    databaseHeld().reset();
    return 0;
}
