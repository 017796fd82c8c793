#include "printing/finclsTarvix.h"

#include "common/comDataBase.h"
#include "common/comUtility.h"
#include "platform/core/Error.h"
#include "platform/core/Chunks.h"
#include "platform/core/Format.h"
#include "platform/database/Connection.h"
#include "platform/database/Field.h"
#include "printing/finarpFatBase.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QVector>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

const QString kNote = QStringLiteral("Note");
constexpr int kNoteMax = 1024;

[[noreturn]] void rifiuta(const QString& descrizione)
{
    throw core::Error(31001, descrizione, finclsTarvix::kSorgente);
}

QString testo(const db::Recordset& rs, const QString& colonna)
{
    return NzStr(rs.value(colonna), QString());
}

bool vero(const core::Variant& v)
{
    return !v.isEmptyOrNull() && v.toBool();
}

QString nomeTipo(std::int32_t docType)
{
    switch (docType) {
    case 0: return QStringLiteral("Fattura");
    case 1: return QStringLiteral("Nota di Credito");
    default: return QStringLiteral("Pro Forma");
    }
}

// Layout bytes as stored: bytes, or the layout's text in a memo written as text.
QByteArray bytesModello(const core::Variant& v)
{
    return v.isBytes() ? v.toBytes() : v.toString().toUtf8();
}

// Formats values as core::format does, each distinct number or date once:
// a year's documents repeat the same amounts and dates over and over.
class Formato {
public:
    explicit Formato(QString pattern) : m_pattern(std::move(pattern)) {}
    QString operator()(const core::Variant& v)
    {
        std::uint64_t bits = 0;
        double d = 0;
        switch (v.type()) {
        case core::VarType::Currency: bits = static_cast<std::uint64_t>(v.toCurrency().raw()); break;
        case core::VarType::Integer:
        case core::VarType::Long:
        case core::VarType::Byte: bits = static_cast<std::uint64_t>(v.toInt64()); break;
        case core::VarType::Double: d = v.toDouble(); std::memcpy(&bits, &d, sizeof d); break;
        case core::VarType::Date: d = v.toDateSerial(); std::memcpy(&bits, &d, sizeof d); break;
        default: return core::format(v, m_pattern);
        }
        const std::pair<int, std::uint64_t> key{static_cast<int>(v.type()), bits};
        const auto it = m_noti.constFind(key);
        if (it != m_noti.constEnd())
            return *it;
        if (m_noti.size() >= 100000)
            m_noti.clear();
        const QString testo = core::format(v, m_pattern);
        m_noti.insert(key, testo);
        return testo;
    }

private:
    QString m_pattern;
    QHash<std::pair<int, std::uint64_t>, QString> m_noti;
};

// The formats of one print: amounts, quantities, dates.
struct Formati {
    Formato importo;
    Formato quantita;
    Formato data{QStringLiteral("Short Date")};
};

// Reads the current row of a query by column position, each column found by
// name once per query instead of at every read. A column the query lacks is
// refused when it is read, with the data layer's own error, so a document
// that never needs it still prints. A copy reads on another thread: it holds
// rows, not the recordset.
class Lettore {
public:
    Lettore(const db::Recordset& rs, std::initializer_list<const char*> nomi)
    {
        for (const char* nome : nomi)
            aggiungi(rs, QString::fromLatin1(nome));
    }
    // One more column, read as the next position.
    void aggiungi(const db::Recordset& rs, const QString& nome)
    {
        const int indice = rs.fieldIndex(nome);
        m_indici.push_back(indice);
        std::exception_ptr manca;
        if (indice < 0) {
            try {
                (void)rs.field(nome); // the data layer's ItemNotFound
            } catch (...) {
                manca = std::current_exception();
            }
        }
        m_mancanti.push_back(manca);
    }
    // Reads `riga` (a row of the recordset) from now on.
    void leggi(db::RowHandle riga) { m_riga = std::move(riga); }
    const core::Variant& operator[](int colonna) const
    {
        const auto c = static_cast<std::size_t>(colonna);
        if (m_indici[c] < 0)
            std::rethrow_exception(m_mancanti[c]);
        return m_riga.value(m_indici[c]);
    }
    QString testo(int colonna) const { return NzStr((*this)[colonna], QString()); }
    // The same text as a print value: the query's own value when it is text.
    core::Variant valoreTesto(int colonna) const
    {
        const core::Variant& v = (*this)[colonna];
        return v.isString() ? v : core::Variant(QString());
    }
    double numero(int colonna) const { return NzNum((*this)[colonna], 0.0); }

private:
    std::vector<int> m_indici;
    std::vector<std::exception_ptr> m_mancanti;
    db::RowHandle m_riga;
};

