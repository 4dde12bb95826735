// Fuzzes the reading of the PVGIS service's JSON answers: the monthly productions of the fixed
// and tracking systems (PVcalc) and the monthly temperatures (MRcalc).
#include "online/pvgis_client.h"

#include <QByteArray>
#include <QJsonObject>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<QJsonObject> answer =
        ParsePVGisAnswer(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!answer)
        return 0;
    const QJsonValue monthly = (*answer)[QStringLiteral("outputs")][QStringLiteral("monthly")];
    QString error;
    PVGisMonthlyMeans(monthly[QStringLiteral("fixed")], QStringLiteral("E_m"), error);
    PVGisMonthlyMeans(monthly[QStringLiteral("two_axis")], QStringLiteral("E_m"), error);
    PVGisMonthlyMeans(monthly, QStringLiteral("T2m"), error);
    return 0;
}
