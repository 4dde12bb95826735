#include "import/default_import_model.h"

#include "physics/installation_fields.h"

namespace {

void appendInstallationTemplate(QStringList& aList)
{
    aList << QStringLiteral(";Données installation") << QStringLiteral("LONGITUDE=") + BlankDMSText
          << QStringLiteral("LONG_ESTOUEST=0") << QStringLiteral("LATITUDE=") + BlankDMSText
          << QStringLiteral("LAT_NORDSUD=0") << QStringLiteral("ALTITUDE=0")
          << QStringLiteral("ORIENTATION=0") << QStringLiteral("INCLINAISON=0")
          << QStringLiteral("MODULE_DATA=") << QStringLiteral("MODULE_STRING=1")
          << QStringLiteral("MODULE_STRINGMODULE=1") << QStringLiteral("MODULE_PUISSANCE=");
    for (int month = 1; month <= 12; ++month)
        aList << QStringLiteral("PRODUCTION_%1=").arg(month, 2, 10, QChar(u'0'));
    for (int month = 1; month <= 12; ++month)
        aList << QStringLiteral("TEMPERATURE_%1=").arg(month, 2, 10, QChar(u'0'));
    aList << QStringLiteral("ONDULEUR_RENDEMENT=95") << QStringLiteral("ONDULEUR_P_NOMINAL=0")
          << QStringLiteral("ONDULEUR_NOM=") << QStringLiteral("SOLARLOG_NOM=")
          << QStringLiteral("COMMENTAIRE=");
}

} // namespace

void GetDefaultImportModel(QStringList& aList)
{
    aList = QStringList{
        QStringLiteral("VERSION=3"),
        QStringLiteral(";Dossier"),
        QStringLiteral("DIR_DATA="),
        QStringLiteral("LAST_FILE="),
        QStringLiteral("DATA_FILENAME="),
        QStringLiteral(";Paramètre"),
        QStringLiteral("DATA_ONDULEUR=Solarlog"),
        QStringLiteral("DATA_FORMAT=0"),
        QStringLiteral("DATA_SORTFILE=0"),
        QStringLiteral("DATA_SEPARATOR=;"),
        QStringLiteral("DATA_QUOTED="),
        QStringLiteral("DATA_FIRSTLINE=2"),
        QStringLiteral("DATA_LASTLINE=0"),
        QStringLiteral("DATA_DATE=DD.MM.YY hh:mm:ss"),
        QStringLiteral("DATA_HOUR=hh:mm:ss"),
        QStringLiteral("DATA_CURRENT=1"),
        QStringLiteral("DATA_POWER=0"),
        QStringLiteral("DATA_ENERGY=1"),
        QStringLiteral("DATA_USEPOWER=0"),
        QStringLiteral("DATA_USECUMUL=0"),
        QStringLiteral("DATA_ZEROENERGY=1"),
        QStringLiteral("DATA_TIMESTEP=300"),
        QStringLiteral("DATA_SKIPDATA=1"),
        QStringLiteral("DATA_SHIFTHOUR=0"),
        QStringLiteral("DATA_SHIFTHOURVAL=0"),
        QStringLiteral("DATA_MERGE=0"),
        QStringLiteral("DATA_NBONDULEUR=1"),
        QStringLiteral("DATA_SAMEDIR=1"),
    };
    appendInstallationTemplate(aList);
    aList << QStringLiteral(";Import BT") << QStringLiteral("SUNNYEX_DIR=")
          << QStringLiteral("SUNNYEX_PLANT=") << QStringLiteral("SUNNYEX_EXPORTDIR=")
          << QStringLiteral(";Import Solarlog") << QStringLiteral("SL_USER=") << QStringLiteral("SL_URL=")
          << QStringLiteral("SL_DIR=") << QStringLiteral("SL_MAPPING=") << QStringLiteral(";Mappage")
          << QStringLiteral("NB_MPP=1") << QStringLiteral("NB_PHASE=1")
          << QStringLiteral("Date (+ éventuellement  Heure)=A") << QStringLiteral("Heure=-");
}
