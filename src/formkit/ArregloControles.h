#pragma once
// A control array of text boxes, as data-entry forms keep their header fields: each element
// has the array's name as objectName, its own Index (gaps allowed) and a DataField naming
// the column it stands for. Code finds a field by its column name.
#include <QList>
#include <QPointer>
#include <QString>
#include <map>

class QLineEdit;
class QWidget;

class ArregloControles {
public:
    explicit ArregloControles(const QString& nombre = QStringLiteral("txtFields"));

    // The elements of a form named `nombre` (compared without regard to case).
    static ArregloControles DeForma(const QWidget* forma, const QString& nombre = QStringLiteral("txtFields"));

    // Makes the box an element: objectName, Index and (when given) DataField.
    QLineEdit* Agregar(int indice, QLineEdit* caja, const QString& dataField = QString());

    const QString& Nombre() const { return nombre_; }
    QLineEdit* Item(int indice) const;  // nullptr when the index has no element
    QLineEdit* operator()(int indice) const { return Item(indice); }
    bool Existe(int indice) const { return Item(indice) != nullptr; }
    int LBound() const;  // 0 and -1 for an empty array
    int UBound() const;
    int Count() const;
    QList<int> Indices() const;  // ascending

    // The first element, in index order, whose DataField is the column (case and surrounding
    // blanks ignored); nullptr when none.
    QLineEdit* PorCampo(const QString& columna) const;

private:
    QString nombre_;
    std::map<int, QPointer<QLineEdit>> elementos_;
};
