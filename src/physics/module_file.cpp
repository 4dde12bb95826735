#include "physics/module_file.h"

#include "core/routines.h"
#include "core/user_feedback.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <limits>

namespace {

const QString AmorpheKey = QStringLiteral("Amorphe");
const QString TypeSIKey = QStringLiteral("TypeSI");
const QString NbCellKey = QStringLiteral("NbCell");
const QString PmppKey = QStringLiteral("Pmpp(W)");
const QString UmppKey = QStringLiteral("Umpp(V)");
const QString ImppKey = QStringLiteral("Impp(A)");
const QString UocKey = QStringLiteral("Uco(V)");
const QString IscKey = QStringLiteral("Icc(A)");
const QString TempUocKey = QStringLiteral("TempUco(%)");
const QString TempIscKey = QStringLiteral("TempIcc(%)");
const QString TempPmppKey = QStringLiteral("TempPmpp(%)");
const QString RShuntKey = QStringLiteral("RShunt(ohm)");
const QString NoctKey = QStringLiteral("NOCT(°C)");
const QString LongueurKey = QStringLiteral("Longueur(mm)");
const QString LargeurKey = QStringLiteral("Largeur(mm)");
const QString EpaisseurKey = QStringLiteral("Epaisseur(mm)");
const QString PoidsKey = QStringLiteral("Poids(kg)");

double numberOf(const NameValueLines& lines, const QString& key)
{
    return StrToFloatAnySep(lines.value(key));
}

// A number taken to the nearest integer, ties to even.
int roundedInteger(double value, const QString& text)
{
    const double rounded = std::nearbyint(value);
    if (!(std::fabs(rounded) <= std::numeric_limits<int>::max()))
        throw ConversionError(QStringLiteral("« %1 » n'est pas une valeur entière correcte").arg(text));
    return static_cast<int>(rounded);
}

} // namespace

TModuleData ModuleDataFromLines(const NameValueLines& lines)
{
    TModuleData data;
    data.Amorphe = lines.value(AmorpheKey) == QStringLiteral("OUI");
    data.TypeSI = lines.value(TypeSIKey).toStdString();
    data.NbCell = StrToIntStrict(lines.value(NbCellKey));
    data.U_MPP = numberOf(lines, UmppKey);
    data.I_MPP = numberOf(lines, ImppKey);
    data.Puissance = numberOf(lines, PmppKey);
    if (data.Puissance == 0.0)
        data.Puissance = data.U_MPP * data.I_MPP;
    data.U_CO = numberOf(lines, UocKey);
    data.I_CC = numberOf(lines, IscKey);
    data.T_U_CO_P = numberOf(lines, TempUocKey);
    data.T_I_CC_P = numberOf(lines, TempIscKey);
    data.T_P_P = numberOf(lines, TempPmppKey);
    data.T_Real = true;
    data.T_U_CO = data.T_U_CO_P * data.U_CO / 100.0;
    data.T_I_CC = data.T_I_CC_P * data.I_CC / 100.0;
    data.T_P = data.T_P_P * data.U_MPP * data.I_MPP / 100.0;
    data.R_Shunt = numberOf(lines, RShuntKey);
    data.NOCT = roundedInteger(numberOf(lines, NoctKey), lines.value(NoctKey));
    if (data.NOCT == 0)
        data.NOCT = DefaultNoct;
    data.Longueur = numberOf(lines, LongueurKey);
    data.Largeur = numberOf(lines, LargeurKey);
    data.Epaisseur = numberOf(lines, EpaisseurKey);
    data.Poids = numberOf(lines, PoidsKey);
    return data;
}

NameValueLines ModuleDataLines(const TModuleData& data)
{
    NameValueLines lines;
    lines.append(AmorpheKey, data.Amorphe ? QStringLiteral("OUI") : QStringLiteral("NON"));
    lines.append(TypeSIKey, QString::fromStdString(data.TypeSI));
    lines.append(NbCellKey, QString::number(data.NbCell));
    lines.append(PmppKey, formatGeneralNumber(data.Puissance));
    lines.append(UmppKey, formatGeneralNumber(data.U_MPP));
    lines.append(ImppKey, formatGeneralNumber(data.I_MPP));
    lines.append(UocKey, formatGeneralNumber(data.U_CO));
    lines.append(IscKey, formatGeneralNumber(data.I_CC));
    lines.append(TempUocKey, formatGeneralNumber(data.T_U_CO_P));
    lines.append(TempIscKey, formatGeneralNumber(data.T_I_CC_P));
    lines.append(TempPmppKey, formatGeneralNumber(data.T_P_P));
    lines.append(RShuntKey, formatGeneralNumber(data.R_Shunt));
    lines.append(NoctKey, QString::number(data.NOCT));
    lines.append(LongueurKey, formatGeneralNumber(data.Longueur));
    lines.append(LargeurKey, formatGeneralNumber(data.Largeur));
    lines.append(EpaisseurKey, formatGeneralNumber(data.Epaisseur));
    lines.append(PoidsKey, formatGeneralNumber(data.Poids));
    return lines;
}

QString ModuleMessage(const std::string& message)
{
    QString text = QString::fromStdString(message);
    const QString decimal = QLocale().decimalPoint();
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == u'.' && text[i - 1].isDigit() && text[i + 1].isDigit())
            text.replace(i, 1, decimal);
    }
    return text;
}

TModuleFileRead ReadModuleFile(const QString& aFile, TModuleData& data)
{
    if (!QFileInfo(aFile).isFile())
        return TModuleFileRead::Missing;
    const std::optional<NameValueLines> lines = NameValueLines::load(aFile);
    if (!lines)
        return TModuleFileRead::Unreadable;
    try {
        data = ModuleDataFromLines(*lines);
    }
    catch (const ConversionError&) {
        return TModuleFileRead::Unreadable;
    }
    return TModuleFileRead::Read;
}

bool LoadFromFile(TModule& module, const QString& aFile, bool aInitialize, UserMessages& messages)
{
    TModuleData data;
    switch (ReadModuleFile(aFile, data)) {
    case TModuleFileRead::Missing:
        messages.showMessage(QStringLiteral("Le fichier module est introuvable"));
        return false;
    case TModuleFileRead::Unreadable:
        messages.showMessage(QStringLiteral("Erreur lors de la lecture du fichier module"));
        return false;
    case TModuleFileRead::Read:
        break;
    }
    module.SetData(data);
    return aInitialize ? module.Initialize() : true;
}

bool SaveToFile(const TModule& module, const QString& aFile, bool aCleanFileName, QString* error)
{
    QString path = aFile;
    if (aCleanFileName) {
        const qsizetype folderEnd = aFile.lastIndexOf(u'/') + 1;
        QString name = aFile.mid(folderEnd);
        ValidFileName(name);
        path = aFile.left(folderEnd) + name;
    }
    return ModuleDataLines(module.Data()).save(path, error);
}
