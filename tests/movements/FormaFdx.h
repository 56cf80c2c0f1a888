#pragma once
// The main form loaded on a copy of the demo database as the program loads it (the suite's
// command line, user ADMIN on cash box 2), with scripted dialogs and the computer's clock pinned.
#include "movements/FrmFdx.h"

#include "demo/BaseDemo.h"
#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/Ini.h"
#include "platform/Reloj.h"
#include "platform/Texto1252.h"
#include "startup/ContextoUsuario.h"
#include "startup/IniEstacion.h"
#include "startup/Inicio.h"
#include "startup/Lanzador.h"
#include "startup/frmAcceso.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"
#include "support/ProgramaDemo.h"
#include "toolbar/UtilQuim.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {
const QDateTime kAhoraPc(QDate(2001, 2, 3), QTime(10, 0));

class FormaFdx : public ::testing::Test {
protected:
    // A query's rows, each as its values joined by "|".
    static QStringList FilasComoTexto(const QString& sql) {
        QStringList r;
        auto rs = gDbPrincipal().Cnn().ExecuteRecordset(sql);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList v;
            for (int i = 0; i < rs->Fields().Count(); ++i) v << rs->Valor(i).toString();
            r << v.join('|');
        }
        return r;
    }
    void SetUp() override {
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        PrepararCarpetaPrograma(estado.entorno, programa);
        // The computer's clock differs from the server's, so the two dates can be told apart.
        Reloj::InstalarAhora([] { return kAhoraPc; });
        // The program's command line, as the suite's menu passes it.
        ASSERT_TRUE(ConectarDemo("ADMIN", "admin", "2"));
    }
    void TearDown() override { forma.reset(); }
    FrmFdx& Cargar() {
        forma = std::make_unique<FrmFdx>();
        forma->Form_Load();
        return *forma;
    }
    // Loaded and activated, as the program shows the window after the load.
    FrmFdx& Abrir() {
        FrmFdx& f = Cargar();
        f.Form_Activate();
        return f;
    }
    static void Sql(const QString& sql) { gDbPrincipal().Cnn().Execute(sql); }
    static int Contar(const QString& sql) { return gDbPrincipal().Cnn().ExecuteRecordset(sql)->Valor(0).toInt(); }
    static QString SeccionImpresion() { return gEstacion + "ImpresionFDX"; }
    static QString LeerIni(const QString& seccion) {
        return GetPrivateProfileString(seccion, "ImpresionFDX", "<nada>", "rt500mx.ini");
    }
    QStringList Clicks(FrmFdx& f) {
        QObject::connect(f.UtilQuim1, &UtilQuim::click, f.UtilQuim1, [this](const QString& k) { clicks << k; });
        return {};
    }

    // The program's own wiring, as main() makes it; everything reset at the end.
    EstadoLimpio estado{EstadoLimpio::Cableado::Programa};
    BaseDemoTemporal demo;
    CarpetaTemporal programa;
    DialogosGuion guion;
    std::unique_ptr<FrmFdx> forma;
    QStringList clicks;
};
}  // namespace