// The columns of the documents' query the engine reads.
enum ColonnaDocumento {
    dFatId, dPagamento, dNumero, dPrefisso, dData, dTipo, dDescrizione,
    dCliNome, dCliIndirizzo, dCliCap, dCliLocalita, dCliProvincia, dCliPartitaIva, dCliCodiceFiscale,
    dCliBanca, dCliAbi, dCliCab, dTotSoggettivo, dRitPreDesc, dTotRitAcc, dRitAccDesc, dNote,
    dTotali // the seven totals, as kTotali
};

// The document totals: the print column, and the query's column with "fat" before it.
constexpr int kNumeroTotali = 7;
constexpr const char* kTotali[kNumeroTotali] = {"TotImporto", "TotSoggettivo", "TotImponibile", "TotImposta",
                                                "TotRitAcc",  "TotDoc",        "TotNetto"};

Lettore lettoreDocumenti(const db::Recordset& rs)
{
    Lettore doc(rs, {"fatid", "fatCliForPag", "fatNo", "fatPrefisso", "fatData", "fatTipo", "fatDescrizione", "cliNome",
                     "cliIndirizzo", "cliCAP", "cliLocalita", "cliProvincia", "cliPartitaIva", "cliCodiceFiscale",
                     "cliBancaApp01", "cliBancaApp03", "cliBancaApp04", "fatTotSoggettivo", "fatRitPreDesc",
                     "fatTotRitAcc", "fatRitAccDesc", "fatNote"});
    for (const char* totale : kTotali)
        doc.aggiungi(rs, QStringLiteral("fat") + QLatin1String(totale));
    return doc;
}

QString numeroDocumento(const Lettore& doc)
{
    QString numero = core::format(doc[dNumero], QStringLiteral("#"));
    const QString serie = doc.testo(dPrefisso);
    if (!serie.isEmpty())
        numero += QLatin1Char('/') + serie;
    return numero;
}

// The print columns by position, found once per print.
struct ColonneStampa {
    explicit ColonneStampa(const db::Recordset& rs);
    int fatId;
    std::array<int, 13> intestazione{}; // 1 .. 12
    int numDoc, dataDoc, tipoDoc, descrizioneDocumento;
    int cliNome, cliIndirizzo, cliLocalita, cliPartitaIva, cliCodiceFiscale, cliPagamento, cliBanca, cliAbi, cliCab;
    int intSog, intRitAcc, note;
    std::array<int, kNumeroTotali> totali{};
    // Each VAT row: code, description, amount, taxable, tax, surcharge, withholding, total, net.
    std::array<std::array<int, 9>, finclsTarvix::kRigheIva> iva{};
    int quantita, descrizione, unitario, riga, codIva;
};

int colonna(const db::Recordset& rs, const QString& nome)
{
    return rs.field(nome).index();
}

