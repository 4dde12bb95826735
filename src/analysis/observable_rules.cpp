#include "analysis/observable_rules.h"

#include "core/field_catalogue.h"

QString TheoreticalDCColumn(const QString& name)
{
    if (name.contains(QStringLiteral("Tension")))
        return QStringLiteral("DC Tension");
    if (name.contains(QStringLiteral("Courant")))
        return QStringLiteral("DC Courant");
    if (name.contains(QStringLiteral("Puissance")))
        return QStringLiteral("DC Puissance");
    if (name.contains(QStringLiteral("Energie")))
        return name.contains(QStringLiteral("25")) ? QStringLiteral("DC Energie Cumul 25")
                                                   : QStringLiteral("DC Energie Cumul");
    return {};
}

bool IsNormalisedQuantity(const QString& name)
{
    return name.contains(QStringLiteral("Puissance")) || name.contains(QStringLiteral("Energie"));
}

double NormalisationDivisor(bool aNormalise, double installedKWc)
{
    return aNormalise && installedKWc != 0.0 ? installedKWc * 1000.0 : 1.0;
}

double TheoreticalDCDivisor(const QString& column, int nbMPP, double normalisation)
{
    if (column == QStringLiteral("DC Courant"))
        return nbMPP > 0 ? nbMPP : 1.0;
    if (column == QStringLiteral("DC Tension"))
        return 1.0;
    return normalisation;
}

QString JoinUnits(const QStringList& names)
{
    QString text;
    for (const QString& name : names) {
        const QString unit = unitOfFieldName(name);
        if (unit.isEmpty() || text.contains(unit))
            continue;
        text += text.isEmpty() ? unit : QStringLiteral(", ") + unit;
    }
    return text;
}

QString AcPowerField(int nbPhase)
{
    return nbPhase == 1 ? QStringLiteral("AC Puissance") : QStringLiteral("AC Puissance Tot");
}
