#pragma once
// The lookup tests' fixture: a demo copy opened as ADMIN with the program folder in a temporary
// folder, and, when a test asks, the default masks file written there and used by the engine.
#include "data/DB_Dll.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/MascarasConsulta.h"
#include "startup/Configuracion.h"
#include "support/CarpetaTemporal.h"
#include "support/EstadoLimpio.h"
#include "support/ProgramaDemo.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

class BaseConsultas : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        estado.entorno.Poner("FONDERO_CARPETA", carpeta.Ruta());
        ASSERT_TRUE(AbrirDemo("ADMIN"));
    }
    // The engine reads the default masks from the temporary program folder.
    void UsarMascaras() {
        gConsultas().gUsarMascarasConsultas = true;
        gConsultas().gRutaMascaraConsultas = carpeta.Archivo("consultas.vkz");
        MascarasConsultaPorDefecto();
    }
    static void Ejecutar(const QString& s) {
        gDbPrincipal().Cnn().Execute(s);
        CfgCacheDescartar();
    }

    // The list dialog's column titles, and the texts of one column in list order.
    static QStringList Titulos(const Lib_FrmCons3& f) {
        QStringList r;
        for (int i = 0; i < f.ListView1->columnCount(); ++i) r << f.ListView1->headerItem()->text(i);
        return r;
    }
    static QStringList Columna(const Lib_FrmCons3& f, int c) {
        QStringList r;
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i) r << f.ListView1->topLevelItem(i)->text(c);
        return r;
    }

    EstadoLimpio estado;
    BaseDemoTemporal demo;
    CarpetaTemporal carpeta;
};