ColonneStampa::ColonneStampa(const db::Recordset& rs)
    : fatId(colonna(rs, QStringLiteral("fatId"))), numDoc(colonna(rs, QStringLiteral("NumDoc"))),
      dataDoc(colonna(rs, QStringLiteral("DataDoc"))), tipoDoc(colonna(rs, QStringLiteral("TipoDoc"))),
      descrizioneDocumento(colonna(rs, QStringLiteral("DescrizioneDocumento"))),
      cliNome(colonna(rs, QStringLiteral("Cliente_Nome"))), cliIndirizzo(colonna(rs, QStringLiteral("Cliente_Indirizzo"))),
      cliLocalita(colonna(rs, QStringLiteral("Cliente_Localita"))),
      cliPartitaIva(colonna(rs, QStringLiteral("Cliente_PartitaIVA"))),
      cliCodiceFiscale(colonna(rs, QStringLiteral("Cliente_CodiceFiscale"))),
      cliPagamento(colonna(rs, QStringLiteral("Cliente_Pagamento"))),
      cliBanca(colonna(rs, QStringLiteral("Cliente_BancaAppoggio"))), cliAbi(colonna(rs, QStringLiteral("Cliente_ABI"))),
      cliCab(colonna(rs, QStringLiteral("Cliente_CAB"))), intSog(colonna(rs, QStringLiteral("IntSog"))),
      intRitAcc(colonna(rs, QStringLiteral("IntRitAcc"))), note(colonna(rs, kNote)),
      quantita(colonna(rs, QStringLiteral("Quantita"))), descrizione(colonna(rs, QStringLiteral("Descrizione"))),
      unitario(colonna(rs, QStringLiteral("ImportoUnitario"))), riga(colonna(rs, QStringLiteral("ImportoRiga"))),
      codIva(colonna(rs, QStringLiteral("CodIVA")))
{
    intestazione[0] = -1;
    for (int i = 1; i <= 12; ++i)
        intestazione[static_cast<std::size_t>(i)] = colonna(rs, QStringLiteral("Intestazione%1").arg(i));
    for (int t = 0; t < kNumeroTotali; ++t)
        totali[static_cast<std::size_t>(t)] = colonna(rs, QString::fromLatin1(kTotali[t]));
    const char* const nomiIva[] = {"CIva", "DescrizioneIva", "Importo", "Imponibile", "Iva", "RitPre", "RitAcc", "Totale", "Netto"};
    for (std::size_t n = 0; n < iva.size(); ++n)
        for (std::size_t k = 0; k < 9; ++k)
            iva[n][k] = colonna(rs, QString::fromLatin1(nomiIva[k]) + QString::number(n + 1));
}

// What the section's print settings give every document: the heading and
// footer lines (into `intestazioni`) and the logo.
struct Impostazioni {
    std::int32_t tipoLogo = -1;
    QImage logo;
};

Impostazioni leggiImpostazioni(const db::Connection& cn, const QString& sez, std::array<QString, 13>& intestazioni)
{
    db::Recordset rsMod;
    rsMod.open(QStringLiteral("SELECT * FROM SezioniModelli WHERE sezId=") + sez, cn, db::CursorType::ForwardOnly,
               db::LockType::ReadOnly);
    if (rsMod.eof())
        rifiuta(QStringLiteral("Mancano le impostazioni di stampa del professionista (intestazione, piede e logo): "
                               "aprire la scheda del professionista e salvarla, poi ripetere la stampa."));
    Impostazioni imp;
    imp.tipoLogo = rsMod.value(QStringLiteral("modFatIntTipo")).isEmptyOrNull()
                       ? -1
                       : rsMod.value(QStringLiteral("modFatIntTipo")).toLong();
    const bool conIntestazione = vero(rsMod.value(QStringLiteral("modFatInt")));
    const bool conPiede = vero(rsMod.value(QStringLiteral("modFatPie")));
    for (auto& t : intestazioni)
        t.clear();
    if (imp.tipoLogo == 2) {
        intestazioni[1] = testo(rsMod, QStringLiteral("modFatInt05"));
        intestazioni[2] = testo(rsMod, QStringLiteral("modFatInt06"));
    }
    for (int i = 0; i < 4 && conIntestazione; ++i)
        intestazioni[3 + i] = testo(rsMod, QStringLiteral("modFatInt0%1").arg(i + 1));
    for (int i = 0; i < 6 && conPiede; ++i)
        intestazioni[7 + i] = testo(rsMod, QStringLiteral("modFatPie0%1").arg(i + 1));
    if (imp.tipoLogo == 1) {
        const core::Variant bytes = rsMod.value(QStringLiteral("modFatIntLogo"));
        if (!bytes.isEmptyOrNull())
            imp.logo = QImage::fromData(bytes.toBytes());
    }
    rsMod.close();
    return imp;
}

