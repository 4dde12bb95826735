#pragma once

// Module files (".mpv"): a module datasheet as "name=value" lines in Windows-1252, numbers
// written with the user's decimal separator and read with either "," or ".".

#include "core/name_value_lines.h"
#include "physics/module.h"

#include <QString>

#include <string>

class UserMessages;

// The datasheet held by the lines of a module file. Raises ConversionError for a value that
// is no number (an empty value reads as 0) and for a cell count that is no integer.
TModuleData ModuleDataFromLines(const NameValueLines& lines);

// The seventeen entries of a module file for a datasheet, in their order.
NameValueLines ModuleDataLines(const TModuleData& data);

// A message of the module model (UTF-8, numbers written with ".") with the user's decimal
// separator in its numbers.
QString ModuleMessage(const std::string& message);

// Outcome of reading a module file.
enum class TModuleFileRead { Read, Missing, Unreadable };

// Reads the datasheet of the module file aFile into `data` (unchanged unless Read): Missing
// when no file lies there, Unreadable when it cannot be read or holds a value that is no
// number.
TModuleFileRead ReadModuleFile(const QString& aFile, TModuleData& data);

// Reads the module file aFile into the model's datasheet and, with aInitialize, identifies
// the model. On failure tells the user why and returns false; the model keeps its datasheet
// when the file could not be read.
bool LoadFromFile(TModule& module, const QString& aFile, bool aInitialize, UserMessages& messages);

// Writes the model's datasheet as the module file aFile (replacing it); with aCleanFileName
// the characters that a file name cannot hold are first replaced by "_" in the file's name.
// False, with a French reason in `error`, when the file cannot be written.
bool SaveToFile(const TModule& module, const QString& aFile, bool aCleanFileName, QString* error = nullptr);
