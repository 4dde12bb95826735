#include "cli/cli_commands.h"

#include "core/routines.h"

#include <array>

namespace {

struct CommandEntry {
    const char* name;
    CliCommand run;
    const char* help;
};

// Every subcommand, with its line of help.
const std::array Commands{
    CommandEntry{"decode-date", decodeDateCommand,
                 "  decode-date FORMAT TEXTE   Décode TEXTE selon le format de date d'un modèle d'import\n"
                 "                             (par exemple \"DD.MM.YY hh:mm:ss\") et affiche jour, mois,\n"
                 "                             année, heure, minute, seconde et le succès du décodage.\n"},
    CommandEntry{
        "sun", sunCommand,
        "  sun --lat LAT --lon LON --at DATE\n"
        "                             Position du soleil (degrés) : hauteur, azimut depuis le sud\n"
        "                             (positif vers l'ouest), longitude apparente, ascension droite\n"
        "                             et déclinaison. LON est positive vers l'OUEST ; DATE en ISO 8601\n"
        "                             (2012-06-21T12:00:00), prise telle quelle (temps universel).\n"
        "      [--tilt INCL --orientation ORIENT --altitude M --hr HR --temp T --sky CIEL]\n"
        "                             Ajoute l'irradiance par ciel clair (W/m²) sur le plan incliné de\n"
        "                             INCL degrés, orienté ORIENT (0 sud, -90 est, 90 ouest), à M mètres,\n"
        "                             humidité HR %, température T °C, couleur du ciel CIEL de 0 (bleu\n"
        "                             profond) à 7 (bleu blanc).\n"},
    CommandEntry{"module", moduleCommand,
                 "  module FICHIER.mpv [--g 1000] [--t 25] [--strings \"12,12\"]\n"
                 "                             Identifie le modèle du module d'un fichier module et affiche\n"
                 "                             ses paramètres, IncShunt, et Isc, Uoc, Umpp, Impp, Pmpp à\n"
                 "                             l'irradiance (W/m²) et à la température de module (°C)\n"
                 "                             données, pour les strings données (modules par string).\n"},
    CommandEntry{
        "table", tableCommand,
        "  table FICHIER.cds [--from DATE] [--to DATE] [--columns \"A;B\"]\n"
        "                             Affiche les lignes d'une table dans leur ordre (toutes les\n"
        "                             colonnes, ou celles de --columns) ; --from et --to gardent les\n"
        "                             lignes dont la Date est >= --from et < --to (dates ISO\n"
        "                             AAAA-MM-JJ ou AAAA-MM-JJThh:mm:ss). Valeur vide : valeur absente.\n"
        "  table --info FICHIER.cds   Affiche le nombre de lignes et les colonnes avec leur type.\n"},
    CommandEntry{
        "info", infoCommand,
        "  info FICHIER.cds [--day AAAA-MM-JJ | --month AAAA-MM | --year AAAA]\n"
        "                             Ouvre l'installation comme le programme (cache des maxima\n"
        "                             mis à jour) et affiche lignes, dates, pas de temps, puissance\n"
        "                             installée, module, colonnes, présence des mesures et le\n"
        "                             résumé des maxima de la période (toute la période par défaut).\n"},
    CommandEntry{"folders", foldersCommand,
                 "  folders                    Affiche le dossier de données, celui des ressources (aide)\n"
                 "                             et le fichier de paramètres du programme.\n"},
    CommandEntry{
        "demo", demoCommand,
        "  demo [DOSSIER] [--days N] [--if-missing]\n"
        "                             Écrit l'installation de démonstration (Data/Demo.cds, .conf et\n"
        "                             son fichier module dans Module) dans DOSSIER ou dans le dossier\n"
        "                             de données du programme ; --if-missing la garde si elle existe.\n"},
    CommandEntry{
        "archive", archiveCommand,
        "  archive export FICHIER.cds ARCHIVE.hnx\n"
        "                             Écrit l'archive d'une installation : fichier de données, .conf,\n"
        "                             .max s'il existe et fichier module nommé par la configuration.\n"
        "  archive import ARCHIVE.hnx DOSSIER [--replace]\n"
        "                             Décompresse l'archive dans DOSSIER (le fichier module reste\n"
        "                             dans Module s'il s'y trouve déjà) et affiche le fichier de\n"
        "                             données à ouvrir ; un fichier de données du même nom dans\n"
        "                             DOSSIER n'est remplacé qu'avec --replace.\n"},
    CommandEntry{
        "import", importCommand,
        "  import MODELE.imp [--replace] [--yes|--no]\n"
        "                             Importe les fichiers du dossier d'un modèle d'importation\n"
        "                             (et ceux des autres onduleurs) dans son fichier de données,\n"
        "                             complété sauf avec --replace ; --yes ou --no répond à la\n"
        "                             question posée après un fichier en erreur (non par défaut).\n"
        "  import --ready-made [NOM MODELE.imp --folder DOSSIER --data FICHIER.cds]\n"
        "                             Liste les modèles d'importation prêts à l'emploi, ou écrit le\n"
        "                             modèle NOM dans MODELE.imp pour les fichiers de DOSSIER et le\n"
        "                             fichier de données FICHIER.cds (un modèle existant est gardé).\n"
        "  import --detect DOSSIER [--write MODELE.imp --data FICHIER.cds]\n"
        "                             Reconnaît la disposition des relevés de DOSSIER et montre le\n"
        "                             modèle proposé avec ses raisons, ou l'écrit dans MODELE.imp\n"
        "                             (un modèle existant est gardé).\n"},
    CommandEntry{
        "energy", energyCommand,
        "  energy FICHIER.cds --by day|month|year|hour [--production] [--date D [--period P]]\n"
        "                             Énergie AC par jour, mois ou année (avec --production : la\n"
        "                             production estimée), ou profil horaire (hour). Sans --date : tout\n"
        "                             l'enregistrement ; avec : la période P (day, month, year, all ; par\n"
        "                             défaut le mois pour day, le jour pour hour, sinon l'année) de D.\n"
        "                             Couverture : part de la durée du jour couverte par les mesures (%) ;\n"
        "                             en dessous de 50 % l'énergie reste vide.\n"},
    CommandEntry{
        "expected", expectedCommand,
        "  expected FICHIER.cds (--weather open-meteo|pvgis [--yes] | --weather-file METEO.csv)\n"
        "           [--from D] [--to D] [--by hour|day|month]\n"
        "           [--alerts]         Énergie AC attendue sous la météo horaire du service d'archives\n"
        "                             (gardée dans Data/Meteo ; --yes accepte de le contacter) ou de\n"
        "                             METEO.csv (colonnes time;ghi;dni;dhi;temp_air;wind_speed, heure\n"
        "                             de fin en UTC) à côté\n"
        "                             de l'énergie mesurée : par heure (soleil, irradiance sur le plan,\n"
        "                             température de module, puissances DC et AC) ou par jour et par\n"
        "                             mois (attendu, mesuré, indice mesuré/attendu, couverture) ; avec\n"
        "                             --alerts, les périodes de sous-production.\n"},
    CommandEntry{
        "performance", performanceCommand,
        "  performance FICHIER.cds --by day|month|year [--cumul] [--facteur F] [--date D [--period P]]\n"
        "                             Rendements et ratio de performance (%), ou avec --cumul l'énergie\n"
        "                             finale et les pertes (kWh) ; F multiplie l'irradiation (1).\n"
        "  performance FICHIER.cds --trend\n"
        "                             Tendance annuelle des jours clairs : puissance maximale ramenée à\n"
        "                             1000 W/m² et 25 °C, ratio de performance, pente en %/an.\n"
        "  performance FICHIER.cds --degradation\n"
        "                             Dégradation d'une année sur l'autre : médiane des écarts de\n"
        "                             performance de chaque jour au même jour un an plus tôt (%/an),\n"
        "                             intervalle à 68 %, années et paires de jours (deux ans au moins).\n"},
    CommandEntry{
        "distribution", distributionCommand,
        "  distribution FICHIER.cds irradiance|load|power [--date D [--period P]]\n"
        "      [--dc] [--precision N] [--tranche W] [--euro] [--jours]\n"
        "                             Énergie par classe d'irradiance (--dc : de courant DC), par classe\n"
        "                             de charge de N % (5), ou temps de fonctionnement par classe de\n"
        "                             puissance de W watts (200) ou européenne (--euro), en heures ou\n"
        "                             en jours (--jours). Période par défaut : le mois de D.\n"},
    CommandEntry{
        "fit", fitCommand,
        "  fit FICHIER.cds --obs X --function Y [--constant C --value V --delta D] [--low-precision]\n"
        "      [--date D [--period P]]\n"
        "                             Moyenne de Y pour chaque valeur de X (> 0), C restant dans\n"
        "                             [V - D, V + D[.\n"
        "  fit FICHIER.cds --style umpp|impp|pmpp|uimpp|uoc|isc|ui --fixed F --min A --max B\n"
        "      [--points N] [--temperature]\n"
        "                             Caractéristique du champ de modules selon le modèle, en N points\n"
        "                             (200) de A à B : de l'irradiance à F °C, ou (--temperature) de la\n"
        "                             température de module à F W/m².\n"},
    CommandEntry{
        "quality", qualityCommand,
        "  quality FICHIER.cds        Défauts des mesures (puissance AC, irradiance, températures) : une\n"
        "                             ligne type;debut;fin;raison par signalement (type : manque, fige,\n"
        "                             interpole, aberrant, ecretage, decalage_horaire, rupture ; fin\n"
        "                             incluse) et leur résumé ; gardés dans le fichier .qlt voisin.\n"
        "  quality --csv FICHIER.csv --time COLONNE --value COLONNE [--step SECONDES]\n"
        "                             Les mêmes contrôles sur une colonne d'un CSV (\",\" ou \";\") ;\n"
        "                             dates ISO 8601, avec ou sans décalage (résultat alors en UTC, Z).\n"},
    CommandEntry{
        "theory", theoryCommand,
        "  theory FICHIER.cds [--sky N] [--hr 80] [--shift 60] [--factor 1] [--from DATE] [--to DATE]\n"
        "                             Ouvre l'installation et affiche ses valeurs théoriques :\n"
        "                             irradiance par ciel clair de couleur N (0 bleu profond à 7 bleu\n"
        "                             blanc, 3 par défaut), humidité HR %, décalage des relevés sur\n"
        "                             l'heure solaire (minutes), facteur de l'irradiance mesurée ;\n"
        "                             point de puissance maximale et énergies DC du champ de modules.\n"
        "                             --from et --to comme pour table.\n"},
    CommandEntry{
        "pvgis", pvgisCommand,
        "  pvgis --lat LAT --lon LON --peak KWC --tilt INCL --orientation ORIENT [--url ADRESSE]\n"
        "                             Production attendue (kWh) et température moyenne (°C) de chaque\n"
        "                             mois selon le service PVGIS, pour KWC kWc inclinés de INCL degrés\n"
        "                             et orientés ORIENT (0 sud, -90 est, 90 ouest). LON est positive\n"
        "                             vers l'OUEST. Les réponses sont gardées dans Data/PVGis ; ADRESSE\n"
        "                             remplace l'adresse du service (réglage PVGis/URL).\n"},
    CommandEntry{
        "solarlog", solarlogCommand,
        "  solarlog config URL [NOM]  Lit la configuration d'une installation Solarlog (URL : adresse du\n"
        "                             site sans http://) : onduleurs, strings, capteurs, production.\n"
        "  solarlog fetch URL NOM --from DATE [--to DATE] [--dir DOSSIER]\n"
        "                             Écrit les modèles d'importation de l'installation dans\n"
        "                             DOSSIER/Import (un modèle qui existe déjà est conservé tel quel)\n"
        "                             et ses fichiers jour de DATE à DATE (aujourd'hui par défaut) dans\n"
        "                             DOSSIER/Solarlog/Import/NOM ; DOSSIER : le dossier de données du\n"
        "                             programme par défaut. Puis : helionyx-cli import.\n"
        "  solarlog list PAYS [REGION] [--url ADRESSE] [--dir DOSSIER]\n"
        "                             Met à jour l'annuaire Solarlog depuis la liste du portail pour le\n"
        "                             pays (fr, de, be, ch, it, es, nl, at) et la région (1) et l'affiche ;\n"
        "                             ADRESSE remplace l'adresse du portail des réglages.\n"},
};

QString usage()
{
    QString text =
        QStringLiteral("Utilisation : helionyx-cli <commande> [arguments] [--json]\n\nCommandes :\n");
    for (const CommandEntry& command : Commands)
        text += QString::fromUtf8(command.help);
    text += QStringLiteral("\nOptions :\n"
                           "  --json      Résultat en JSON plutôt qu'en CSV (séparateur \";\")\n"
                           "  --help      Affiche cette aide (après une commande : son aide seule)\n"
                           "  --version   Affiche la version du programme\n");
    return text;
}

} // namespace

int runCli(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QStringList rest = arguments;
    const bool json = rest.removeAll(QStringLiteral("--json")) > 0;
    if (rest.isEmpty()) {
        err << usage();
        return 2;
    }
    const QString name = rest.takeFirst();
    if (name == QStringLiteral("--help") || name == QStringLiteral("-h")) {
        out << usage();
        return 0;
    }
    if (name == QStringLiteral("--version")) {
        out << "helionyx-cli " << GetVersionText() << '\n';
        return 0;
    }
    for (const CommandEntry& command : Commands) {
        if (name != QLatin1String(command.name))
            continue;
        if (rest.contains(QStringLiteral("--help"))) {
            out << QString::fromUtf8(command.help);
            return 0;
        }
        return command.run(rest, json, out, err);
    }
    err << "Commande inconnue : " << name << "\n\n" << usage();
    return 2;
}