// The layout assigned to the section for the kind (the first row decides),
// loaded into a report before any row is written, so a broken layout leaves
// nothing half done.
report::Report caricaModello(const db::Connection& cn, const QString& sez, std::int32_t docType, QByteArray& layout)
{
    db::Recordset rsLay;
    rsLay.open(QStringLiteral("SELECT finRel.*, finData.* FROM finRel INNER JOIN finData ON finRel.fnrfinId = finData.finId ")
                   + QStringLiteral(" WHERE finRel.sezId=") + sez + QStringLiteral(" AND finRel.fnrDocType=")
                   + QString::number(docType),
               cn, db::CursorType::ForwardOnly, db::LockType::ReadOnly);
    if (rsLay.eof())
        rifiuta(QStringLiteral("Nessun modello di stampa è associato ai documenti di tipo \"%1\" del professionista: "
                               "associarne uno nella scheda del professionista (Associazione modelli).")
                    .arg(nomeTipo(docType)));
    layout = bytesModello(rsLay.value(QStringLiteral("finLay")));
    const QString nomeModello = testo(rsLay, QStringLiteral("finNome"));
    rsLay.close();
    report::Report rpt = finarpFatBase::Nuovo();
    try {
        rpt.loadLayout(layout);
    } catch (const core::Error& e) {
        rifiuta(QStringLiteral("Il modello di stampa \"%1\" non è leggibile (%2): sceglierne un altro nella scheda del "
                               "professionista.")
                    .arg(nomeModello, e.description()));
    }
    return rpt;
}

// Payment terms by id, each read once however many documents name it.
class Pagamenti {
public:
    explicit Pagamenti(const db::Connection& cn) : m_cn(cn) {}
    QString descrizione(const core::Variant& pagId)
    {
        if (pagId.isEmptyOrNull())
            return {};
        const double numero = NzNum(pagId, 0.0);
        const auto it = m_noti.constFind(numero);
        if (it != m_noti.constEnd())
            return *it;
        const QString id = SqlNumber(numero);
        db::Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM Pagamenti WHERE pagId=") + id, m_cn, db::CursorType::ForwardOnly,
                db::LockType::ReadOnly);
        const QString descrizione = rs.eof() ? QString() : testo(rs, QStringLiteral("pagDescrizione"));
        m_noti.insert(numero, descrizione);
        return descrizione;
    }

private:
    const db::Connection& m_cn;
    QHash<double, QString> m_noti;
};

// A document's VAT row, as printed: code, description, amount, taxable, tax,
// surcharge, withholding, total, net (the order of ColonneStampa::iva).
using RigaIva = std::array<core::Variant, 9>;
// A detail line, as printed.
struct RigaDettaglio {
    core::Variant quantita, descrizione, unitario, totale, codiceIva;
};

// The printed documents, in print order (rows of the documents' query), and
// their ids, lowest and highest: the VAT rows and the lines are read once for
// all of them, over that range.
struct Documenti {
    std::vector<db::RowHandle> elenco;
    QSet<std::int64_t> ids;
    std::int64_t primo = 0, ultimo = -1;
};

Documenti leggiDocumenti(db::Recordset& rsDoc, Lettore& doc)
{
    Documenti docs;
    for (; !rsDoc.eof(); rsDoc.moveNext()) {
        docs.elenco.push_back(rsDoc.currentRow());
        doc.leggi(docs.elenco.back());
        const std::int64_t id = doc[dFatId].toInt64();
        docs.primo = docs.ids.isEmpty() ? id : std::min(docs.primo, id);
        docs.ultimo = docs.ids.isEmpty() ? id : std::max(docs.ultimo, id);
        docs.ids.insert(id);
    }
    return docs;
}

template <typename Riga>
using PerDocumento = QHash<std::int64_t, std::vector<Riga>>;

