#pragma once
// The client of the product-information web service: what is known about a barcode (a
// description, brand, unit, a picture) and the reference prices that commerces publish for it.
// No widget here: the article form shows what these return.
#include "platform/Currency.h"
#include "platform/Http.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// One reference price of a commerce.
struct PrecioReferencia {
    QDate priceDate;
    QString commerce;
    Currency currentPrice;
    bool isAvailable = false;
    int32_t availableQuantity = 0;
    QString url;
};

// What an answer with "data" holds.
struct ProductInfo {
    QString Description, ImageLinkToDownload, ImageName, DescriptionBrand, DescriptionUnitOfMeasurement;
    std::vector<PrecioReferencia> Precios;
};

// The base address and key of this workstation's lookups: WS_PRODUCTINFO_URL and
// WS_PRODUCTINFO_API_KEY of the configuration, trimmed; a blank one is taken from the
// installation's defaults in rt500mx.ini (the key there stored encoded). Both may end blank.
struct ServicioProductInfo {
    QString Url, Clave;
};
ServicioProductInfo LeerServicioProductInfo();

class ClienteProductInfo {
public:
    ClienteProductInfo(QString urlServicio, QString apiKey, Http::Tiempos tiempos = {});

    // One product request. True with `info` filled when the answer held "data"; False with the
    // reason in ErrMessage otherwise. Never raises.
    bool GetProductInfo(const QString& ean, ProductInfo& info, QString& ErrMessage) const;
    // The product's picture (conFormato: "&format=JPG") or a commerce's icon ("&format=ICO")
    // into `Filename`, created or replaced only on a 200 answer. Never raise.
    bool DownloadProductImage(const QString& ean, const QString& Filename, QString& ErrMessage,
                              bool conFormato) const;
    bool DownloadCommerceFavIcon(const QString& commerce, const QString& Filename, QString& ErrMessage,
                                 bool conFormato) const;

    // The text with the access key taken out: failure texts may carry the request's address.
    QString SinClave(const QString& texto) const;

private:
    QString ConClave() const;
    QString url_, clave_;
    Http::Tiempos tiempos_;
};

// Reads an answer of status 200: True with `info` when it holds {"data": (written exactly so,
// letters in any case); False with the service's message otherwise. Raises ado::AdoError when a
// member is of the wrong kind, a null stands where none may, a date cannot be formed or there
// are more than 32767 prices.
bool LeerProductInfo(const QString& texto, ProductInfo& info, QString& ErrMessage);

// A received name reduced to a plain file name: \ / : * ? " < > | removed; "." and ".." give "".
QString NombreArchivoSeguro(const QString& nombre);
// The file name under which a product's picture is kept. A full lookup keeps the received name's
// part before its first "." followed by ".jpg"; a price-list lookup the received name as it is.
// Either reduced by NombreArchivoSeguro; a name that reduces to nothing becomes the barcode
// (reduced too) followed by ".jpg", so that products without a picture name never share a file.
// "" when the barcode reduces to nothing as well.
QString NombreImagenProducto(const QString& imageName, const QString& codigo, bool completa);

// The folder for downloaded pictures: the environment variable "Temp" when set, otherwise the
// private per-user temporary folder (the program folder may not be writable). No final separator
// is added.
QString CarpetaTemporalImagenes();

// The texts of a price's row: commerce, date "dd/MM/yy", "$ " and the price "########0.00",
// the quantity, "SI"/"NO", the address.
QStringList TextosPrecio(const PrecioReferencia& p);

// Which rows (numbered from 1) stand out. The best offer: dated today or later, available with a
// quantity above 0, and the lowest price, the earlier row among equals; a best price of 0 is
// replaced by the next row that qualifies. Dimmed: dated 5 or more days before today,
// with no quantity or not available.
struct MarcasPrecios {
    int mejor = 0;  // 0: none
    std::vector<int> apagadas;
};
MarcasPrecios MarcarPrecios(const std::vector<PrecioReferencia>& precios, const QDate& hoy);
