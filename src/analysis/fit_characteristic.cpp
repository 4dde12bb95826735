/*
 * Lists the theoretical characteristics that can be compared with a measured curve, each one a
 * model quantity against temperature or against irradiance, and derives from a choice its caption,
 * series title, axis titles and point count. FitChoices fixes the order, and FitChoiceCaptions
 * follows that same order, so an index into one is also an index into the other. The interval
 * checks separate refusals from questions that only need a confirmation. OperatingWindowCurves
 * gives the four boundary curves of the maximum power point window.
 */
#include "analysis/fit_characteristic.h"

const std::vector<FitChoice>& FitChoices()
{
    using enum TCaractStyle;
    // The four maximum power point quantities come first against temperature, then against
    // irradiance, then the three open-circuit and short-circuit ones in the same two groups;
    // captions and any index a caller keeps depend on this order.
    static const std::vector<FitChoice> choices{
        {cs_Umpp, true},  {cs_Impp, true},  {cs_Pmpp, true},   {cs_UImpp, true}, {cs_Umpp, false},
        {cs_Impp, false}, {cs_Pmpp, false}, {cs_UImpp, false}, {cs_Uoc, true},   {cs_Isc, true},
        {cs_UI, true},    {cs_Uoc, false},  {cs_Isc, false},   {cs_UI, false}};
    return choices;
}

namespace {

// The quantity of a characteristic as its titles write it.
QString quantityOf(TCaractStyle style)
{
    switch (style) {
    case TCaractStyle::cs_Umpp:
        return QStringLiteral("Umpp");
    case TCaractStyle::cs_Impp:
        return QStringLiteral("Impp");
    case TCaractStyle::cs_Pmpp:
        return QStringLiteral("Pmpp");
    case TCaractStyle::cs_UImpp:
        return QStringLiteral("(Umpp, Impp)");
    case TCaractStyle::cs_Uoc:
        return QStringLiteral("Uoc");
    case TCaractStyle::cs_Isc:
        return QStringLiteral("Isc");
    case TCaractStyle::cs_UI:
        return QStringLiteral("(Uoc, Isc)");
    }
    // Reached only for a value outside the listed enumerators, which gives an empty quantity.
    return {};
}

} // namespace

const QStringList& FitChoiceCaptions()
{
    // Built once, on the first call, by an immediately invoked lambda; for example {cs_Impp, true}
    // gives "Impp = F(T, Irr = constant)".
    static const QStringList captions = [] {
        QStringList list;
        for (const FitChoice& choice : FitChoices())
            list.append(QStringLiteral("%1 = F(%2)")
                            .arg(quantityOf(choice.style), choice.inTemperature
                                                               ? QStringLiteral("T, Irr = constant")
                                                               : QStringLiteral("Irr, T = constant")));
        return list;
    }();
    return captions;
}

int FitPointCount(bool aInTemperature)
{
    return aInTemperature ? 200 : 1000;
}

QString FitSeriesTitle(const FitChoice& aChoice, int aConstant)
{
    // For example {cs_Pmpp, false} with 25 gives "Pmpp = F(Irr, T=25°C)", and {cs_Impp, true} with
    // 1000 gives "Impp = F(T, Irr=1000W/m²)".
    return aChoice.inTemperature
               ? QStringLiteral("%1 = F(T, Irr=%2W/m²)").arg(quantityOf(aChoice.style)).arg(aConstant)
               : QStringLiteral("%1 = F(Irr, T=%2°C)").arg(quantityOf(aChoice.style)).arg(aConstant);
}

FitAxisTitles FitAxes(const FitChoice& aChoice)
{
    // The bottom title follows the varying quantity; the two current-voltage styles below replace
    // it with voltage, because they plot current against voltage.
    FitAxisTitles titles{
        aChoice.inTemperature ? QStringLiteral("Température (°C)") : QStringLiteral("Irradiance (W/m²)"), {}};
    switch (aChoice.style) {
    case TCaractStyle::cs_Umpp:
    case TCaractStyle::cs_Uoc:
        titles.left = QStringLiteral("Tension (V)");
        break;
    case TCaractStyle::cs_Impp:
    case TCaractStyle::cs_Isc:
        titles.left = QStringLiteral("Courant (A)");
        break;
    case TCaractStyle::cs_Pmpp:
        titles.left = QStringLiteral("Puisance (W)");
        break;
    case TCaractStyle::cs_UImpp:
    case TCaractStyle::cs_UI:
        titles.bottom = QStringLiteral("Tension (V)");
        titles.left = QStringLiteral("Courant (A)");
        break;
    }
    return titles;
}

std::optional<QString> FitIntervalError(double aMin, double aMax)
{
    // Equality is tested first, so an empty interval gets its own message instead of the
    // reversed-interval one.
    if (aMin == aMax)
        return QStringLiteral("L'intervalle Min-Max est nul !");
    if (aMin > aMax)
        return QStringLiteral("La valeur Min de l'intervalle est supérieure au Max !");
    return std::nullopt;
}

std::optional<QString> FitIntervalQuestion(bool aInTemperature, double aMax)
{
    // The comparisons are strict: a maximum of exactly 100 °C or exactly 1400 W/m² asks nothing.
    if (aInTemperature && aMax > 100.0)
        return QStringLiteral("Une température maximale supérieure à 100°C semble déraisonnable !\r\nVous "
                              "confirmez votre choix ?");
    if (!aInTemperature && aMax > 1400.0)
        return QStringLiteral("Une irradiance maximale supérieure à 1400W/m² semble déraisonnable !\r\nVous "
                              "confirmez votre choix ?");
    return std::nullopt;
}

std::vector<FitWindowCurve> OperatingWindowCurves(int aTMin, int aTMax, int aIrrMin, int aIrrMax)
{
    // Each entry is {inTemperature, constant, min, max}; for example (20, 60, 200, 1000) gives
    // temperature curves from 20 to 60 °C at 200 and at 1000 W/m², then irradiance curves from 200
    // to 1000 W/m² at 20 and at 60 °C.
    return {{true, aIrrMin, static_cast<double>(aTMin), static_cast<double>(aTMax)},
            {true, aIrrMax, static_cast<double>(aTMin), static_cast<double>(aTMax)},
            {false, aTMin, static_cast<double>(aIrrMin), static_cast<double>(aIrrMax)},
            {false, aTMax, static_cast<double>(aIrrMin), static_cast<double>(aIrrMax)}};
}