// The VAT rows of the printed documents with ids from `da` to `a`, by
// document, each document's rows by code.
PerDocumento<RigaIva> leggiIva(const db::Connection& cn, const Documenti& docs, Formato& formato, std::int64_t da,
                               std::int64_t a)
{
    PerDocumento<RigaIva> out;
    if (docs.ids.isEmpty() || da > a)
        return out;
    db::Recordset rs;
    // Only the columns printed: the rows of a year are read at once.
    rs.open(QStringLiteral("SELECT fcifatId, FattureIva.fciCodiceIva, cdiDescrizione, fciImporto, fciImponibile,"
                           " fciImposta, fciSoggettivo, fciRit01, fciTotRiga")
                + QStringLiteral(" FROM FattureIva INNER JOIN CodiciIVA ON FattureIva.fciCodiceIva = CodiciIVA.cdiCodice")
                + QStringLiteral(" WHERE fcifatId BETWEEN %1 AND %2").arg(da).arg(a)
                + QStringLiteral(" ORDER BY fcifatId, FattureIva.fciCodiceIva"),
            cn, db::CursorType::ForwardOnly, db::LockType::ReadOnly);
    enum { cFatId, cCodice, cDescrizione, cImporto, cImponibile, cImposta, cSoggettivo, cRitenuta, cTotale };
    Lettore r(rs, {"fcifatId", "fciCodiceIva", "cdiDescrizione", "fciImporto", "fciImponibile", "fciImposta",
                   "fciSoggettivo", "fciRit01", "fciTotRiga"});
    auto importo = [&](double v) { return core::Variant(formato(core::Variant(v))); };
    for (; !rs.eof(); rs.moveNext()) {
        r.leggi(rs.currentRow());
        const std::int64_t fatId = r[cFatId].toInt64();
        if (!docs.ids.contains(fatId))
            continue;
        out[fatId].push_back(RigaIva{r.valoreTesto(cCodice), r.valoreTesto(cDescrizione), importo(r.numero(cImporto)),
                                     importo(r.numero(cImponibile)), importo(r.numero(cImposta)),
                                     importo(r.numero(cSoggettivo)), importo(r.numero(cRitenuta)),
                                     importo(r.numero(cTotale)), importo(r.numero(cTotale) - r.numero(cRitenuta))});
    }
    return out;
}

// The detail lines of the printed documents with ids from `da` to `a`, by
// document, in the order they were entered.
PerDocumento<RigaDettaglio> leggiRighe(const db::Connection& cn, const Documenti& docs, Formati& formati,
                                       std::int64_t da, std::int64_t a)
{
    PerDocumento<RigaDettaglio> out;
    if (docs.ids.isEmpty() || da > a)
        return out;
    db::Recordset rs;
    rs.open(QStringLiteral("SELECT fdtfatId, fdtQuanti, fdtDescrizione, fdtImporto, fdtTotRiga, fdtCodiceIVA"
                           " FROM FattureDettaglio WHERE fdtfatId BETWEEN %1 AND %2 ORDER BY fdtfatId, fdtId")
                .arg(da)
                .arg(a),
            cn, db::CursorType::ForwardOnly, db::LockType::ReadOnly);
    enum { cFatId, cQuantita, cDescrizione, cImporto, cTotale, cCodiceIva };
    Lettore r(rs, {"fdtfatId", "fdtQuanti", "fdtDescrizione", "fdtImporto", "fdtTotRiga", "fdtCodiceIVA"});
    for (; !rs.eof(); rs.moveNext()) {
        r.leggi(rs.currentRow());
        const std::int64_t fatId = r[cFatId].toInt64();
        if (!docs.ids.contains(fatId))
            continue;
        out[fatId].push_back(RigaDettaglio{formati.quantita(core::Variant(r.numero(cQuantita))), r.valoreTesto(cDescrizione),
                                           formati.importo(core::Variant(r.numero(cImporto))),
                                           formati.importo(core::Variant(r.numero(cTotale))), r.valoreTesto(cCodiceIva)});
    }
    return out;
}

// The threads a year's print works on side by side.
std::size_t processori()
{
    return core::processors();
}

// Where the lines and VAT rows of the printed documents are cut, by document
// id, into parts of about as many documents each: the first id of every part
// after the first. A part but the first needs a connection and a thread of
// its own, so a few documents make one part, read at once.
std::vector<std::int64_t> confiniParti(const Documenti& docs)
{
    constexpr qsizetype kPerParte = 32;
    const qsizetype parti = std::clamp<qsizetype>(docs.ids.size() / kPerParte, 1, processori());
    std::vector<std::int64_t> ids(docs.ids.begin(), docs.ids.end());
    std::sort(ids.begin(), ids.end());
    std::vector<std::int64_t> confini;
    for (qsizetype p = 1; p < parti; ++p)
        confini.push_back(ids[static_cast<std::size_t>(ids.size() * p / parti)]);
    return confini;
}

// The lines and VAT rows of the printed documents, as their parts were read:
// each part keeps its own, so nothing is copied from one table to another.
struct Letture {
    struct Parte {
        PerDocumento<RigaDettaglio> righe;
        PerDocumento<RigaIva> iva;
    };
    std::vector<std::int64_t> confini; // as confiniParti gives them
    std::vector<Parte> parti;          // one more than the bounds

