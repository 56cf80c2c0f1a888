#pragma once
// The distribution dialog on a copy of the demo database: the main connection open on it, two
// money decimals, business unit 1, the sequence counter at 0, and one dialog to work.
#include "costcentres/ClsCCosto.h"
#include "costcentres/forms/FrmConfirmaCCosto.h"
#include "demo/BaseDemo.h"
#include "data/DB_Dll.h"
#include "platform/FlexGrid.h"
#include "startup/ContextoUsuario.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <tuple>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class BaseDialogo : public ::testing::Test {
public:
    static inline const QString kAviso = QStringLiteral("Aviso al operador...");

protected:
    void SetUp() override {
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        estado.entorno.Poner("FONDERO_CARPETA", programa.Ruta());
        DB_Dll& db = gDbPrincipal();
        db.gServidor = QStringLiteral("sqlite");
        db.gDBName = QString::fromLatin1(BaseDemo::kPrincipal);
        db.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
        ASSERT_TRUE(db.gOpenFlag);
        gCantidadDecimales = QStringLiteral("2");
        gUnidadNegocio = QStringLiteral("   1");
        f = std::make_unique<FrmConfirmaCCosto>();
    }
    void TearDown() override {
        f.reset();
    }
    static void Sql(const QString& sql) { gDbPrincipal().Cnn().Execute(sql); }

    // The data rows of a dialog's grid, each as its five cells joined by "|".
    static QStringList Grilla(const FrmConfirmaCCosto& d) {
        QStringList filas;
        for (long r = 1; r < d.FgCCosto->Rows(); ++r) {
            QStringList celdas;
            for (long c = 0; c < d.FgCCosto->Cols(); ++c) celdas << d.FgCCosto->TextMatrix(r, c);
            filas << celdas.join(u'|');
        }
        return filas;
    }
    QStringList Grilla() const { return Grilla(*f); }
    // Rows (centre, percentage, amount) put into a dialog's grid, numbered from 1.
    using Filas = std::initializer_list<std::tuple<const char*, const char*, const char*>>;
    static void PonerFilas(FrmConfirmaCCosto& d, Filas filas) {
        FilasDistribucion r;
        int n = 0;
        for (const auto& [cc, porc, imp] : filas) {
            FilaDistribucion fila;
            fila.Linea = QString::number(++n);
            fila.CCosto = cc;
            fila.Porcentaje = porc;
            fila.Importe = imp;
            r.push_back(fila);
        }
        d.PonerFilas(r);
    }
    // The rows in the dialog of a line of 5101002 whose amount is the total.
    void Poner(const QString& total, Filas filas) {
        f->CargarCcostos("5101002", *Currency::Parse(total), QString(), QString());
        PonerFilas(*f, filas);
    }
    static void Tecla(QWidget* w, int tecla) {
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    QString UltimoTitulo() const { return guion.Mostrados().empty() ? QString() : guion.Mostrados().back().titulo; }

    EstadoLimpio estado;
    BaseDemoTemporal demo;
    CarpetaTemporal programa;
    DialogosGuion guion;
    std::unique_ptr<FrmConfirmaCCosto> f;
};
