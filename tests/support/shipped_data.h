#pragma once
// The shipped "Config File" folder as this build stages it (build/<flavour>/
// shipped/): the settings, language files and skin files exactly as they
// ship, which nothing but the build writes. Tests read the shipped files
// here, or in a program folder of their own made by CopyShippedData; never
// the copy beside the program (build/<flavour>/bin/), which holds the
// settings a user chose in the program.

#include <QString>
#include <string>

namespace testsupport {

// The staged folder itself (".../shipped/Config File", no trailing '/').
QString ShippedDataFolder();

// One shipped file, by its path below "Config File/" ("Lang/eng.lang").
QString ShippedFile(const QString& relative);

// The folder that holds the staged "Config File/", ending with '/' as the
// main window keeps a program folder: for code that only reads a program
// folder (a language switch, the configuration's paths).
QString ShippedProgramFolder();

// Copies the shipped "Config File/" into programFolder, which becomes a
// program folder of the caller's own; the error's text, empty on success.
// Copied in process: a child started by QProcess shares this process's
// memory until it executes, which leaves the thread sanitizer blind to this
// thread's locks.
std::string CopyShippedData(const QString& programFolder);

}  // namespace testsupport