    // The ids part p reads, first and last.
    std::pair<std::int64_t, std::int64_t> estremi(std::size_t p, const Documenti& docs) const
    {
        return {p == 0 ? docs.primo : confini[p - 1], p < confini.size() ? confini[p] - 1 : docs.ultimo};
    }
    const Parte& di(std::int64_t fatId) const
    {
        const auto dopo = std::upper_bound(confini.begin(), confini.end(), fatId);
        return parti[static_cast<std::size_t>(dopo - confini.begin())];
    }
};

// Writes a document's own fields (number, date, client, totals, notes) into
// its print row. Gives the document's kind (-1 when it has none).
std::int32_t campiTestata(const Lettore& doc, const ColonneStampa& col, QVector<core::Variant>& riga,
                          const QString& numero, const QString& data, const QString& pagamento, Formato& importo)
{
    static const core::Variant tipi[] = {QStringLiteral("Fattura N\u00B0"), QStringLiteral("Nota di credito N\u00B0"),
                                         QStringLiteral("Pro Forma")};
    riga[col.numDoc] = numero;
    riga[col.dataDoc] = data;
    const core::Variant& tipo = doc[dTipo];
    const std::int32_t fatTipo = tipo.isEmptyOrNull() ? -1 : tipo.toLong();
    riga[col.tipoDoc] = tipi[fatTipo == 0 ? 0 : fatTipo == 1 ? 1 : 2];
    riga[col.descrizioneDocumento] = doc.valoreTesto(dDescrizione);
    riga[col.cliNome] = doc.valoreTesto(dCliNome);
    riga[col.cliIndirizzo] = doc.valoreTesto(dCliIndirizzo);
    riga[col.cliLocalita] = (doc.testo(dCliCap) + QLatin1Char(' ') + doc.testo(dCliLocalita) + QLatin1Char(' ')
                             + doc.testo(dCliProvincia))
                                .trimmed();
    riga[col.cliPartitaIva] = doc.valoreTesto(dCliPartitaIva);
    riga[col.cliCodiceFiscale] = doc.valoreTesto(dCliCodiceFiscale);
    riga[col.cliPagamento] = pagamento;
    riga[col.cliBanca] = doc.valoreTesto(dCliBanca);
    riga[col.cliAbi] = doc.valoreTesto(dCliAbi);
    riga[col.cliCab] = doc.valoreTesto(dCliCab);
    // A surcharge or a withholding is headed by its description, or by its
    // name when it has none; an amount of nought is not headed at all.
    auto intestazione = [&](int totale, int descrizione, const QString& nome) {
        if (doc.numero(totale) == 0)
            return QString();
        const QString testo = doc.testo(descrizione);
        return testo.isEmpty() ? nome : testo;
    };
    riga[col.intSog] = intestazione(dTotSoggettivo, dRitPreDesc, QStringLiteral("Soggettivo"));
    riga[col.intRitAcc] = intestazione(dTotRitAcc, dRitAccDesc, QStringLiteral("Ritenuta d'acconto"));
    for (int t = 0; t < kNumeroTotali; ++t)
        riga[col.totali[static_cast<std::size_t>(t)]] = importo(doc[dTotali + t]);
    riga[col.note] = doc.testo(dNote).left(kNoteMax);
    return fatTipo;
}

// The VAT summary, by code: the same for every line of the document; the
// slots it does not use are Null. `usate`: the slots the row holds from the
// document before, and then from this one.
void campiIva(const std::vector<RigaIva>& righe, const ColonneStampa& col, QVector<core::Variant>& riga,
              std::size_t& usate, std::int32_t tipo, const QString& numero, const QString& data)
{
    if (righe.size() > static_cast<std::size_t>(finclsTarvix::kRigheIva))
        rifiuta(QStringLiteral("Il documento %1 del %2 ha %3 aliquote IVA nel riepilogo, ma il modello di stampa "
                               "ne può mostrare al massimo %4: la stampa non è stata eseguita.")
                    .arg(numero.isEmpty() ? nomeTipo(tipo) : numero, data)
                    .arg(righe.size())
                    .arg(finclsTarvix::kRigheIva));
    for (std::size_t n = 0; n < std::max(righe.size(), usate); ++n)
        for (std::size_t k = 0; k < 9; ++k)
            riga[col.iva[n][k]] = n < righe.size() ? righe[n][k] : core::Variant::null();
    usate = righe.size();
}

