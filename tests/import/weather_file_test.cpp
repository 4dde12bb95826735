// Reading a weather file: good rows become hours, every bad row and every missing hour is a gap
// named with its line.

#include "import/weather_file.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Seconds since the Unix epoch, compared below with the endUtcSeconds of the row stamped 10:00Z.
constexpr std::int64_t June1At10 = 1622541600; // 2021-06-01T10:00:00Z

// Parses in memory and records a refused file as a non-fatal failure carrying the parser's error,
// then returns empty content so that the caller's own size checks fail instead of the test
// stopping here.
WeatherFileContent parse(const QStringList& lines)
{
    QString error;
    const auto content = ParseWeatherLines(lines, error);
    EXPECT_TRUE(content) << error.toStdString();
    return content.value_or(WeatherFileContent{});
}

} // namespace

TEST(WeatherFile, ReadsUtcRowsInBothWritingsAndBothDecimalMarks)
{
    // The two data rows differ in every optional form at once: minutes only with Z against seconds
    // with +00:00, and a point against a comma as decimal mark; the trailing empty line yields
    // neither an hour nor a problem.
    const WeatherFileContent content = parse({
        QStringLiteral("time;ghi;dni;dhi;temp_air;wind_speed"),
        QStringLiteral("2021-06-01T10:00Z;612.5;540;180;21.4;3.2"),
        QStringLiteral("2021-06-01T11:00:00+00:00;700,25;610;190;22;2,5"),
        QStringLiteral(""),
    });
    EXPECT_TRUE(content.problems.isEmpty()) << content.problems.join(u'\n').toStdString();
    ASSERT_EQ(content.hours.size(), 2u);
    EXPECT_EQ(content.hours[0].endUtcSeconds, June1At10);
    EXPECT_EQ(content.hours[0].globalHorizontal_Wm2, 612.5);
    EXPECT_EQ(content.hours[0].directNormal_Wm2, 540.0);
    EXPECT_EQ(content.hours[0].diffuseHorizontal_Wm2, 180.0);
    EXPECT_EQ(content.hours[0].airTemperature_C, 21.4);
    EXPECT_EQ(content.hours[0].windSpeed_ms, 3.2);
    EXPECT_FALSE(content.hours[0].planeOfArray);
    // The second row, written with +00:00, lands exactly 3600 s after the first.
    EXPECT_EQ(content.hours[1].endUtcSeconds, June1At10 + 3600);
    EXPECT_EQ(content.hours[1].globalHorizontal_Wm2, 700.25);
    EXPECT_EQ(content.hours[1].windSpeed_ms, 2.5);
}

TEST(WeatherFile, BadRowsAndMissingHoursAreGapsNamedByTheirLine)
{
    // Rows 3 and 4 still carry readable UTC times, so 11:00 and 12:00 are not counted as missing,
    // while rows 5 and 6 give no usable time; row 7 at 16:00 therefore follows 12:00 and reports
    // 13:00, 14:00 and 15:00, that is 3 hours, even though row 6 was written for 14:00.
    const WeatherFileContent content = parse({
        QStringLiteral("time;ghi;dni;dhi;temp_air;wind_speed"),
        QStringLiteral("2021-06-01T10:00Z;600;500;150;20;2"),      // 2: good
        QStringLiteral("2021-06-01T11:00Z;abc;500;150;20;2"),      // 3: text
        QStringLiteral("2021-06-01T12:00Z;600;-4;150;20;2"),       // 4: negative irradiance
        QStringLiteral("2021-06-01T15:00+02:00;600;500;150;20;2"), // 5: another zone
        QStringLiteral("2021-06-01T14:00;600;500;150;20;2"),       // 6: no zone
        QStringLiteral("2021-06-01T16:00Z;600;500;150;20;2"),      // 7: 13:00 to 15:00 missing
        QStringLiteral("2021-06-01T16:00Z;600;500;150;20;2"),      // 8: repeated
        QStringLiteral("2021-06-01T17:00Z;600;500"),               // 9: short row
        QStringLiteral("2021-06-01T18:00Z;610;510;150;-2,5;0"),    // 10: good
    });
    // Only rows 2, 7 and 10 survive: 10:00, 16:00 (six hours later) and 18:00 (eight hours later);
    // row 10 gets no missing-hour message because row 9 still gave 17:00.
    ASSERT_EQ(content.hours.size(), 3u);
    EXPECT_EQ(content.hours[0].endUtcSeconds, June1At10);
    EXPECT_EQ(content.hours[1].endUtcSeconds, June1At10 + 6 * 3600);
    EXPECT_EQ(content.hours[2].endUtcSeconds, June1At10 + 8 * 3600);
    // Negative values are refused for irradiance only: a temperature of -2,5 with a comma mark is
    // kept.
    EXPECT_EQ(content.hours[2].airTemperature_C, -2.5);
    const QStringList expected{
        QStringLiteral("Ligne 3 : « abc » n'est pas un nombre (colonne ghi) ; cette heure est laissée vide."),
        QStringLiteral("Ligne 4 : irradiance négative (colonne dni) ; cette heure est laissée vide."),
        QStringLiteral(
            "Ligne 5 : l'heure « 2021-06-01T15:00+02:00 » n'est pas en temps universel (Z ou +00:00) ; "
            "cette heure est laissée vide."),
        QStringLiteral(
            "Ligne 6 : l'heure « 2021-06-01T14:00 » n'est pas en temps universel (Z ou +00:00) ; cette "
            "heure est laissée vide."),
        QStringLiteral(
            "Ligne 7 : 3 heure(s) manquent avant « 2021-06-01T16:00Z » ; elles sont laissées vides."),
        QStringLiteral(
            "Ligne 8 : l'heure « 2021-06-01T16:00Z » ne suit pas la précédente ; cette heure est laissée "
            "vide."),
        QStringLiteral("Ligne 9 : 3 colonnes au lieu de 6 ; cette heure est laissée vide."),
    };
    EXPECT_EQ(content.problems, expected) << content.problems.join(u'\n').toStdString();
}

TEST(WeatherFile, RefusesAnotherHeaderAndAMissingFile)
{
    QString error;
    EXPECT_FALSE(ParseWeatherLines({QStringLiteral("time,ghi,dni,dhi,temp_air,wind_speed")}, error));
    EXPECT_EQ(error, QStringLiteral("Ligne 1 : l'en-tête du fichier météo doit être « "
                                    "time;ghi;dni;dhi;temp_air;wind_speed »."));
    EXPECT_FALSE(ReadWeatherFile(QStringLiteral("/nonexistent/meteo.csv"), error));
    EXPECT_EQ(error, QStringLiteral("Le fichier météo « /nonexistent/meteo.csv » ne peut pas être lu."));
}
