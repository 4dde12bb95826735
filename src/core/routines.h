#pragma once

// Small routines shared by every layer: splitting texts, the local offset from
// universal time, angles in degrees-minutes-seconds, the version text, tolerant
// number reading and file names.

#include "core/date_time.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

// Raised when a text that must be a number is not one. The message is French.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message);
    QString message() const;
};

// A text split into cells without a text of its own for each cell: `text` is the split text
// without its quote characters; cell i runs from just after the separator that ends cell i-1
// (from 0 for the first cell) to `ends[i]`.
struct SplitCells {
    QString text;
    std::vector<qsizetype> ends;

    int count() const { return static_cast<int>(ends.size()); }
    // Cell `index` (from 0), which must exist.
    QStringView cell(int index) const;
};

// Splits `text` at `separator` outside quotes; `quote` toggles the in-quotes state and is
// dropped (QChar() for none). Trailing items that are blank after trimming are removed.
// Fills `items` (cleared first) and returns their number.
int SplitText(const QString& text, QChar separator, QChar quote, QStringList& items);

// The same rule into the compact form; a text without quote characters is shared, not copied.
void SplitText(const QString& text, QChar separator, QChar quote, SplitCells& cells);

// True when `value` lies in European summer time of its own year: from 00:00 of the last
// Sunday of March (inclusive) to 00:00 of the last Sunday of October (exclusive).
bool IsEuropeanSummerTime(TDateTime value);

// Offset of local time from universal time [minutes]: the computer's standard offset,
// without daylight saving, plus 60 when `value` lies in European summer time.
int GetLocalUTCOffset(TDateTime value);

// An angle as typed: whole degrees, minutes and seconds.
struct DMSParts {
    int degrees = 0;
    int minutes = 0;
    int seconds = 0;

    // The angle in decimal degrees.
    double decimal() const { return degrees + minutes / 60.0 + seconds / 3600.0; }
};

// The three whole numbers of a text such as 45°30'15" (degrees, minutes and seconds each
// followed by its mark); none when the text does not split into them.
std::optional<DMSParts> SplitDMS(const QString& text);

// Decimal degrees of a text such as 45°30'15" (see SplitDMS); 0 when the text does not split
// into three whole numbers.
double DMSToDegree(const QString& text);

// The angle as 05°07'30": the degrees with `degreeDigits` digits at least, minutes and seconds
// with two.
QString DMSText(const DMSParts& parts, int degreeDigits = 2);

// The absolute value of `degrees` rounded to whole seconds as 05°07'30" (two digits at least).
QString DegreeToDMS(double degrees);

// The version shown to users: `fileVersion` ("major.minor.patch.build") without a trailing ".0.0".
QString GetVersionText(const QString& fileVersion);

// The version text of this program.
QString GetVersionText();

// Reads a number written with either "," or "." as decimal separator (parseNumberAnySep).
// Empty text gives 0. Raises ConversionError for a text that is not a number.
double StrToFloatAnySep(const QString& text);

// Reads a whole number written in decimal (blanks around it allowed). Raises ConversionError
// for any other text, the empty text included.
int StrToIntStrict(const QString& text);

// Replaces every character that a file name cannot hold (/ \ : = * ? " < > |) by "_".
void ValidFileName(QString& name);

// The file name of `path` after its last folder separator, "/" or "\\" (paths written on
// either system).
QString ExtractFileName(const QString& path);

// The file name of `path` without its folder and without its extension.
QString FileBaseName(const QString& path);

// `aFile` with the extension of its file name replaced by `aExtension` (".conf", ".max",
// ".old"); the extension is added to a name without one.
QString SiblingFile(const QString& aFile, const QString& aExtension);

// The program speaks French: dates, month names and numbers follow a French locale of the
// system, or that of France when the system's language is another one (LANG=C in a cron job).
void UseFrenchLocale();