// What building the print rows reads: the same for every piece of the documents.
struct Sorgente {
    const Documenti& docs;
    const std::vector<QString>& pagamenti; // by document, in print order
    const Lettore& doc;
    const ColonneStampa& col;
    const QVector<core::Variant>& modello; // the heading and footer lines, the rest Null
    const Letture& letture;
    const QString& fmtImporti;
    const QString& fmtQuantita;
};

// The print rows of documents [da, a) of the print order.
struct Pezzo {
    std::size_t da = 0, a = 0;
    std::vector<QVector<core::Variant>> righe;
};

// One print row per detail line, in the order the lines were entered: the
// document's fields are written once into the row, and each line adds a copy
// of it with the line's own fields. `avanza` hears of every document.
template <typename Avanza>
void costruisci(const Sorgente& s, Pezzo& pezzo, Avanza&& avanza)
{
    static const std::vector<RigaIva> nessunaIva;
    static const std::vector<RigaDettaglio> nessunaRiga;
    Lettore doc = s.doc;
    Formati formati{Formato(s.fmtImporti), Formato(s.fmtQuantita)};
    const ColonneStampa& col = s.col;
    QVector<core::Variant> riga = s.modello;
    std::size_t ivaUsate = 0;
    for (std::size_t d = pezzo.da; d < pezzo.a; ++d) {
        doc.leggi(s.docs.elenco[d]);
        const core::Variant& fatId = doc[dFatId];
        const QString numero = numeroDocumento(doc);
        const QString data = formati.data(doc[dData]);
        const std::int32_t tipo = campiTestata(doc, col, riga, numero, data, s.pagamenti[d], formati.importo);
        avanza();
        const std::int64_t id = fatId.toInt64();
        const Letture::Parte& parte = s.letture.di(id);
        const auto i = parte.iva.constFind(id);
        campiIva(i == parte.iva.constEnd() ? nessunaIva : *i, col, riga, ivaUsate, tipo, numero, data);
        riga[col.fatId] = fatId;
        const auto r = parte.righe.constFind(id);
        for (const RigaDettaglio& linea : r == parte.righe.constEnd() ? nessunaRiga : *r) {
            riga[col.quantita] = linea.quantita;
            riga[col.descrizione] = linea.descrizione;
            riga[col.unitario] = linea.unitario;
            riga[col.riga] = linea.totale;
            riga[col.codIva] = linea.codiceIva;
            pezzo.righe.push_back(riga);
        }
    }
}

// The print rows of every document, in print order. A year's documents are
// built in pieces on threads of their own; this thread builds the first and
// tells `progress` of every document built, so the window keeps painting and
// its stop is heard. An error is the one of the first document in order that
// meets it, as building them in turn gives.
std::vector<QVector<core::Variant>> righeStampa(const Sorgente& s, const report::ProgressHandler& progress)
{
    constexpr std::size_t kDocumentiPerPezzo = 256;
    const std::size_t n = s.docs.elenco.size();
    const std::size_t pezzi =
        std::clamp<std::size_t>(n / kDocumentiPerPezzo, 1, processori());
    std::vector<Pezzo> pz(pezzi);
    const std::size_t misura = (n + pezzi - 1) / pezzi;
    for (std::size_t p = 0; p < pezzi; ++p) {
        pz[p].da = std::min(n, p * misura);
        pz[p].a = std::min(n, pz[p].da + misura);
    }

    std::atomic<int> letti{0};
    std::atomic<bool> basta{false};
    struct Fermato {};
    core::runInChunks(
        pezzi,
        [&](std::size_t p, bool qui) {
            if (qui) {
                costruisci(s, pz[p], [&] {
                    report::reportProgress(progress, {report::Progress::Stage::Paginating, ++letti, 0, 0});
                });
                return;
            }
            try {
                costruisci(s, pz[p], [&] {
                    if (basta.load(std::memory_order_relaxed))
                        throw Fermato{};
                    letti.fetch_add(1, std::memory_order_relaxed);
                });
            } catch (const Fermato&) {
                // Stopped: the rows are not used.
            }
        },
        [&] { report::reportProgress(progress, {report::Progress::Stage::Paginating, letti.load(), 0, 0}); }, basta);

    std::size_t totale = 0;
    for (const Pezzo& pezzo : pz)
        totale += pezzo.righe.size();
    std::vector<QVector<core::Variant>> righe;
    righe.reserve(totale);
    for (Pezzo& pezzo : pz)
        std::move(pezzo.righe.begin(), pezzo.righe.end(), std::back_inserter(righe));
    return righe;
}

} // namespace

