#pragma once
// The workstation's regional settings as the platform's conversions see them.
// Tests pin them with Regional::Fijar so results do not depend on the machine.
#include <QChar>
#include <QString>

struct Regional {
    QChar decimal = u'.';        // decimal symbol
    QChar miles = u',';          // digit grouping symbol
    int digitosMoneda = 2;       // currency digits of the locale
    QString fechaCorta = QStringLiteral("dd/MM/yyyy");
    QString hora = QStringLiteral("HH:mm:ss");

    static const Regional& Actual();
    static void Fijar(const Regional& r);
};
