#pragma once
// A code-search control on a copy of the demo database, with scripted dialogs.
#include "codesearch/BusquedaCodigo.h"

#include "data/DB_Dll.h"
#include "demo/BaseDemo.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"

#include <QComboBox>
#include <QListWidget>
#include <QLineEdit>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

class BaseBusqueda : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        control = std::make_unique<BusquedaCodigo>();
        control->gConnString = demo.Conexion();
        QObject::connect(control.get(), &BusquedaCodigo::CodigoElegido, [this] { elegidos << control->codigo; });
    }

    // Statements on the copy, straight on a connection of the test's own.
    void Sql(const QString& sql) {
        if (!cn) {
            cn = std::make_unique<ado::Connection>();
            cn->Open(demo.Conexion());
        }
        cn->Execute(sql);
    }

    // The search as the router starts it: the catalogue for the name, then the text.
    bool Buscar(const QString& tabla, const QString& texto) {
        const bool ok = control->BusquedaDisponible(tabla);
        control->Buscar = texto;
        control->Busqueda();
        return ok;
    }
    QStringList Descripciones() const {
        QStringList r;
        for (int i = 0; i < control->LstBusqueda->count(); ++i)
            r << BusquedaCodigo::DescripcionDeItem(control->LstBusqueda->item(i)->text());
        return r;
    }
    QStringList Codigos() const {
        QStringList r;
        for (int i = 0; i < control->LstBusqueda->count(); ++i)
            r << BusquedaCodigo::CodigoDeItem(control->LstBusqueda->item(i));
        return r;
    }

    EstadoLimpio estado;
    BaseDemoTemporal demo;
    DialogosGuion guion;
    std::unique_ptr<ado::Connection> cn;
    std::unique_ptr<BusquedaCodigo> control;
    QStringList elegidos;
};

}  // namespace