finclsTarvix::finclsTarvix() : Campi(finclsCampi::Catalogo())
{
    rsStampa.appendField(db::FieldDefinition{QStringLiteral("fatId"), db::DataType::Integer, 0, true});
    // Long text columns: the catalogue length is the defined size the designer
    // and the layouts go by, but a longer stored text still prints whole.
    for (const finclsCampo& campo : Campi)
        rsStampa.appendField(db::FieldDefinition{campo.Nome(), db::DataType::LongVarWChar, campo.Lunghezza(), true});
}

report::Report finclsTarvix::Start(std::int32_t sezId, std::int32_t docType, const QString& sConn, const QString& sSQL,
                                   const QString& sFmtImporti, const QString& sFmtQuantita,
                                   const report::ProgressHandler& progress)
{
    db::Connection cn;
    cn.open(sConn, QString(), QString());
    const QString sez = QString::number(sezId);
    const Impostazioni imp = leggiImpostazioni(cn, sez, m_intestazioni);
    report::Report rpt = caricaModello(cn, sez, docType, m_layout);

    rsStampa.openFabricated();
    const ColonneStampa col(rsStampa);
    db::Recordset rsDoc;
    rsDoc.open(sSQL, cn, db::CursorType::ForwardOnly, db::LockType::ReadOnly);
    Lettore doc = lettoreDocumenti(rsDoc);
    Documenti docs = leggiDocumenti(rsDoc, doc);
    rsDoc.close();
    // The lines and the VAT rows are read in parts by document id: the later
    // parts on connections and threads of their own while this one reads the
    // first, and hears the progress window while it waits for the others.
    Letture letture;
    letture.confini = confiniParti(docs);
    letture.parti.resize(letture.confini.size() + 1);
    std::atomic<bool> basta{false};
    core::runInChunks(
        letture.parti.size(),
        [&](std::size_t p, bool qui) {
            const auto [da, a] = letture.estremi(p, docs);
            Formati propri{Formato(sFmtImporti), Formato(sFmtQuantita)};
            db::Connection propria;
            if (!qui)
                propria.open(sConn, QString(), QString());
            const db::Connection& connessione = qui ? cn : propria;
            Letture::Parte& parte = letture.parti[p];
            parte.righe = leggiRighe(connessione, docs, propri, da, a);
            parte.iva = leggiIva(connessione, docs, propri.importo, da, a);
        },
        [&] { report::reportProgress(progress, {report::Progress::Stage::Paginating, 0, 0, 0}); }, basta);

    QVector<core::Variant> modello(rsStampa.fieldCount(), core::Variant::null());
    for (int i = 1; i <= 12; ++i)
        modello[col.intestazione[static_cast<std::size_t>(i)]] = m_intestazioni[static_cast<std::size_t>(i)];
    // Payment terms are read here, each once: the pieces of the print do not
    // share this connection.
    std::vector<QString> pagamenti;
    pagamenti.reserve(docs.elenco.size());
    Pagamenti letti(cn);
    for (const db::RowHandle& documento : docs.elenco) {
        doc.leggi(documento);
        pagamenti.push_back(letti.descrizione(doc[dPagamento]));
    }
    const Sorgente sorgente{docs, pagamenti, doc, col, modello, letture, sFmtImporti, sFmtQuantita};
    rsStampa.appendRows(righeStampa(sorgente, progress));
    // What the rows were built from goes with the report's first run: a
    // year's documents and lines take a moment to free.
    std::shared_ptr<void> resti;
    try {
        resti = std::make_shared<std::tuple<Documenti, Letture>>(std::move(docs), std::move(letture));
    } catch (const std::bad_alloc&) {
        // Freed here instead.
    }

    if (rsStampa.recordCount() == 0)
        rifiuta(QStringLiteral("Nessun documento da stampare: il documento non ha righe di dettaglio o non ha un "
                               "cliente."));
    rsStampa.moveFirst();

    finarpFatBase::Apri(rpt, rsStampa, std::move(resti));
    if (imp.tipoLogo == 1)
        rpt.setPicture(imp.logo);
    cn.close();
    return rpt;
}
