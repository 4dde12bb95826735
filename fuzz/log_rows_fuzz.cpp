// Fuzzes the row reader of an import with its date and hour layouts. The input is:
//   one byte of options (bit 0: energy from power, 1: interval energies, 2: header of varying
//   length, 3: one record per day with a lifetime counter, 4: the time in its own column,
//   5: an energy-meter log, 6: night lines trimmed, 7: times shifted by an hour);
//   a line with the date layout, a line with the hour layout;
//   the rest: the log file, ";"-separated, read into an in-memory installation table.
#include "core/data_table.h"
#include "core/field_catalogue.h"
#include "core/field_kind.h"
#include "fuzz_input.h"
#include "import/import_model.h"
#include "import/log_row_reader.h"

#include <cstdint>

namespace {

QString takeLine(QByteArray& input)
{
    const qsizetype end = input.indexOf('\n');
    const QString line = QString::fromUtf8(end < 0 ? input : input.left(end));
    input = end < 0 ? QByteArray() : input.mid(end + 1);
    return line;
}

// An inverter log: date, voltage, current, AC power, AC energy counter, inverter temperature
// and irradiance in the columns A to H (B the time when it has a column of its own).
TMapping inverterMapping(bool aHourColumn)
{
    TMapping mapping;
    mapping.fill(QStringLiteral("-"));
    mapping[fobsDate] = QStringLiteral("A");
    mapping[fobsHeure] = aHourColumn ? QStringLiteral("B") : QStringLiteral("-");
    mapping[fobsDC_U_MPP] = QStringLiteral("C");
    mapping[fobsDC_I_MPP] = QStringLiteral("D");
    mapping[fobsDC_P_MPP] = QStringLiteral("+");
    mapping[fobsAC_P] = QStringLiteral("E");
    mapping[fobsAC_E] = QStringLiteral("+");
    mapping[fobsAC_ECumul] = QStringLiteral("F");
    mapping[fobsTempOnd] = QStringLiteral("G");
    mapping[fobsIrradiance] = QStringLiteral("H");
    return mapping;
}

// An energy-meter log: day, month, year, hour and minute in A to E, two counters in F and G.
TMapping meterMapping()
{
    TMapping mapping;
    mapping.fill(QStringLiteral("-"));
    mapping[fobsDate] = QStringLiteral("A");
    mapping[fobsJour] = QStringLiteral("A");
    mapping[fobsMois] = QStringLiteral("B");
    mapping[fobsAnnee] = QStringLiteral("C");
    mapping[fobsHH] = QStringLiteral("D");
    mapping[fobsMM] = QStringLiteral("E");
    for (TFieldObs obs : {fobsP_Tore1, fobsE_Tore1, fobsP_Tore2, fobsE_Tore2})
        mapping[obs] = QStringLiteral("+");
    mapping[fobsEC_Tore1] = QStringLiteral("F");
    mapping[fobsEC_Tore2] = QStringLiteral("G");
    return mapping;
}

// A table with a column for every quantity that can have one, ordered on "Date".
void createTable(TMyClientDataSet& table)
{
    for (const TFieldDescription& field : FieldDescriptions) {
        if (field.FieldType.empty())
            continue;
        if (const std::optional<FieldKind> kind = fieldKindOfName(catalogueText(field.FieldType)))
            table.addFieldDef(catalogueText(field.FieldName), *kind);
    }
    table.createDataSet();
    table.AddIndexOnField(QStringLiteral("Date"), true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t options = data[0];
    QByteArray input(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const bool meter = options & 0x20;

    TImportSettings settings;
    settings.OnduleurType = meter ? otLegrand : otAutre;
    settings.FirstLine = 1;
    settings.UsePower = options & 0x01;
    settings.UseCumul = options & 0x02;
    settings.ZeroEnergy = !settings.UseCumul;
    settings.FindFirstLine = options & 0x04;
    settings.DailyCounter = options & 0x08;
    settings.TimeStep = settings.DailyCounter ? 86400 : 300;
    settings.ShiftHour = options & 0x80;
    settings.ShiftHourVal = settings.ShiftHour ? 3600 : 0;
    settings.NbMPP = 1;
    settings.NbPhase = 1;
    settings.DateFormat = takeLine(input);
    settings.HourFormat = takeLine(input);
    const QString log =
        writeFuzzInput(QStringLiteral("log.csv"), reinterpret_cast<const std::uint8_t*>(input.data()),
                       static_cast<std::size_t>(input.size()));

    TMyClientDataSet table;
    createTable(table);
    SilentMessages messages;
    TLogRowReader reader(settings, table, messages);
    const TDateTime defaultDate = 41000.0; // 2012-04-01
    if (meter) {
        reader.Start(meterMapping(), {}, 0.0);
        reader.ImportCounterFile(log, defaultDate);
    }
    else {
        reader.Start(inverterMapping(options & 0x10), {true, true, true}, -0.45);
        reader.ImportFile(log, options & 0x40, defaultDate);
    }
    return 0;
}
