#include "printing/finarpFatBase.h"

#include "platform/core/FreeAside.h"
#include "platform/report/ReportSection.h"
#include "platform/report/ReportTypes.h"

#include <QSet>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

report::ReportLayout finarpFatBase::Struttura()
{
    using namespace report;
    ReportLayout layout;
    layout.page = PageSettings{};
    // A4 with margins of about 1.8 cm at the sides and 1.5 cm top and bottom.
    layout.page.margins = Margins{1000, 1000, 850, 850};
    layout.printWidth = 0;
    layout.addSection(SectionKind::Detail, kDettaglio, 300);
    auto& testa = layout.addGroup(kTesta, kCalce, QStringLiteral("fatId"), 1440, 1440);
    testa.newPage = NewPage::Before;
    testa.repeatOnEveryPage = true;
    layout.addSection(SectionKind::PageFooter, kPiePagina, 0);
    return layout;
}

report::Report finarpFatBase::Nuovo()
{
    report::Report rpt;
    rpt.setCaption(QStringLiteral("Documento"));
    rpt.setDocumentName(QStringLiteral("Documento"));
    rpt.setLayout(Struttura());
    return rpt;
}

namespace {

constexpr int kRigheLiberateAParte = 1000;

// The fields a run of the layout can read: the controls' data fields (shown
// or summed) and the fields its groups break on, by lower-case name. Nothing
// else reads the report's fields: the document report has no section handlers.
QSet<QString> campiLetti(const report::ReportLayout& layout)
{
    QSet<QString> letti;
    for (const auto& section : layout.sections) {
        if (!section.groupDataField.isEmpty())
            letti.insert(section.groupDataField.toLower());
        for (const auto& control : section.controls)
            if (!control.dataField.isEmpty())
                letti.insert(control.dataField.toLower());
    }
    return letti;
}

using Copiati = std::vector<std::pair<int, int>>; // column, report field

// The columns a run of `r` copies into its fields: a row's values go only
// where the layout of the run looks (a document's row has some eighty
// columns, a layout shows fewer). `campi`: the report field of each column.
Copiati campiCopiati(const report::Report& r, const std::vector<int>& campi)
{
    const QSet<QString> letti = campiLetti(r.layout());
    Copiati copiati;
    for (int c = 0; c < static_cast<int>(campi.size()); ++c)
        if (letti.contains(r.fields().at(campi[c]).name.toLower()))
            copiati.emplace_back(c, campi[c]);
    return copiati;
}

// Delivers the cursor's row into the fields and moves on.
void copiaRiga(db::Recordset& righe, const Copiati& copiati, report::Report& r)
{
    const db::RowHandle riga = righe.currentRow();
    // A copy shares the row's text: cheaper than comparing it first.
    for (const auto& [colonna, campo] : copiati)
        r.fields().at(campo).value = riga.value(colonna);
    righe.moveNext();
}

} // namespace

void finarpFatBase::Apri(report::Report& rpt, const db::Recordset& rs, std::shared_ptr<void> resti)
{
    // The clone is shared by the copies of the report; every run rewinds it
    // and reads it to its end on the one user-interface thread, so copies
    // never see each other's position.
    struct Stato {
        db::Recordset righe;
        db::Recordset sonda; // read at any row, on the user-interface thread only
        std::vector<int> campi; // report field position per column
        Copiati copiati; // what this run's layout reads
        std::shared_ptr<void> resti;              // what the rows were built from
        ~Stato()
        {
            core::freeAside(std::move(resti));
            // A year's print rows (some four million values) take a moment to
            // free: a worker frees them while the window goes on.
            if (righe.recordCount() < kRigheLiberateAParte)
                return;
            try {
                // The handle copies when moved: emptying it leaves the worker the last one.
                std::shared_ptr<void> aParte = std::make_shared<std::pair<db::Recordset, db::Recordset>>(righe, sonda);
                righe = db::Recordset();
                sonda = db::Recordset();
                core::freeAside(std::move(aParte));
            } catch (...) {
                // No memory to hand them over: they are freed here.
            }
        }
    };
    auto stato = std::make_shared<Stato>();
    stato->righe = rs.clone();
    stato->sonda = rs.clone();
    stato->resti = std::move(resti);
    rpt.fields().clear();
    for (int c = 0; c < stato->righe.fieldCount(); ++c)
        rpt.fields().add(stato->righe.field(c).name());
    for (int c = 0; c < stato->righe.fieldCount(); ++c)
        for (int f = 0; f < rpt.fields().count(); ++f)
            if (rpt.fields().at(f).name.compare(stato->righe.field(c).name(), Qt::CaseInsensitive) == 0) {
                stato->campi.push_back(f);
                break;
            }

    rpt.setStartHandler([stato](report::Report& r) {
        if (stato->righe.recordCount() > 0)
            stato->righe.moveFirst();
        stato->copiati = campiCopiati(r, stato->campi);
    });
    auto leggi = [stato](report::Report& r, bool& eof) {
        db::Recordset& righe = stato->righe;
        if (righe.eof()) {
            // Freed while the run laid its pages out, it would have taken
            // the allocator from the run at every row.
            core::freeAside(std::move(stato->resti));
            return;
        }
        eof = false;
        copiaRiga(righe, stato->copiati, r);
    };
    // It sets the fields and nothing else.
    rpt.setFetchData(leggi, report::Report::FetchScope::FieldsOnly);

    // A year's documents are laid out in ranges side by side: each range reads
    // the rows through a cursor of its own, made on its own thread from the
    // probe, which nothing moves while the ranges run.
    report::Report::RowAccess accesso;
    accesso.count = stato->sonda.recordCount();
    accesso.value = [stato](int riga, const QString& nome) -> std::optional<core::Variant> {
        const int colonna = stato->sonda.fieldIndex(nome);
        if (colonna < 0 || riga < 0 || riga >= stato->sonda.recordCount())
            return std::nullopt;
        stato->sonda.setAbsolutePosition(riga + 1);
        return stato->sonda.currentRow().value(colonna);
    };
    accesso.from = [stato](const report::Report& run, int prima) -> report::Report::FetchHandler {
        struct Cursore {
            db::Recordset righe;
            bool aperto = false;
            Copiati copiati;
        };
        auto cursore = std::make_shared<Cursore>();
        cursore->copiati = campiCopiati(run, stato->campi);
        return [stato, cursore, prima](report::Report& r, bool& eof) {
            db::Recordset& righe = cursore->righe;
            if (!cursore->aperto) {
                righe = stato->sonda.clone();
                cursore->aperto = true;
                if (prima >= righe.recordCount())
                    return;
                righe.setAbsolutePosition(prima + 1);
            }
            if (righe.eof())
                return;
            eof = false;
            copiaRiga(righe, cursore->copiati, r);
            // The last range has read the last row: nothing else touches
            // what the rows were built from while the ranges run.
            if (righe.eof())
                core::freeAside(std::move(stato->resti));
        };
    };
    rpt.setRowAccess(std::move(accesso));
}
