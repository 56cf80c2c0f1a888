/*
 * Holds the table of movement kinds and the lookups over it. A tree node's text finds a kind, the
 * kind's filter builds the query of its payment-mean accounts, and the values read from those
 * accounts become the footer's caption.
 */
#include "movements/TiposMovimiento.h"

namespace {
const char* const kFiltroCaja =
    "Where MedioDePago = 'EF' or MedioDePago = 'CH' or MedioDePago = 'TJ' or MedioDePago = 'DC'";
const char* const kFiltroBanco = "Where Tipovista = 'BC'";
}  // namespace

// Cash kinds filter accounts by payment means, bank kinds by view type, and the cheque deposit
// takes cheque accounts only. Two bank kinds share a picture.
const std::array<TipoMovimiento, 6> kTiposMovimiento = {{
    {"D0", "Debito Caja [E]", 1, ModoMovimiento::DebitoCaja, "D", "EQU_FDX_DebitoCaja", kFiltroCaja, false},
    {"D1", "Credito Caja [S]", 2, ModoMovimiento::CreditoCaja, "H", "EQU_FDX_CreditoCaja", kFiltroCaja, false},
    {"D2", "Deposito de Cheques", 4, ModoMovimiento::DepositoCheques, "H", "EQU_FDX_DepositoCheque",
     "Where MedioDePago = 'CH'", false},
    {"D3", "Debito Banco [E]", 6, ModoMovimiento::DebitoBanco, "D", "EQU_FDX_DebitoBanco", kFiltroBanco, true},
    {"D4", "Credito Banco [S]", 6, ModoMovimiento::CreditoBanco, "H", "EQU_FDX_CreditoBanco", kFiltroBanco, true},
    {"D5", "Emisión de Cheques", 3, ModoMovimiento::EmisionCheques, "H", "EQU_FDX_EmisionCheque", kFiltroBanco,
     true},
}};

const TipoMovimiento* TipoPorTexto(const QString& texto) {
    for (const TipoMovimiento& t : kTiposMovimiento)
        if (texto.compare(QString::fromUtf8(t.Texto), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QString ConsultaCuentasPie(const TipoMovimiento& tipo) {
    return QStringLiteral("Select * from ma_cuentas  ") + QString::fromLatin1(tipo.Filtro);
}

QString TextoPie(const QStringList& valores, bool banco) {
    QString lista;
    // Each value is put in front of the list read so far. So {"A", "B"} gives "B / A / ", ending
    // with a separator, and an empty list leaves only the prefix.
    for (const QString& v : valores) lista = v + QStringLiteral(" / ") + lista;
    return QStringLiteral(" ") + (banco ? QStringLiteral("Bancos habilitados: ") : QStringLiteral("Cptes habilitados: ")) +
           lista;
}
