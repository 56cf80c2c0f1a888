#pragma once
// Turning a typed or scanned code into an article of V_MA_ARTICULOS: its id, main, DUN or
// alternate barcodes, a supplier's code (directly or through a purchase list), with a quantity
// prefix ("3*code"), a lot prefix ("25Acode") and weighed-item labels read by a template.
#include "platform/Currency.h"
#include "platform/ado/Ado.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

// Resolves `Codigo` on the main connection. True when an article matched and the business-unit
// check did not refuse it; `Codigo` is then the article's IdArticulo.
// In/out: Codigo, Registro (made when empty; left open on the last query), BuscaExacto (cleared
// for codes of 3 characters or fewer), Cantidad, Importe, AvisoUnidad (1 becomes 2 when a
// mismatch is accepted). Out: Descripcion, Unidad (base unit of the last row found, cleared at
// the start), Lote. A blank code returns false and touches nothing.
// A failure of the database layer that its dialog did not resolve raises ado::AdoError.
bool BuscarArticulo(QString& Codigo, std::unique_ptr<ado::Recordset>& Registro, bool SoloLectura,
                    bool& BuscaExacto, QString& Descripcion, const QString& CuentaProveedor, QString& Unidad,
                    const QString& IdLista, double& Cantidad, Currency& Importe, QString& Lote,
                    const QString& TipoComprobante, int16_t& AvisoUnidad);

// The suite's programs for which the resolution changes, by executable name (any case): the
// article-master programs read neither the quantity nor the lot prefix; the sales and invoicing
// programs check the article's business unit. This program is none of them, so nothing is
// registered; tests register its own name to reach those paths.
void RegistrarProgramasBuscarArticulo(QStringList maestroArticulos, QStringList ventas);
